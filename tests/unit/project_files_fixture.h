#pragma once

#include <string>

#include "core/map.h"
#include "core/project_creation.h"
#include "temp_dir.h"

// A fresh project directory per test, removed with its contents afterwards.
class ProjectDirFixture : public TempDir {
  public:
    ProjectDirFixture() : TempDir("orv-project-XXXXXX") {}

    // The directory followed by "/", as the editor keeps a project's directory.
    std::string project_path() const { return path() + "/"; }

    // A project "Quest" of three maps of 4 × 3 empty cells: 1 "Town" with its sub-map 2 "Inn",
    // and 3 "Field", named "Map1" to "Map3" in their files. Returns the project file.
    std::string write_three_map_project() const {
        write("game.rproject", project_creation::project_file_text());
        write("data/game.xml", project_creation::game_file_text("Quest"));
        write("data/maps/maptree.xml",
              "<maptree><map id=\"1\" name=\"Town\"><map id=\"2\" name=\"Inn\"/></map>"
              "<map id=\"3\" name=\"Field\"/></maptree>");
        for (int id : {1, 2, 3}) {
            Map map("Map" + std::to_string(id));
            map.set_size(4, 3);
            map.save_to_file(file("data/maps/map" + std::to_string(id) + ".xml"));
        }
        return file("game.rproject");
    }
};
