#include "core/utils.h"

#include <algorithm>
#include <cstring>
#include <limits>

std::string utils_clean_file_content(std::string_view content) {
    std::string cleaned(content);
    utils_clean_file_content_in_place(cleaned);
    return cleaned;
}

void utils_clean_file_content_in_place(std::string& content) {
    // Finds the removed characters with memchr (vectorised) and moves the runs between them, so
    // the cost is close to one copy of the text.
    char* const begin = content.data();
    char* const end = begin + content.size();
    auto find = [end](char* from, char c) {
        void* found = std::memchr(from, c, static_cast<size_t>(end - from));
        return found ? static_cast<char*>(found) : end;
    };
    char* next_tab = find(begin, '\t');
    char* next_line = find(begin, '\n');
    char* out = std::min(next_tab, next_line);
    char* in = out;
    while (in != end) {
        if (in == next_tab) next_tab = find(in + 1, '\t');
        if (in == next_line) next_line = find(in + 1, '\n');
        ++in;
        char* run_end = std::min(next_tab, next_line);
        std::memmove(out, in, static_cast<size_t>(run_end - in));
        out += run_end - in;
        in = run_end;
    }
    content.resize(static_cast<size_t>(out - begin));
}

std::string string_replace(std::string_view text, std::string_view old,
                           std::string_view replacement) {
    if (old.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t found = text.find(old); found != std::string_view::npos;
         found = text.find(old, from)) {
        result.append(text, from, found - from);
        result.append(replacement);
        from = found + old.size();
    }
    result.append(text, from);
    return result;
}

bool utils_is_in_range(int32_t value, int32_t a, int32_t b) {
    if (a < b) return a <= value && value <= b;
    return b <= value && value <= a;
}

bool bool_parse(std::string_view text) { return text == "true"; }

std::string bool_to_string(bool value) { return value ? "true" : "false"; }

namespace {

// The white space of the C library's isspace in the "C" locale, which the integer rule follows.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int32_t int_parse(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && is_space(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it is past every 32-bit value,
    // so any number of digits is consumed without overflow.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (magnitude <= limit) magnitude = magnitude * 10 + (text[pos] - '0');
        ++pos;
    }
    int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
