#pragma once

#include <cctype>
#include <string>

// A test name for row `index` of a table, from its description: `prefix`, the index (names from
// descriptions alone can repeat, as ".." and "." do) and the description's letters and digits.
inline std::string row_name(const char* prefix, size_t index, const std::string& what) {
    std::string name = prefix + std::to_string(index) + "_";
    for (char ch : what) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    }
    return name;
}
