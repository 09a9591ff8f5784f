#include "core/problem.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Problem::one_line() const {
    std::string line;
    line.reserve(message.size());
    bool in_break = false;
    for (char c : message) {
        if (c == '\n') {
            while (!line.empty() && is_blank(line.back())) line.pop_back();
            in_break = true;
            continue;
        }
        if (in_break) {
            if (is_blank(c)) continue;
            if (!line.empty()) line += ' ';
            in_break = false;
        }
        line += c;
    }
    return line;
}
