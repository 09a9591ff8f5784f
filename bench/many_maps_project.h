#pragma once

// A project of many small maps in a temporary folder, for the benchmarks of the window that
// opens and watches it.

#include <fcntl.h>
#include <glib.h>
#include <glibmm/fileutils.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/xml_writer.h"

// How the maps of a project are arranged in its tree: ten top-level maps holding the rest in
// two levels, as a large game is arranged, or every map at the top level.
enum class TreeShape { NESTED, FLAT };

// Whether the files were written just before the opening (the editor then also hashes each one:
// a change within the same time-stamp tick would not show otherwise) or, as in a project that
// is opened again later, some time before.
enum class FileAge { JUST_WRITTEN, WRITTEN_EARLIER };

// A project of `count` maps of 20 × 15 cells named "Small map", map N's tree entry "MapN".
class ManyMapsProject {
  public:
    ManyMapsProject(int count, TreeShape shape, FileAge age) {
        auto result = project_creation::create(dir_, "Bench");
        if (result.error) throw std::runtime_error(*result.error);
        project_file_ = result.project_file;
        std::vector<maptree_file::Entry> entries;
        const std::string text = Map("Small map").save_to_text();
        for (int id = 1; id <= count; ++id) {
            const int depth = shape == TreeShape::FLAT || id <= 10 ? 1 : (id % 10 == 0 ? 2 : 3);
            entries.push_back({id, "Map" + std::to_string(id), id == 1 ? 1 : depth});
            Glib::file_set_contents(map_file(id), text);
        }
        XmlWriter::write_file(*maptree_file::to_node(entries), dir_ + "/data/maps/maptree.xml");
        if (age == FileAge::WRITTEN_EARLIER) {
            for (int id = 1; id <= count; ++id) written_an_hour_ago(map_file(id));
            written_an_hour_ago(dir_ + "/data/maps/maptree.xml");
        }
    }
    const std::string& project_file() const { return project_file_; }
    std::string map_file(int id) const {
        return dir_ + "/data/maps/map" + std::to_string(id) + ".xml";
    }

  private:
    static void written_an_hour_ago(const std::string& path) {
        const int64_t then = g_get_real_time() / G_USEC_PER_SEC - 3600;
        const timespec times[2] = {{then, 0}, {then, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    BenchFolder folder_{"orv-maps-bench-XXXXXX"};
    const std::string& dir_ = folder_.path();
    std::string project_file_;
};
