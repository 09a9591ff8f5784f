#pragma once

// A fresh temporary folder for one benchmark program, removed with everything below it.

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>

#include <string>

class BenchFolder {
  public:
    // `pattern` ends in "XXXXXX", as g_dir_make_tmp wants it.
    explicit BenchFolder(const char* pattern) {
        gchar* made = g_dir_make_tmp(pattern, nullptr);
        path_ = made ? made : "";
        g_free(made);
    }
    ~BenchFolder() { remove_tree(path_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    static void remove_tree(const std::string& path) {
        if (path.empty()) return;
        if (Glib::file_test(path, Glib::FILE_TEST_IS_DIR) &&
            !Glib::file_test(path, Glib::FILE_TEST_IS_SYMLINK)) {
            Glib::Dir dir(path);
            for (const std::string& name : dir) remove_tree(path + "/" + name);
        }
        g_remove(path.c_str());
    }

    std::string path_;
};
