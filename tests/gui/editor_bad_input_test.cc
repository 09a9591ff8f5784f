// Broken project folders opened through the Editor: every row spoils one thing of a small valid
// project and checks that the user is told clearly, that nothing was written, and that a failed
// opening leaves no project behind while a broken map only leaves its own map unloaded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/editor.h"
#include "bad_project_cases.h"
#include "canvas_cells.h"
#include "command_run.h"
#include "core/problem.h"
#include "core/utils.h"
#include "editor_test_support.h"
#include "project_snapshot.h"
#include "render/tileset.h"
#include "row_names.h"
#include "ui/main_window.h"
#include "ui/maptree_tree_view.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

using maptree_file::Entry;
using namespace bad_project;

// The status bar's message without the hint where to choose another tileset, which the
// command line does not give.
std::string without_hint(const std::string& status) {
    for (const char* hint : {" Copy it into graphics/tilesets/", " Choose another tileset in "}) {
        const size_t at = status.find(hint);
        if (at != std::string::npos) return status.substr(0, at);
    }
    return status;
}

// Check lists what the window showed (`shown`, "" for nothing) with the status for it: 2 when
// the project file itself cannot be read, 1 for any other problem, 0 for none.
void expect_check_reports(const Case& c, const std::string& project_file,
                          const std::string& shown) {
    const CommandRun run = run_command({"check", project_file});
    int status =
        c.message_part.empty() && c.open_message.empty() && c.check_message.empty() ? 0 : 1;
    if (c.outcome == Outcome::OPEN_FAILS && c.message_part.find(".rproject") != std::string::npos)
        status = 2;
    EXPECT_EQ(run.status, status) << run.out;
    if (!shown.empty()) {
        // On one line, as every problem Check prints.
        const std::string line = Problem{"", Problem::Severity::WARNING, shown}.one_line();
        EXPECT_NE(run.out.find(": " + line + "\n"), std::string::npos) << run.out;
    }
    if (!c.open_message.empty()) {
        EXPECT_NE(run.out.find("maptree.xml: "), std::string::npos) << run.out;
    }
    if (!c.check_message.empty()) {
        EXPECT_NE(run.out.find(c.check_message), std::string::npos) << run.out;
    }
    // The last line sums up.
    EXPECT_NE(run.out.find(project_file + ": "), std::string::npos) << run.out;
}

class EditorBadInputTest : public testing::TestWithParam<Case>, protected EditorHarness {
  protected:
    // Map 1 "One" (labelled "Tree One" in the tree) of 3 × 2 cells on the tileset t.png.
    void write_valid_project() { bad_project::write_valid_project(project); }
    std::string status() { return statusbar_text(window.get_statusbar_tooltip()); }
    void check_window(WindowCheck check) {
        switch (check) {
            case WindowCheck::NONE:
                break;
            case WindowCheck::DEFAULT_LAYER_AND_ZOOM:
                EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_LOWER);
                EXPECT_EQ(window.get_current_scale(), SCALE_1_1);
                break;
            case WindowCheck::TRANSPARENT_PALETTE: {
                auto sheet = window.palette.get_tiles();
                ASSERT_TRUE(sheet);
                sheet->flush();
                EXPECT_EQ(sheet->get_data()[3], 0);  // transparent: nothing was read
                break;
            }
        }
        // Whatever map 1's record holds is what the canvas shows.
        if (const Map* map = editor.get_map()) {
            EXPECT_EQ(canvas_cells(window.drawingarea, LAYER_TYPE_LOWER), map->get_lower_layer());
        }
    }

    void expect_nothing_open() {
        EXPECT_FALSE(editor.is_project_open());
        EXPECT_FALSE(window.get_actions().open_group->get_sensitive());
        EXPECT_TRUE(tree_rows(editor).empty());
        EXPECT_TRUE(editor.get_loaded_maps().empty());
        EXPECT_TRUE(editor.get_tilesets().empty());
        EXPECT_EQ(editor.get_current_map_id(), 0);
    }
};

TEST_P(EditorBadInputTest, IsReportedAndChangesNothing) {
    const Case& c = GetParam();
    write_valid_project();
    c.spoil(project);
    const auto before = snapshot(project.path());
    if (c.outcome == Outcome::OPEN_FAILS || !c.open_message.empty())
        runner.then_answer(Gtk::RESPONSE_OK);

    editor.open_project(project.project_file());
    if (!c.open_message.empty()) {
        ASSERT_EQ(runner.messages().size(), 1u);
        EXPECT_NE(runner.messages()[0].find(c.open_message), std::string::npos)
            << runner.messages()[0];
        EXPECT_FALSE(editor.has_unsaved_changes());
    }

    switch (c.outcome) {
        case Outcome::OPEN_FAILS:
            ASSERT_EQ(runner.messages().size(), 1u);
            EXPECT_NE(runner.messages()[0].find(c.message_part), std::string::npos)
                << runner.messages()[0];
            expect_nothing_open();
            break;
        case Outcome::ROOT_ROW_ONLY:
            ASSERT_TRUE(editor.is_project_open());
            EXPECT_EQ(tree_rows(editor), (std::vector<Entry>{{0, "Quest", 0}}));
            break;
        case Outcome::MAP_NOT_LOADED:
            ASSERT_TRUE(editor.is_project_open());
            EXPECT_EQ(tree_rows(editor), (std::vector<Entry>{{0, "Quest", 0}, {1, "Tree One", 1}}));
            EXPECT_FALSE(editor.get_loaded_maps().contains(1));
            editor.on_map_selected(1);
            EXPECT_EQ(editor.get_current_map_id(), 0);
            EXPECT_FALSE(window.drawingarea.get_tileset());
            EXPECT_NE(status().find(c.message_part), std::string::npos) << status();
            break;
        case Outcome::MAP_SHOWN:
            ASSERT_TRUE(editor.is_project_open());
            EXPECT_EQ(tree_rows(editor), (std::vector<Entry>{{0, "Quest", 0}, {1, "One", 1}}));
            editor.on_map_selected(1);
            EXPECT_EQ(editor.get_current_map_id(), 1);
            ASSERT_TRUE(window.palette.get_tileset());
            if (c.message_part.empty()) {
                EXPECT_EQ(status(), "");
            } else {
                EXPECT_NE(status().find(c.message_part), std::string::npos) << status();
            }
            break;
    }
    if (editor.is_project_open()) {
        if (c.document_check) c.document_check(editor.get_document());
        check_window(c.window_check);
    }
    // A message that is not UTF-8 shows as nothing at all.
    for (const std::string& message : runner.messages()) {
        EXPECT_TRUE(g_utf8_validate(message.c_str(), -1, nullptr)) << message;
    }
    EXPECT_TRUE(g_utf8_validate(status().c_str(), -1, nullptr)) << status();
    EXPECT_TRUE(runner.all_answered());
    // The command line's Check lists the same, and writes nothing either.
    expect_check_reports(c, project.project_file(),
                         runner.messages().empty() ? without_hint(status()) : runner.messages()[0]);
    EXPECT_EQ(snapshot(project.path()), before);

    // Closing after any of these leaves the editor as it started, and a repaired project opens.
    editor.close_project();
    expect_nothing_open();
    EXPECT_EQ(status(), "");
}

// Elements of the tree with bad or repeated ids are left out alone and maps nested too deep stay
// at the deepest level: every other map stays in the tree, the user is told, and the next Save
// writes the mended tree.
TEST_F(EditorBadInputTest, MendedTreeKeepsEveryMapItCanAndSaysSo) {
    write_valid_project();
    project.write_map(2, TestProject::numbered_map("Two", 2, 2));
    std::string deep;
    for (int id = 100; id < 100 + maptree_file::MAX_DEPTH; ++id)
        deep += "<map id=\"" + std::to_string(id) + "\" name=\"D\">";
    deep += "<map id=\"3\" name=\"Deepest\"/>";
    for (int i = 0; i < maptree_file::MAX_DEPTH; ++i) deep += "</map>";
    project.write("data/maps/maptree.xml",
                  "<maptree><map id=\"zero\" name=\"Bad\"><map id=\"1\" name=\"Tree One\">"
                  "<map id=\"1\" name=\"Again\"><map id=\"2\" name=\"Two\"/></map></map></map>" +
                      deep + "</maptree>");
    const auto before = snapshot(project.path());
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.open_project(project.project_file());

    ASSERT_TRUE(editor.is_project_open());
    EXPECT_EQ(runner.messages(),
              std::vector<std::string>{
                  "The map tree file maptree.xml had to be mended:\n"
                  "• 1 map element without a valid id (“zero”) left out; its sub-maps moved up a "
                  "level.\n"
                  "• 1 map element repeating the id of an earlier map (1) left out; its sub-maps "
                  "moved up a level.\n"
                  "• 1 map nested deeper than 256 levels kept at level 256.\n"
                  "Every other map is in the tree. The next Save writes the mended tree."});
    const auto rows = tree_rows(editor);
    ASSERT_EQ(rows.size(), 4u + maptree_file::MAX_DEPTH);
    EXPECT_EQ(std::vector<Entry>(rows.begin(), rows.begin() + 3),
              (std::vector<Entry>{{0, "Quest", 0}, {1, "One", 1}, {2, "Two", 2}}));
    EXPECT_EQ(rows.back(), (Entry{3, "Deepest", maptree_file::MAX_DEPTH}));
    EXPECT_EQ(rows[rows.size() - 2],
              (Entry{99 + maptree_file::MAX_DEPTH, "D", maptree_file::MAX_DEPTH}));
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(snapshot(project.path()), before);

    editor.save_changes();
    const std::string saved = project.read("data/maps/maptree.xml");
    EXPECT_EQ(saved.find("zero"), std::string::npos);
    EXPECT_NE(saved.find("\t<map id=\"1\" name=\"One\">\n\t\t<map id=\"2\" name=\"Two\" />\n"),
              std::string::npos)
        << saved.substr(0, 300);
    editor.close_project();
    editor.open_project(project.project_file());
    EXPECT_EQ(runner.messages().size(), 1u);  // nothing more to mend
    EXPECT_EQ(tree_rows(editor), rows);
}

// A name far longer than any real one is shown cut with an ellipsis (in the title, the tree and
// the dialogs) and kept whole in the record and the files.
TEST_F(EditorBadInputTest, LongNamesAreShownCutAndKeptWhole) {
    write_valid_project();
    std::string title, name;
    for (int i = 0; i < 1500; ++i) title += "T\xc3\xa9";  // 3000 characters
    for (int i = 0; i < 1500; ++i) name += "\xe2\x82\xac";
    project.write("data/game.xml", "<game><title>" + title + "</title></game>");
    project.write("data/maps/map1.xml", map_text_with("<name>" + name + "</name>"));
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());

    const std::string cut_title = utils_shortened(title);
    ASSERT_EQ(g_utf8_strlen(cut_title.c_str(), -1), SHOWN_NAME_CHARS + 1);
    EXPECT_EQ(window.get_title(), cut_title + " — Orvendel Editor");
    EXPECT_EQ(tree_rows(editor).at(1).name, name);  // the store keeps it whole
    // What the tree's renderer is given for the map's row.
    Gtk::TreeViewColumn& column = *window.treeview.get_column(1);
    auto store = window.treeview.get_store();
    auto row = store->children().begin()->children().begin();
    column.cell_set_cell_data(store, row, false, false);
    auto* renderer = dynamic_cast<Gtk::CellRendererText*>(column.get_cells().at(1));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->property_text().get_value(), utils_shortened(name));
    EXPECT_EQ(renderer->property_ellipsize().get_value(), Pango::ELLIPSIZE_END);

    runner.then([&](Gtk::Dialog& dialog) {
        EXPECT_EQ(dialog_test::label_texts(*dialog.get_content_area()).at(0),
                  "Map \"" + utils_shortened(name) + "\" will be deleted. Proceed?");
        return static_cast<int>(Gtk::RESPONSE_CANCEL);
    });
    editor.on_map_delete(1);
    runner.then([&](Gtk::Dialog& dialog) {
        auto* entry = dynamic_cast<Gtk::Entry*>(
            dialog_test::frame_titled(*dialog.get_content_area(), "Name")->get_child());
        EXPECT_EQ(entry->get_text(), utils_shortened(name, 1000));
        return static_cast<int>(Gtk::RESPONSE_OK);
    });
    editor.on_map_properties(1);
    EXPECT_TRUE(runner.all_answered());
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.get_loaded_maps().map(1)->get_name(), name);

    editor.save_changes();
    EXPECT_NE(project.read("data/maps/map1.xml").find("<name>" + name + "</name>"),
              std::string::npos);
    EXPECT_NE(project.read("data/maps/maptree.xml").find("name=\"" + name + "\""),
              std::string::npos);
}

// A panorama name that is a pipe, or that leaves the project, is not read: Map Properties opens
// at once, says why it shows no picture, and OK changes nothing.
TEST_F(EditorBadInputTest, MapPropertiesNeitherBlocksOnNorLeavesTheProjectForItsPanorama) {
    write_valid_project();
    make_fifo_at(project, "sky.png");
    TempDir outside;
    write_red_png(outside.file("o.png"), 40, 30);
    const std::string climbing = "../" + Glib::path_get_basename(outside.path()) + "/o.png";
    for (const auto& [name, note] : std::vector<std::pair<std::string, std::string>>{
             {"sky.png", "The image “sky.png” is not a regular file and is not shown."},
             {climbing,
              "The image “" + climbing + "” lies outside the project folder and is not shown."},
             {outside.file("o.png"), "lies outside the project folder"},
         }) {
        SCOPED_TRACE(name);
        project.write("data/maps/map1.xml",
                      map_text_with("<panorama><filename>" + name + "</filename></panorama>"));
        const auto before = snapshot(project.path());
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
        runner.then([&](Gtk::Dialog& dialog) {
            auto* frame = dialog_test::frame_titled(*dialog.get_content_area(), "Image");
            EXPECT_NE(dialog_test::label_texts(*frame).at(0).raw().find(note), std::string::npos)
                << dialog_test::label_texts(*frame).at(0);
            return static_cast<int>(Gtk::RESPONSE_OK);
        });
        editor.on_map_properties(1);
        EXPECT_TRUE(runner.all_answered());
        EXPECT_EQ(editor.get_loaded_maps().map(1)->get_panorama_filename(), name);
        EXPECT_FALSE(editor.has_unsaved_changes());
        editor.close_project();
        EXPECT_EQ(snapshot(project.path()), before);
    }
}

// Values that Map Properties cannot show survive OK untouched, and OK without a change marks
// nothing changed.
TEST_F(EditorBadInputTest, MapPropertiesOkWithoutChangesChangesNothing) {
    write_valid_project();
    const std::string long_name(70000, 'L');
    project.write("data/maps/map1.xml",
                  map_text_with("<name>" + long_name +
                                "</name><panorama><filename>../sky.png</filename>"
                                "<horizontal_loop>true</horizontal_loop><horizontal_autoscroll>"
                                "true</horizontal_autoscroll><horizontal_autoscroll_speed>100"
                                "</horizontal_autoscroll_speed></panorama><teleport><type>0"
                                "</type><allow>false</allow></teleport>"));
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    const Map before = *editor.get_loaded_maps().map(1);
    ASSERT_EQ(before.get_panorama_horizontal_autoscroll_speed(), 100);
    ASSERT_EQ(before.get_name(), long_name);
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_properties(1);
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(*editor.get_loaded_maps().map(1), before);
    EXPECT_FALSE(editor.has_unsaved_changes());
}

// An id of 20 digits reads as the largest int; a new map cannot take the next one.
TEST_F(EditorBadInputTest, NewMapAfterTheLargestIdIsRefused) {
    write_valid_project();
    project.write("data/maps/maptree.xml",
                  "<maptree><map id=\"1\"/><map id=\"99999999999999999999\" name=\"Last\"/>"
                  "</maptree>");
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    EXPECT_EQ(tree_rows(editor).back(), (Entry{INT32_MAX, "Last", 1}));
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_new(0);
    EXPECT_EQ(runner.messages(),
              std::vector<std::string>{
                  "No map id is left for a new map: the map tree holds the largest one."});
    EXPECT_EQ(tree_rows(editor).size(), 3u);
    EXPECT_EQ(editor.get_loaded_maps().ids(), std::vector<int>{1});
    EXPECT_FALSE(editor.has_unsaved_changes());
}

// Without its map tree file a project shows no maps, but their files are still there: a new map
// must not take the id of one and replace it at the next Save.
TEST_F(EditorBadInputTest, NewMapWithoutTheMapTreeKeepsTheMapFiles) {
    write_valid_project();
    project.write_map(3, TestProject::numbered_map("Three", 2, 2));
    g_remove(project.file("data/maps/maptree.xml").c_str());
    const std::string one = project.read("data/maps/map1.xml");
    const std::string three = project.read("data/maps/map3.xml");
    editor.open_project(project.project_file());
    runner.then_answer(Gtk::RESPONSE_OK);  // the new map's properties
    editor.on_map_new(0);
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.on_map_new(0);
    EXPECT_EQ(tree_rows(editor),
              (std::vector<Entry>{{0, "Quest", 0}, {2, "Map2", 1}, {4, "Map4", 1}}));
    editor.save_changes();
    EXPECT_EQ(project.read("data/maps/map1.xml"), one);
    EXPECT_EQ(project.read("data/maps/map3.xml"), three);
    EXPECT_TRUE(project.exists("data/maps/map4.xml"));
}

// A project folder whose name is not UTF-8: messages naming its files still show.
TEST_F(EditorBadInputTest, MessagesShowWhateverTheFolderIsCalled) {
    const std::string folder = "bad\xff";
    project.write(folder + "/game.rproject", "<project/>");
    project.write(folder + "/data/game.xml", "<game><title>Q</title></game>");
    project.write(folder + "/data/maps/maptree.xml", "<maptree><map id=\"1\"/></maptree>");
    project.write(folder + "/data/maps/map1.xml", map_text_with("<tileset>gone.png</tileset>"));
    editor.open_project(project.file(folder + "/game.rproject"));
    ASSERT_TRUE(editor.is_project_open());
    editor.on_map_selected(1);
    EXPECT_NE(status().find("gone.png\" is missing."), std::string::npos) << status();
    EXPECT_TRUE(g_utf8_validate(status().c_str(), -1, nullptr)) << status();
    editor.close_project();

    project.write(folder + "/data/game.xml", "<game><title>Q</title>");
    runner.then_answer(Gtk::RESPONSE_OK);
    editor.open_project(project.file(folder + "/game.rproject"));
    ASSERT_EQ(runner.messages().size(), 1u);
    EXPECT_NE(runner.messages()[0].find("game.xml"), std::string::npos) << runner.messages()[0];
    EXPECT_TRUE(g_utf8_validate(runner.messages()[0].c_str(), -1, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorBadInputTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return row_name("r", info.index, info.param.what);
                         });

}  // namespace
