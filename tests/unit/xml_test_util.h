#pragma once

#include <string>

#include "core/xml_node.h"

// A one-line picture of a tree for comparing in tables: name(attr=value,...)"content"[children].
// Parts that are empty are left out, so <a><b y="2">t</b></a> reads a[b(y=2)"t"].
inline std::string xml_dump(const XmlNode* node) {
    if (!node) return "(none)";
    std::string out = node->name;
    if (!node->attributes.empty()) {
        out += '(';
        bool first = true;
        for (const auto& [key, value] : node->attributes) {
            if (!first) out += ',';
            out += key + "=" + value;
            first = false;
        }
        out += ')';
    }
    if (!node->content.empty()) out += "\"" + node->content + "\"";
    if (!node->is_leaf()) {
        out += '[';
        for (const XmlNode& child : node->children()) {
            if (&child != node->first_child()) out += ' ';
            out += xml_dump(&child);
        }
        out += ']';
    }
    return out;
}
