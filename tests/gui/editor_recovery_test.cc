// The editor meeting other programs and crashes: the lock of another editor, the notice and the
// question about files changed on disk, and the offer to restore recovery copies.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/editor.h"
#include "canvas_cells.h"
#include "core/project_document.h"
#include "core/project_lock.h"
#include "core/recovery_store.h"
#include "editor_test_support.h"
#include "project_snapshot.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

using dialog_test::pump_until;

class EditorRecoveryTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override { project.write_two_map_quest(); }
    void open() {
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
    }
    // Paints palette tile 2 (the second of the first row) at map cell (x, y).
    void paint(int map_id, int x, int y) {
        editor.on_map_selected(map_id);
        pen_paint(window, {1, 0}, {x, y});
    }
    int cell(int map_id, int x, int y) {
        return editor.get_document().map(map_id)->get_lower_layer().at(x, y);
    }
    // The editor's own store (it runs in this process).
    RecoveryStore store() const {
        return RecoveryStore(RecoveryStore::default_base_dir(), project.project_file());
    }
    // The store of an editor process that crashed.
    RecoveryStore crashed_store() const {
        const ProjectLock::Owner self = ProjectLock::current_process();
        return RecoveryStore(RecoveryStore::default_base_dir(), project.project_file(),
                             {999999999, self.host, self.boot_id});
    }
    // Copies as a session that crashed after painting map 2 at (0, 0) would have left them.
    void leave_copies_of_a_crashed_session() {
        ProjectDocument crashed;
        ASSERT_TRUE(crashed.open(project.project_file()).ok);
        ASSERT_TRUE(crashed.paint(2, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 77)));
        crashed_store().write(crashed, {2});
    }
    // Another program writes map 1 as a map named `name`.
    void other_program_writes_map1(const std::string& name) {
        project.write_map(1, TestProject::numbered_map(name));
    }
    std::string lock_file() const { return ProjectLock::path_for(project.project_file()); }
};

TEST_F(EditorRecoveryTest, AnotherEditorsLockAsksBeforeOpening) {
    const ProjectLock::Owner other{static_cast<long>(getppid()), g_get_host_name(),
                                   ProjectLock::current_process().boot_id};
    project.write(".game.rproject.lock", ProjectLock::to_text(other));
    leave_copies_of_a_crashed_session();
    std::vector<std::string> buttons;
    runner.then([&](Gtk::Dialog& dialog) {
        buttons = button_labels(dialog);
        return Gtk::RESPONSE_CANCEL;
    });
    editor.open_project(project.project_file());
    EXPECT_FALSE(editor.is_project_open());
    ASSERT_EQ(runner.messages().size(), 1u);
    EXPECT_EQ(runner.messages()[0], "The project is open in another editor (process " +
                                        std::to_string(other.pid) + " on " + other.host +
                                        "). Open it anyway?");
    EXPECT_EQ(buttons, (std::vector<std::string>{"_Cancel", "Open _Anyway"}));

    // Opened anyway: the other editor's lock and the crashed session's copies are left alone,
    // and this editor keeps copies of its own.
    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    editor.open_project(project.project_file());
    ASSERT_TRUE(editor.is_project_open());
    EXPECT_TRUE(runner.all_answered());  // no restore offer
    EXPECT_EQ(ProjectLock::parse(project.read(".game.rproject.lock")), other);
    EXPECT_EQ(cell(2, 0, 0), 1);
    const std::string index_before = Glib::file_get_contents(crashed_store().index_file());
    paint(1, 0, 0);
    clock.advance(3'000);
    ASSERT_TRUE(store().has_copies());
    EXPECT_EQ(store().read().maps.count(1), 1u);
    EXPECT_EQ(Glib::file_get_contents(crashed_store().index_file()), index_before);
}

// A lock of another host that was not renewed for long may be taken over; one renewed lately
// may not.
TEST_F(EditorRecoveryTest, AnotherHostsLockNotRenewedCanBeTakenOver) {
    const gint64 now = g_get_real_time() / G_USEC_PER_SEC;
    for (const auto& [heartbeat, offered] : std::vector<std::pair<gint64, bool>>{
             {now - 60, false}, {now - ProjectLock::STALE_SECONDS - 60, true}, {0, true}}) {
        SCOPED_TRACE(heartbeat);
        project.write(".game.rproject.lock",
                      ProjectLock::to_text({4242, "far-away-host", "b", heartbeat}));
        std::vector<std::string> buttons;
        runner.then([&](Gtk::Dialog& dialog) {
            buttons = button_labels(dialog);
            return offered ? 4 /* Take Over */ : Gtk::RESPONSE_CANCEL;
        });
        editor.open_project(project.project_file());
        ASSERT_TRUE(runner.all_answered());
        if (!offered) {
            EXPECT_EQ(buttons, (std::vector<std::string>{"_Cancel", "Open _Anyway"}));
            EXPECT_FALSE(editor.is_project_open());
            continue;
        }
        EXPECT_EQ(buttons, (std::vector<std::string>{"_Cancel", "_Take Over", "Open _Anyway"}));
        ASSERT_TRUE(editor.is_project_open());
        EXPECT_EQ(ProjectLock::parse(project.read(".game.rproject.lock")),
                  ProjectLock::current_process());
        editor.close_project();
        EXPECT_FALSE(project.exists(".game.rproject.lock"));
    }
}

TEST_F(EditorRecoveryTest, OwnLockIsTakenAndGoesWithTheProject) {
    // A lock left by a crashed editor of this host is taken over without a question.
    project.write(".game.rproject.lock", "999999999\n" + std::string(g_get_host_name()) + "\n\n");
    open();
    EXPECT_EQ(ProjectLock::parse(project.read(".game.rproject.lock")),
              ProjectLock::current_process());
    editor.close_project();
    EXPECT_FALSE(project.exists(".game.rproject.lock"));
}

struct RestoreCase {
    int response;
    bool restored;
};

// The answer, so that the test's name says it.
void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << (c.response == Gtk::RESPONSE_ACCEPT ? "Restore"
             : c.response == 3                  ? "Discard"
                                                : "closed");
}

class EditorRestoreTest : public EditorRecoveryTest,
                          public testing::WithParamInterface<RestoreCase> {};

TEST_P(EditorRestoreTest, OfferAtOpen) {
    leave_copies_of_a_crashed_session();
    const auto before = snapshot(project.path());
    std::vector<std::string> buttons;
    runner.then([&](Gtk::Dialog& dialog) {
        buttons = button_labels(dialog);
        return GetParam().response;
    });
    open();
    ASSERT_TRUE(runner.all_answered());
    ASSERT_EQ(runner.messages().size(), 1u);
    EXPECT_EQ(runner.messages()[0],
              "The editor did not end normally the last time this project was open. Restore the "
              "unsaved changes it kept?");
    EXPECT_EQ(buttons, (std::vector<std::string>{"_Discard", "_Restore"}));
    EXPECT_EQ(snapshot(project.path()), before);
    EXPECT_EQ(editor.has_unsaved_changes(), GetParam().restored);
    EXPECT_EQ(cell(2, 0, 0), GetParam().restored ? 77 : 1);
    // Restored, the work is in this editor's copies; either way the crashed session's are gone.
    EXPECT_EQ(store().has_copies(), GetParam().restored);
    EXPECT_FALSE(crashed_store().has_copies());
    if (!GetParam().restored) return;

    // The restored map shows the recovered cell, and Save writes it and ends the copies.
    editor.on_map_selected(2);
    EXPECT_EQ(canvas_cells(window.drawingarea, LAYER_TYPE_LOWER).at(0, 0), 77);
    editor.save_changes();
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_FALSE(store().has_copies());
    Map saved;
    ASSERT_TRUE(saved.load_from_file(project.file("data/maps/map2.xml")));
    EXPECT_EQ(saved.get_lower_layer().at(0, 0), 77);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditorRestoreTest,
                         testing::Values(RestoreCase{Gtk::RESPONSE_ACCEPT, true},
                                         RestoreCase{3 /* Discard */, false},
                                         // Closing the question loses nothing.
                                         RestoreCase{Gtk::RESPONSE_DELETE_EVENT, true}),
                         testing::PrintToStringParamName());

// A crashed session moved the party's start and saved nothing: restored, the start is where it
// was moved to, unsaved, and Save writes the game file.
TEST_F(EditorRecoveryTest, AMovedStartIsRestoredAsAnUnsavedChange) {
    ProjectDocument crashed;
    ASSERT_TRUE(crashed.open(project.project_file()).ok);
    ASSERT_TRUE(crashed.set_start(game_file::StartKind::PARTY, 2, 3, 1));
    crashed_store().write(crashed, {});
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Restore
    open();
    EXPECT_TRUE(runner.all_answered());
    const StartPosition party = editor.get_document().get_start(game_file::StartKind::PARTY);
    EXPECT_EQ((std::array{party.map_id, party.x, party.y}), (std::array{2, 3, 1}));
    EXPECT_TRUE(editor.has_unsaved_changes());
    EXPECT_EQ(window.get_title(), "*Quest — Orvendel Editor");
    // The restored start is in this editor's copies, and the crashed session's are gone.
    ASSERT_TRUE(store().read().starts);
    EXPECT_FALSE(crashed_store().has_copies());

    editor.save_changes();
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_FALSE(store().has_copies());
    EXPECT_NE(project.read("data/game.xml").find("<party>\n\t\t<map>2</map>\n\t\t<x_coordinate>3"),
              std::string::npos)
        << project.read("data/game.xml");
}

// Two editors opened in spite of the lock painted different maps and both crashed: the work of
// both comes back in one offer.
TEST_F(EditorRecoveryTest, TheWorkOfEveryCrashedSessionIsOffered) {
    const ProjectLock::Owner self = ProjectLock::current_process();
    for (const auto& [pid, map_id] : {std::pair{999999991, 1}, std::pair{999999992, 2}}) {
        ProjectDocument crashed;
        ASSERT_TRUE(crashed.open(project.project_file()).ok);
        ASSERT_TRUE(crashed.paint(map_id, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 70 + map_id)));
        RecoveryStore(RecoveryStore::default_base_dir(), project.project_file(),
                      {pid, self.host, self.boot_id})
            .write(crashed, {map_id});
    }
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Restore
    open();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(runner.messages().size(), 1u);
    EXPECT_EQ(cell(1, 0, 0), 71);
    EXPECT_EQ(cell(2, 0, 0), 72);
    EXPECT_TRUE(
        RecoveryStore::left_behind(RecoveryStore::default_base_dir(), project.project_file())
            .empty());
}

TEST_F(EditorRecoveryTest, DamagedCopiesAreLeftOutAndSaid) {
    // The tree's copy is named by the index but cannot be read; map 2's is fine.
    ProjectDocument crashed;
    ASSERT_TRUE(crashed.open(project.project_file()).ok);
    ASSERT_TRUE(crashed.paint(2, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 1, 77)));
    ASSERT_TRUE(crashed.move_map(2, 0, 0));
    crashed_store().write(crashed, {2});
    Glib::file_set_contents(crashed_store().dir() + "/maptree.xml", "<maptree><map id=");
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Restore
    runner.then_answer(Gtk::RESPONSE_OK);      // what was left out
    open();
    ASSERT_EQ(runner.messages().size(), 2u);
    EXPECT_EQ(runner.messages()[1],
              "Some kept changes could not be read and were left out: the map tree. They stay "
              "in “" +
                  crashed_store().dir() + "”.");
    EXPECT_EQ(cell(2, 0, 0), 77);
    EXPECT_EQ(tree_rows(editor)[1].id, 1);  // the tree as the project's file has it
    EXPECT_TRUE(crashed_store().has_copies());

    // An index that is no index loses nothing: the copy of map 2 names its map itself.
    runner.then_answer(1);  // Close without Saving
    editor.close_project();
    crashed_store().remove();
    leave_copies_of_a_crashed_session();
    Glib::file_set_contents(crashed_store().index_file(), "not an index");
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Restore
    open();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(runner.messages().size(), 4u);
    EXPECT_EQ(cell(2, 0, 0), 77);
    EXPECT_FALSE(crashed_store().has_copies());
    EXPECT_TRUE(store().has_copies());
}

TEST_F(EditorRecoveryTest, PaintingsAreCopiedAfterAPauseAndCloseRemovesThem) {
    open();
    paint(1, 2, 1);
    clock.advance(2'999);
    EXPECT_FALSE(store().has_copies()) << "written before three quiet seconds";
    clock.advance(1);
    ASSERT_TRUE(store().has_copies());
    EXPECT_EQ(store().read().maps.at(1)->get_lower_layer().at(2, 1), 2);
    // The project's own files are not touched by the copies.
    EXPECT_EQ(project.read("data/maps/map1.xml"),
              XmlWriter::to_text(*TestProject::numbered_map("One").save_data()));

    runner.then_answer(1);  // Save changes before closing? Close without Saving
    editor.close_project();
    EXPECT_FALSE(store().has_copies());
}

// A map without unsaved changes that another program changed is read again at once and shown
// where the view was; the status bar says so.
TEST_F(EditorRecoveryTest, AnotherProgramsChangeOfAMapWithoutChangesIsReadAgainAtOnce) {
    project.write_map(1, TestProject::numbered_map("One", 60, 50));
    open();
    window.show_all();
    editor.on_map_selected(1);
    Gtk::Statusbar& statusbar = window.get_statusbar_tooltip();
    // The editor's own Save is no other program's. The watch tells of the files in the order
    // they changed: once it told of map 2, which another program wrote after the Save, it has
    // told of everything the Save wrote.
    std::vector<std::string> said;
    statusbar.signal_text_pushed().connect(
        [&](guint, const Glib::ustring& text) { said.push_back(text); });
    paint(1, 0, 0);
    editor.save_changes();
    project.write_map(2, TestProject::numbered_map("Two of others"));
    const std::string two_read_again =
        "The map “Two” was changed by another program and has been read again.";
    ASSERT_TRUE(pump_until([&] { return statusbar_text(statusbar) == two_read_again; }))
        << statusbar_text(statusbar);
    EXPECT_EQ(said, (std::vector<std::string>{"The project was saved.", two_read_again}));
    auto* scroll = dynamic_cast<Gtk::ScrolledWindow*>(window.get_map_divider().get_child2());
    ASSERT_TRUE(scroll);
    auto hadjustment = scroll->get_hadjustment(), vadjustment = scroll->get_vadjustment();
    ASSERT_TRUE(pump_until([&] { return hadjustment->get_upper() > 1000; }));
    hadjustment->set_value(700);
    vadjustment->set_value(500);
    dialog_test::pump_events();

    Map other = TestProject::numbered_map("One of others", 60, 50);
    TileGrid lower = other.get_lower_layer();
    lower.at(30, 20) = 77;
    other.set_lower_layer(lower);
    project.write_map(1, other);
    ASSERT_TRUE(pump_until([&] {
        return statusbar_text(statusbar) ==
               "The map “One” was changed by another program and has been read again.";
    })) << statusbar_text(statusbar);
    EXPECT_EQ(cell(1, 30, 20), 77);
    EXPECT_EQ(cell(1, 0, 0), 1);
    EXPECT_EQ(editor.get_current_map_id(), 1);
    EXPECT_EQ(window.drawingarea.get_map_width(), 60);
    EXPECT_EQ(tree_rows(editor)[1].name, "One of others");
    EXPECT_FALSE(editor.has_unsaved_changes());
    dialog_test::pump_events();
    EXPECT_EQ(hadjustment->get_value(), 700);
    EXPECT_EQ(vadjustment->get_value(), 500);
}

// A map with unsaved changes keeps them: Save will ask, and the status bar's Reload reads the
// other version now, after asking.
TEST_F(EditorRecoveryTest, AnotherProgramsChangeOfAChangedMapOffersToReadItAgain) {
    open();
    Gtk::Statusbar& statusbar = window.get_statusbar_tooltip();
    paint(1, 0, 0);
    other_program_writes_map1("One of others");
    const std::string notice =
        "The map “One” was changed by another program. Save asks which version to keep; "
        "Reload reads it again now.";
    ASSERT_TRUE(pump_until([&] { return statusbar_text(statusbar) == notice; }))
        << statusbar_text(statusbar);
    EXPECT_EQ(cell(1, 0, 0), 2);
    Gtk::Button* reload = find_descendant<Gtk::Button>(statusbar);
    ASSERT_TRUE(reload);
    EXPECT_TRUE(reload->get_visible());
    EXPECT_EQ(reload->get_label(), "_Reload");

    runner.then_answer(Gtk::RESPONSE_CANCEL);
    reload->clicked();
    EXPECT_EQ(runner.messages().back(),
              "Read the map “One” again from the file another program wrote?");
    EXPECT_EQ(cell(1, 0, 0), 2);
    EXPECT_TRUE(reload->get_visible());

    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    reload->clicked();
    EXPECT_EQ(cell(1, 0, 0), 1);
    EXPECT_EQ(editor.get_document().map(1)->get_name(), "One of others");
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_FALSE(reload->get_visible());
    EXPECT_NE(statusbar_text(statusbar), notice);
    EXPECT_TRUE(runner.all_answered());
}

// The tree another program wrote no longer holds the shown map: keeping that version lets the
// map go, so the canvas empties and there is nothing left to paint on.
TEST_F(EditorRecoveryTest, KeepingAnotherTreeWithoutTheShownMapEmptiesTheCanvas) {
    open();
    paint(1, 0, 0);
    editor.on_map_selected(2);
    ASSERT_EQ(window.drawingarea.get_map_width(), 4);
    project.write_maptree({{1, "One", 1}});
    runner.then_answer(2);  // Keep Other Version
    editor.save_changes();
    ASSERT_TRUE(runner.all_answered());
    EXPECT_FALSE(editor.get_document().is_loaded(2));
    EXPECT_EQ(editor.get_current_map_id(), 0);
    EXPECT_FALSE(window.drawingarea.is_draw_enabled());
    EXPECT_TRUE(canvas_cells(window.drawingarea, LAYER_TYPE_LOWER).empty());
    EXPECT_FALSE(window.drawingarea.is_tile_selection_enabled());
    EXPECT_FALSE(window.palette.is_tile_selection_enabled());
    EXPECT_FALSE(window.get_undo_button().get_sensitive());
    // Map 1's painting was saved; nothing is unsaved and nothing can be painted.
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(cell(1, 0, 0), 2);
}

struct ConflictCase {
    int response;
    bool unsaved_after;
    std::string map1_name_on_disk;
    std::string map1_name_in_editor;
};

void PrintTo(const ConflictCase& c, std::ostream* out) {
    *out << (c.response == Gtk::RESPONSE_ACCEPT ? "Overwrite"
             : c.response == 2                  ? "KeepOtherVersion"
                                                : "Cancel");
}

class EditorConflictTest : public EditorRecoveryTest,
                           public testing::WithParamInterface<ConflictCase> {};

TEST_P(EditorConflictTest, SaveAsksBeforeReplacingAFileChangedOnDisk) {
    open();
    paint(1, 0, 0);
    paint(2, 0, 0);
    other_program_writes_map1("One of others");
    std::vector<std::string> buttons;
    runner.then([&](Gtk::Dialog& dialog) {
        buttons = button_labels(dialog);
        return GetParam().response;
    });
    editor.save_changes();
    ASSERT_TRUE(runner.all_answered());
    ASSERT_EQ(runner.messages().size(), 1u);
    EXPECT_EQ(runner.messages()[0],
              "The map “One” was changed by another program. Overwrite it, or keep the other "
              "version?");
    EXPECT_EQ(buttons, (std::vector<std::string>{"_Cancel", "_Keep Other Version", "_Overwrite"}));
    EXPECT_EQ(editor.has_unsaved_changes(), GetParam().unsaved_after);
    Map on_disk;
    ASSERT_TRUE(on_disk.load_from_file(project.file("data/maps/map1.xml")));
    EXPECT_EQ(on_disk.get_name(), GetParam().map1_name_on_disk);
    EXPECT_EQ(editor.get_document().map(1)->get_name(), GetParam().map1_name_in_editor);
    // Map 2's painting is never lost: saved, or still unsaved after Cancel.
    EXPECT_EQ(cell(2, 0, 0), 2);
    Map map2;
    ASSERT_TRUE(map2.load_from_file(project.file("data/maps/map2.xml")));
    EXPECT_EQ(map2.get_lower_layer().at(0, 0) == 2, !GetParam().unsaved_after);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EditorConflictTest,
    testing::Values(ConflictCase{Gtk::RESPONSE_ACCEPT, false, "One", "One"},   // Overwrite
                    ConflictCase{2, false, "One of others", "One of others"},  // Keep other
                    ConflictCase{Gtk::RESPONSE_CANCEL, true, "One of others", "One"}),  // Cancel
    testing::PrintToStringParamName());

}  // namespace
