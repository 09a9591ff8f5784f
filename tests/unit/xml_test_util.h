#pragma once

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>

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

// A fresh directory for one test; its files (one level) and itself are removed afterwards.
class XmlTempDir {
  public:
    XmlTempDir() {
        gchar* made = g_dir_make_tmp("orv-xml-XXXXXX", nullptr);
        path_ = made ? made : "";
        g_free(made);
    }
    ~XmlTempDir() {
        if (path_.empty()) return;
        try {
            Glib::Dir dir(path_);
            for (const std::string& name : dir) {
                std::string full = file(name);
                if (g_remove(full.c_str()) != 0) g_rmdir(full.c_str());
            }
        } catch (const Glib::FileError&) {
        }
        g_rmdir(path_.c_str());
    }
    XmlTempDir(const XmlTempDir&) = delete;
    XmlTempDir& operator=(const XmlTempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};
