#pragma once

// Obstacles put in the way of Save, for the project document's tests and the editor's alike: a
// project of map 1 "One" (3 × 2) and map 2 "Två" (60 × 60) whose every file a Save rewrites.

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_project.h"

namespace save_obstacles {

using Snapshot = std::map<std::string, std::string>;

// Puts something in the way of Save and takes it away again.
struct Obstacle {
    std::string what;
    std::function<void(TestProject&)> put;
    std::function<void(TestProject&)> remove;
    // Files that stand where the obstacle was put and hold neither version.
    std::vector<std::string> in_the_way;
    std::string message_start;
};

inline void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.what; }

// A directory takes the place of the file at `relative`.
inline Obstacle directory_at(const std::string& relative, const std::string& message) {
    return {relative + " is a directory",
            [relative](TestProject& p) {
                g_remove(p.file(relative).c_str());
                g_mkdir(p.file(relative).c_str(), 0755);
            },
            [relative](TestProject& p) { g_rmdir(p.file(relative).c_str()); },
            {relative},
            message};
}

// Limits the size of any file this process writes, as a full disk would: writes past it fail
// with EFBIG (the signal that would end the process instead is ignored meanwhile).
class FileSizeLimit {
  public:
    static void set(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        active_ = true;
    }
    static void lift() {
        if (!active_) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_DFL);
        active_ = false;
    }

  private:
    static inline rlimit saved_{};
    static inline bool active_ = false;
};

inline std::vector<Obstacle> obstacles() {
    return {
        {"maps folder is a plain file",
         [](TestProject& p) {
             g_rename(p.file("data/maps").c_str(), p.file("maps-aside").c_str());
             p.write("data/maps", "in the way");
         },
         [](TestProject& p) {
             g_remove(p.file("data/maps").c_str());
             g_rename(p.file("maps-aside").c_str(), p.file("data/maps").c_str());
         },
         {"data/maps", "maps-aside"},
         "The map “One” could not be saved: "},
        directory_at("data/maps/map1.xml", "The map “One” could not be saved: "),
        directory_at("data/maps/map2.xml", "The map “Två” could not be saved: "),
        directory_at("data/maps/maptree.xml", "The map tree could not be saved: "),
        // Nobody may write map 2: Save does not replace it.
        {"map 2 is read-only",
         [](TestProject& p) { g_chmod(p.file("data/maps/map2.xml").c_str(), 0444); },
         [](TestProject& p) { g_chmod(p.file("data/maps/map2.xml").c_str(), 0644); },
         {},
         "The map “Två” could not be saved: “"},
        // Map 1 and the tree fit below the limit, the big map 2 does not.
        {"disk full while writing map 2",
         [](TestProject&) { FileSizeLimit::set(4096); },
         [](TestProject&) { FileSizeLimit::lift(); },
         {},
         "The map “Två” could not be saved: "},
    };
}

// After a failed Save, every file was its old or its new version, and nothing else (no
// half-written temporary file) was there.
inline void expect_old_or_new(const Obstacle& obstacle, const Snapshot& old_files,
                              const Snapshot& failed_files, const Snapshot& new_files) {
    for (const auto& [path, content] : failed_files) {
        SCOPED_TRACE(path);
        const auto& way = obstacle.in_the_way;
        if (std::find(way.begin(), way.end(), path) != way.end()) continue;
        if (path.rfind("maps-aside/", 0) == 0) continue;  // the maps folder, moved aside whole
        const auto old_version = old_files.find(path);
        const auto new_version = new_files.find(path);
        const bool is_old = old_version != old_files.end() && old_version->second == content;
        const bool is_new = new_version != new_files.end() && new_version->second == content;
        EXPECT_TRUE(is_old || is_new) << content.substr(0, 200);
    }
}

// After the obstacle was taken away, Save wrote every file it had to: both painted maps, the new
// map 3 and the tree that holds it.
inline void expect_everything_saved(const Snapshot& old_files, const Snapshot& new_files) {
    EXPECT_NE(new_files.at("data/maps/map1.xml"), old_files.at("data/maps/map1.xml"));
    EXPECT_NE(new_files.at("data/maps/map2.xml"), old_files.at("data/maps/map2.xml"));
    EXPECT_TRUE(new_files.count("data/maps/map3.xml"));
    EXPECT_NE(new_files.at("data/maps/maptree.xml").find("id=\"3\""), std::string::npos);
}

// The project every obstacle is put into.
inline void write_project(TestProject& project) {
    project.write_basics("Quest");
    project.write_maptree({{1, "One", 1}, {2, "Två", 1}});
    project.write_map(1, TestProject::numbered_map("One", 3, 2));
    project.write_map(2, TestProject::numbered_map("Två", 60, 60));
}

}  // namespace save_obstacles
