#pragma once

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <string>

// A fresh directory for one test, removed with everything below it afterwards, even where the
// test took away the permissions of a folder inside it.
class TempDir {
  public:
    // `pattern` ends in "XXXXXX", as g_dir_make_tmp wants it.
    explicit TempDir(const char* pattern = "orv-test-XXXXXX") {
        gchar* made = g_dir_make_tmp(pattern, nullptr);
        path_ = made ? made : "";
        g_free(made);
    }
    ~TempDir() { remove_tree(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes `text` to the file, making the folders on the way.
    void write(const std::string& relative, const std::string& text) const {
        const std::string full = file(relative);
        g_mkdir_with_parents(Glib::path_get_dirname(full).c_str(), 0755);
        Glib::file_set_contents(full, text);
    }
    void make_dir(const std::string& relative) const {
        g_mkdir_with_parents(file(relative).c_str(), 0755);
    }
    std::string read(const std::string& relative) const {
        return Glib::file_get_contents(file(relative));
    }
    bool exists(const std::string& relative) const {
        return Glib::file_test(file(relative), Glib::FILE_TEST_EXISTS);
    }

  private:
    static void remove_tree(const std::string& path) {
        if (path.empty()) return;
        if (Glib::file_test(path, Glib::FILE_TEST_IS_DIR) &&
            !Glib::file_test(path, Glib::FILE_TEST_IS_SYMLINK)) {
            g_chmod(path.c_str(), 0755);
            try {
                Glib::Dir dir(path);
                for (const std::string& name : dir) remove_tree(path + "/" + name);
            } catch (const Glib::FileError&) {
            }
        }
        g_remove(path.c_str());
    }
    std::string path_;
};
