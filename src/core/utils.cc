#include "core/utils.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Calls `keep(run, length)` for each run of `text` between tabs and line feeds, in order. The
// removed characters are found with memchr (vectorised), so cleaning costs about one copy.
template <typename Keep>
void for_each_kept_run(std::string_view text, Keep keep) {
    const char* const end = text.data() + text.size();
    auto find = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* next_tab = find(text.data(), '\t');
    const char* next_line = find(text.data(), '\n');
    const char* in = text.data();
    while (true) {
        const char* run_end = std::min(next_tab, next_line);
        if (run_end != in) keep(in, static_cast<size_t>(run_end - in));
        if (run_end == end) break;
        if (run_end == next_tab) next_tab = find(run_end + 1, '\t');
        if (run_end == next_line) next_line = find(run_end + 1, '\n');
        in = run_end + 1;
    }
}

}  // namespace

std::string_view utils_skip_byte_order_mark(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    return text;
}

std::string utils_clean_file_content(std::string_view content) {
    std::string cleaned;
    cleaned.reserve(content.size());
    for_each_kept_run(content,
                      [&cleaned](const char* run, size_t length) { cleaned.append(run, length); });
    return cleaned;
}

void utils_clean_file_content_in_place(std::string& content) {
    char* out = content.data();
    // Each run moves towards the front, never past text still to be read.
    for_each_kept_run(content, [&out](const char* run, size_t length) {
        std::memmove(out, run, length);
        out += length;
    });
    content.resize(static_cast<size_t>(out - content.data()));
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

std::string utils_shortened(std::string_view text, size_t max_chars) {
    size_t end = 0;
    for (size_t chars = 0; end < text.size(); ++chars) {
        if (chars == max_chars) return std::string(text.substr(0, end)) + "…";
        // The length of the character from its lead byte; a stray continuation byte counts alone.
        const auto lead = static_cast<unsigned char>(text[end]);
        const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        end = std::min(text.size(), end + length);
    }
    return std::string(text);
}
