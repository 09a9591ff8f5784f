#pragma once

// The fixture of the tests that drive the map canvas through the Editor.

#include <gtest/gtest.h>

#include "core/map.h"
#include "dialog_test_util.h"
#include "editor_test_support.h"
#include "test_project.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"

// The editor on screen, showing map 1 of a project of two 6 × 5 maps ("One" and "Two", their
// cells numbered) on a red tileset; every dialog the test expected has been answered at the end.
class EditorCanvasTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Quest");
        write_red_png(project.file("graphics/tilesets/world.png"));
        project.write_maptree({{1, "One", 1}, {2, "Two", 1}});
        for (int id : {1, 2}) {
            Map map = TestProject::numbered_map(id == 1 ? "One" : "Two", 6, 5);
            map.set_tileset("world.png");
            project.write_map(id, map);
        }
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
        window.show_all();
        editor.on_map_selected(1);
        dialog_test::pump_events();
    }
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }

    MapDrawingArea& canvas() { return window.drawingarea; }
    // The middle of cell `cell` along either axis, in the canvas's pixels.
    double at(int cell) { return cell * canvas().get_tile_size() + canvas().get_tile_size() / 2.0; }
};
