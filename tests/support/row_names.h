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

// A test name from a description alone, its words joined by "_" ("page at the origin" gives
// "page_at_the_origin"): for tables whose descriptions all differ.
inline std::string words_name(const std::string& what) {
    std::string name;
    bool gap = false;
    for (char ch : what) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap && !name.empty()) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}
