#pragma once

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <string>

// A fresh directory per test, removed with its contents afterwards.
class ProjectDirFixture {
  public:
    ProjectDirFixture() {
        gchar* made = g_dir_make_tmp("orv-project-XXXXXX", nullptr);
        path_ = made ? made : "";
        g_free(made);
    }
    ~ProjectDirFixture() { remove_tree(path_); }

    const std::string& path() const { return path_; }
    // The directory followed by "/", as the editor keeps a project's directory.
    std::string project_path() const { return path_ + "/"; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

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
