// The Editor's map lifecycle: showing maps, painting into the record, undo and redo, Save.
#include <gtest/gtest.h>

#include "app/editor.h"
#include "canvas_cells.h"
#include "core/undo_stack.h"
#include "core/xml_reader.h"
#include "editor_test_support.h"
#include "render/tileset.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/maptree_tree_view.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

using maptree_file::Entry;

// Parses the file apart from the editor's own records, so a test sees what Save put on disk and
// not what is still in memory.
Map read_map_file(const std::string& path) {
    XmlReader reader;
    reader.parse_file(path);
    Map map;
    map.load_data(reader.get_root());
    return map;
}

// The alpha of the top-left pixel of the palette's sheet; -1 without a sheet.
int sheet_alpha(TilePaletteDrawingArea& palette) {
    // Drawing on a cairo surface may still be pending, so flush has to come before the pixel bytes
    // are read directly. In a 32-bit ARGB pixel on a little-endian machine the bytes run blue,
    // green, red, alpha, which puts alpha at index 3.
    auto sheet = palette.get_tiles();
    if (!sheet) return -1;
    sheet->flush();
    return sheet->get_data()[3];
}

// Fixture with three readable maps, of which One is given the tileset world.png. The tests go
// through the editor's handlers and then compare the record, the canvas, the buttons and the
// files, which must agree with each other.
class EditorMapsTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Quest");
        write_red_png(project.file("graphics/tilesets/world.png"));
        project.write_maptree({{1, "One", 1}, {2, "Two", 2}, {3, "Three", 1}});
        // A numbered map counts its lower layer row by row from 1, so on this map, 4 cells wide,
        // cell (x, y) holds y * 4 + x + 1. The tests use this to tell an untouched cell from a
        // painted one.
        Map one = TestProject::numbered_map("One", 4, 3);
        one.set_tileset("world.png");
        project.write_map(1, one);
        project.write_map(2, TestProject::numbered_map("Two", 5, 5));
        project.write_map(3, TestProject::numbered_map("Three", 3, 3));
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
    }
    // Fails when an answer was queued for a dialog that never came up.
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }

    // Paints the palette's tile at sheet cell (sx, sy) onto map cell (x, y) with the pen, as
    // the canvas does on a left press and release there.
    void paint(int sx, int sy, int x, int y) {
        // The layer is read from the window at the moment of painting, so a test that wants the
        // upper layer has to set it first. The sheet is 6 tiles wide and ids start at 1, hence the
        // painted id is sy * 6 + sx + 1.
        pen_paint(window, {sx, sy}, {x, y}, window.get_current_layer());
    }
    bool undo_sensitive() { return window.get_undo_button().get_sensitive(); }
    bool redo_sensitive() { return window.get_redo_button().get_sensitive(); }
};

TEST_F(EditorMapsTest, SelectingShowsTheMapFromItsRecord) {
    editor.on_map_selected(1);
    EXPECT_EQ(editor.get_current_map_id(), 1);
    ASSERT_TRUE(window.drawingarea.get_tileset());
    // Palette and canvas must share one tileset object; the comparison is of the pointers, not of
    // the pictures.
    EXPECT_EQ(window.palette.get_tileset(), window.drawingarea.get_tileset());
    // The canvas keeps cells of its own, so they are compared with the record instead of being
    // taken for granted.
    EXPECT_EQ(canvas_cells(window.drawingarea, LAYER_TYPE_LOWER),
              editor.get_map()->get_lower_layer());
    // The tileset picture is a solid red PNG, so full alpha proves that the file was really drawn
    // on the sheet.
    EXPECT_EQ(sheet_alpha(window.palette), 255);
    EXPECT_TRUE(window.palette.is_tile_selection_enabled());
    EXPECT_TRUE(window.drawingarea.is_tile_selection_enabled());
    EXPECT_FALSE(undo_sensitive());

    // The project row takes the map away.
    editor.on_map_selected(0);
    // Map id 0 stands for no map, which is also the id of the project row.
    EXPECT_EQ(editor.get_current_map_id(), 0);
    EXPECT_FALSE(window.drawingarea.get_tileset());
    EXPECT_FALSE(window.palette.is_draw_enabled());
    EXPECT_FALSE(window.drawingarea.is_tile_selection_enabled());
}

TEST_F(EditorMapsTest, OnTheEventLayerNothingSelectsTiles) {
    // The layer is set before the map is selected, so that selecting has to respect a layer that
    // is already current.
    window.set_current_layer(LAYER_TYPE_EVENT);
    editor.on_map_selected(2);
    EXPECT_EQ(editor.get_current_map_id(), 2);
    EXPECT_FALSE(window.palette.is_tile_selection_enabled());
    // The canvas takes the pointer for the map's events, and paints nothing.
    EXPECT_TRUE(window.drawingarea.is_tile_selection_enabled());
}

TEST_F(EditorMapsTest, PaintingReachesTheRecordTheButtonsAndTheFile) {
    editor.on_map_selected(1);
    paint(2, 1, 3, 2);  // tile id 1 * 6 + 2 + 1 = 9
    // The cell held 2 * 4 + 3 + 1 = 12 before, so 9 can only come from the stroke.
    EXPECT_EQ(editor.get_map()->get_lower_layer().at(3, 2), 9);
    EXPECT_TRUE(undo_sensitive());
    EXPECT_FALSE(redo_sensitive());
    EXPECT_TRUE(editor.has_unsaved_changes());

    editor.save_changes();
    EXPECT_TRUE(runner.messages().empty());
    EXPECT_EQ(read_map_file(project.file("data/maps/map1.xml")).get_lower_layer().at(3, 2), 9);
    // A successful save also empties the undo history: the button goes insensitive although the
    // stroke before it was undoable.
    EXPECT_FALSE(undo_sensitive());
    EXPECT_FALSE(editor.has_unsaved_changes());

    paint(1, 0, 0, 0);  // id 2 over the 1
    ASSERT_EQ(editor.get_map()->get_lower_layer().at(0, 0), 2);
    // Undo has to reach both the record and the canvas cells. Checking only one of them would miss
    // a canvas that still shows the old stroke.
    editor.on_undo();
    EXPECT_EQ(editor.get_map()->get_lower_layer().at(0, 0), 1);
    EXPECT_EQ(canvas_cells(window.drawingarea, LAYER_TYPE_LOWER).at(0, 0), 1);
    // The history began anew at the save, so this one stroke is all there is to undo.
    EXPECT_FALSE(undo_sensitive());
    EXPECT_TRUE(redo_sensitive());
    editor.on_redo();
    EXPECT_EQ(editor.get_map()->get_lower_layer().at(0, 0), 2);
    EXPECT_EQ(canvas_cells(window.drawingarea, LAYER_TYPE_LOWER).at(0, 0), 2);
    EXPECT_TRUE(undo_sensitive());
    editor.on_undo();
    // The 2 was undone before it was ever saved, so the file must still hold the 1 in this cell.
    editor.save_changes();
    EXPECT_EQ(read_map_file(project.file("data/maps/map1.xml")).get_lower_layer().at(0, 0), 1);
}

TEST_F(EditorMapsTest, UndoAndRedoKeepThePalettesPick) {
    editor.on_map_selected(1);
    paint(2, 1, 0, 0);
    // The pick is changed after painting, so it differs from the one the stroke used. Undo and
    // redo must leave it alone, including its negative last value.
    window.palette.set_tile_selector(Rect{1, 2, 2, -2});
    editor.on_undo();
    EXPECT_EQ(window.palette.get_tile_selector(), (Rect{1, 2, 2, -2}));
    editor.on_redo();
    EXPECT_EQ(window.palette.get_tile_selector(), (Rect{1, 2, 2, -2}));
    // Another map starts without a pick.
    editor.on_map_selected(2);
    // The pick belongs to the map being shown and is reset to an empty Rect when another one is
    // selected.
    EXPECT_EQ(window.palette.get_tile_selector(), Rect{});
}

TEST_F(EditorMapsTest, UpperLayerPaintingIsKeptApart) {
    window.set_current_layer(LAYER_TYPE_UPPER);
    editor.on_map_selected(1);
    paint(5, 3, 1, 1);  // id 3 * 6 + 5 + 1 = 24
    EXPECT_EQ(editor.get_map()->get_upper_layer().at(1, 1), 24);
    // The lower cell keeps its number, 1 * 4 + 1 + 1 = 6, under the painted upper one.
    EXPECT_EQ(editor.get_map()->get_lower_layer().at(1, 1), 6);
}

TEST_F(EditorMapsTest, SaveWritesEveryChangedMapAndTheOpenOne) {
    // Maps 3 and 2 are changed and then left. Their strokes have to stay in the loaded records
    // while map 1, which is never painted, is the open one.
    editor.on_map_selected(3);
    paint(1, 0, 0, 0);
    editor.on_map_selected(2);
    paint(1, 0, 4, 4);
    editor.on_map_selected(1);
    // With all three files removed, a file that exists afterwards must have been written by this
    // save. For map 1 that shows the open map is written even when unchanged.
    g_remove(project.file("data/maps/map3.xml").c_str());
    g_remove(project.file("data/maps/map2.xml").c_str());
    g_remove(project.file("data/maps/map1.xml").c_str());

    editor.save_changes();

    EXPECT_EQ(read_map_file(project.file("data/maps/map3.xml")).get_lower_layer().at(0, 0), 2);
    EXPECT_EQ(read_map_file(project.file("data/maps/map2.xml")).get_lower_layer().at(4, 4), 2);
    EXPECT_TRUE(project.exists("data/maps/map1.xml"));
    // Depth becomes nesting: Two, at depth 2, is written inside One, while Three closes the list
    // as a sibling of One.
    EXPECT_EQ(project.read("data/maps/maptree.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<maptree>\n"
              "\t<map id=\"1\" name=\"One\">\n\t\t<map id=\"2\" name=\"Two\" />\n\t</map>\n"
              "\t<map id=\"3\" name=\"Three\" />\n</maptree>\n");
}

TEST_F(EditorMapsTest, FailedSaveStopsAtTheFirstFailureAndKeepsTheChanges) {
    // Map 3 is painted first, yet saving begins with map 1, so the failure at map 1 comes before
    // map 3 is written.
    editor.on_map_selected(3);
    paint(1, 0, 0, 0);
    editor.on_map_selected(1);
    paint(1, 0, 0, 0);
    // Both texts are taken before the save, to show later that neither file was touched once map 1
    // had failed.
    const std::string map3 = project.read("data/maps/map3.xml");
    const std::string tree = project.read("data/maps/maptree.xml");
    // A directory where the first map's file should go makes writing it fail.
    g_remove(project.file("data/maps/map1.xml").c_str());
    g_mkdir(project.file("data/maps/map1.xml").c_str(), 0755);
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.save_changes();

    ASSERT_EQ(runner.messages().size(), 1u);
    EXPECT_NE(runner.messages()[0].find("map1.xml"), std::string::npos) << runner.messages()[0];
    // Both maps stay marked as changed and the undo history is kept, so the user can go on working
    // or try again without losing a stroke.
    EXPECT_TRUE(editor.get_loaded_maps().is_changed(1));
    EXPECT_TRUE(editor.get_loaded_maps().is_changed(3));
    EXPECT_EQ(project.read("data/maps/map3.xml"), map3);
    EXPECT_EQ(project.read("data/maps/maptree.xml"), tree);
    EXPECT_TRUE(undo_sensitive());
    EXPECT_TRUE(editor.has_unsaved_changes());

    // Once the obstacle is gone, Save writes both.
    g_rmdir(project.file("data/maps/map1.xml").c_str());
    // No answer is queued here, so this second save has to finish without an error message.
    editor.save_changes();
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(read_map_file(project.file("data/maps/map3.xml")).get_lower_layer().at(0, 0), 2);
}

TEST_F(EditorMapsTest, SavedTreeReadsBackToTheSameRows) {
    editor.save_changes();
    const std::string first = project.read("data/maps/maptree.xml");
    // The reload makes the second save start from the tree as it was parsed back, not from the
    // rows still in memory. No question is asked, since the save left nothing unsaved.
    editor.reload_project();
    editor.save_changes();
    EXPECT_EQ(project.read("data/maps/maptree.xml"), first);
}

TEST_F(EditorMapsTest, UnsafeTilesetNameIsNotOpened) {
    Map evil = TestProject::numbered_map("Evil");
    evil.set_tileset("../world.png");
    // From graphics/tilesets the name leads to graphics/world.png, and a real picture is put
    // there. An empty sheet then means that the name was refused, not that the file was absent.
    write_red_png(project.file("graphics/world.png"));
    project.write_map(2, evil);
    editor.reload_project();
    editor.on_map_selected(2);
    EXPECT_EQ(editor.get_current_map_id(), 2);
    // The palette still gets a tileset object; only its sheet stays fully transparent.
    ASSERT_TRUE(window.palette.get_tileset());
    EXPECT_EQ(sheet_alpha(window.palette), 0);
}

// A map whose tiles cannot show says in the status bar what is missing and where to choose it.
TEST_F(EditorMapsTest, AMapWithoutItsTilesetSaysWhatIsMissing) {
    project.write("graphics/tilesets/broken.png", "not a picture");
    // Each status is a part of the expected text, because the full message may begin with other
    // words. An empty status means that no complaint is expected.
    const struct {
        const char* tileset;
        const char* status;
    } cases[] = {
        {"world.png", ""},
        {"",
         "This map has no tileset, so it shows no tiles: choose one in Map Properties "
         "(right-click the map in the tree)."},
        {"gone.png",
         "gone.png\" is missing. Copy it into graphics/tilesets/, or "
         "choose another tileset in Map Properties (right-click the map in the "
         "tree)."},
        {"broken.png",
         "is not a PNG image. Choose another tileset in Map Properties "
         "(right-click the map in the tree)."},
        {"../world.png",
         "names no image in graphics/tilesets; the map is shown without tiles. "
         "Choose another tileset in Map Properties"},
    };
    for (const auto& c : cases) {
        Map map = TestProject::numbered_map("Two", 5, 5);
        map.set_tileset(c.tileset);
        project.write_map(2, map);
        // A reload shows the open map again, so map 1, whose tileset is fine, is opened first. The
        // complaint can then come only from selecting map 2 afterwards.
        editor.on_map_selected(1);
        editor.reload_project();
        editor.on_map_selected(2);
        const std::string status = statusbar_text(window.get_statusbar_tooltip());
        // With a good tileset nothing replaces the message of the reload, so that one must still
        // be standing.
        if (*c.status == '\0')
            EXPECT_EQ(status, "The project was reverted to its saved files.") << c.tileset;
        else
            EXPECT_NE(status.find(c.status), std::string::npos) << c.tileset << ": " << status;
    }
}

// Tileset images copied in while the project is open are offered without reopening it.
TEST_F(EditorMapsTest, TheTilesetsOfferedFollowTheFolder) {
    write_red_png(project.file("graphics/tilesets/cave.png"));
    std::vector<std::string> offered;
    // Looks through the dialog's combo boxes for the one that lists tilesets and recognises it by
    // world.png. The list is cleared after each other box, so offered ends up empty if no box
    // matches. The dialog is cancelled, which leaves the project unchanged.
    const auto read_offer = [&](Gtk::Dialog& dialog) {
        offered.clear();
        for (Gtk::ComboBoxText* combo : dialog_test::all_of<Gtk::ComboBoxText>(dialog)) {
            auto model = combo->get_model();
            for (const auto& row : model->children()) {
                Glib::ustring text;
                row.get_value(0, text);
                offered.push_back(text);
            }
            if (std::find(offered.begin(), offered.end(), "world.png") != offered.end()) break;
            offered.clear();
        }
        return static_cast<int>(Gtk::RESPONSE_CANCEL);
    };
    runner.then(read_offer);
    editor.on_map_properties(1);
    // Sorted because the test cares about which files are offered, not about their order.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"cave.png", "world.png"}));
    g_remove(project.file("graphics/tilesets/cave.png").c_str());
    runner.then(read_offer);
    // The second look goes through the New Map dialog, so both dialogs are shown to read the
    // folder as it is now, without cave.png.
    editor.on_map_new(0);
    EXPECT_EQ(offered, (std::vector<std::string>{"world.png"}));
}

TEST_F(EditorMapsTest, SelectingAMapThatIsNotLoadedSaysSo) {
    g_remove(project.file("data/maps/map3.xml").c_str());
    editor.reload_project();
    // Map 1 is shown first, so that there is a picture to take away when map 3 turns out not to be
    // loaded.
    editor.on_map_selected(1);
    editor.on_map_selected(3);
    EXPECT_EQ(editor.get_current_map_id(), 0);
    EXPECT_FALSE(window.drawingarea.get_tileset());
    // The name comes from the tree row, since there is no map file to read one from.
    EXPECT_EQ(statusbar_text(window.get_statusbar_tooltip()),
              "The map “Three” could not be loaded: its file data/maps/map3.xml is missing.");
    EXPECT_FALSE(undo_sensitive());
}

}  // namespace
