/*
 * Drives a real project creation dialog through its own widgets and checks the name, path,
 * compatibility flag and confirmation it reports. Three helpers find the entry, check box and
 * folder chooser in the dialog's content area, and the fixture supplies two empty folders to
 * choose from. The chooser does its work on the main loop, so the tests pump that loop until an
 * expected state arrives, or for a fixed time where none can be awaited.
 */
#include "ui/project_create_dialog.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include "dialog_test_util.h"

namespace {

using namespace dialog_test;

// Relies on the name entry coming first among the entries found, since the chooser can hold an
// entry of its own, its location bar.
Gtk::Entry& name_entry(ProjectCreateDialog& dialog) {
    return *all_of<Gtk::Entry>(*dialog.get_content_area()).at(0);
}

// Matched by the full label, so rewording it in the dialog ends in the exception below.
Gtk::CheckButton& compability_check(ProjectCreateDialog& dialog) {
    for (auto* check : all_of<Gtk::CheckButton>(*dialog.get_content_area())) {
        if (check->get_label() == "only allow Vellumcraft compatible features") return *check;
    }
    throw std::runtime_error("no compatibility check box");
}

Gtk::FileChooserWidget& chooser(ProjectCreateDialog& dialog) {
    return *all_of<Gtk::FileChooserWidget>(*dialog.get_content_area()).at(0);
}

class ProjectCreateDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        gchar* made = g_dir_make_tmp("orv-new-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        base = made;
        g_free(made);
        // A folder enters `dirs` only once made, so TearDown removes just what exists. dirs[0] is
        // "first", dirs[1] "second".
        for (const char* name : {"first", "second"}) {
            std::string dir = Glib::build_filename(base, name);
            ASSERT_EQ(g_mkdir(dir.c_str(), 0700), 0);
            dirs.push_back(dir);
        }
    }
    // g_rmdir removes only empty folders, so the children go before the base.
    void TearDown() override {
        for (const std::string& dir : dirs) g_rmdir(dir.c_str());
        g_rmdir(base.c_str());
    }

    std::string base;
    std::vector<std::string> dirs;
};

TEST_F(ProjectCreateDialogTest, DefaultsAndFixedCompatibilityBox) {
    ProjectCreateDialog dialog(nullptr);
    EXPECT_EQ(dialog.get_title(), "New Project");
    EXPECT_EQ(name_entry(dialog).get_text(), "Orvendel Game");
    EXPECT_EQ(dialog.get_focus(), &name_entry(dialog));
    EXPECT_EQ(dialog.get_project_name(), "Orvendel Game");
    EXPECT_EQ(dialog.get_project_path(), "");
    EXPECT_TRUE(dialog.get_project_compability());
    EXPECT_TRUE(compability_check(dialog).get_active());
    EXPECT_FALSE(compability_check(dialog).get_sensitive());
    EXPECT_TRUE(button_for(dialog, Gtk::RESPONSE_OK)->get_sensitive());
}

TEST_F(ProjectCreateDialogTest, NameFollowsTheEntryAndMayBeEmpty) {
    ProjectCreateDialog dialog(nullptr, "Given Name");
    EXPECT_EQ(dialog.get_project_name(), "Given Name");
    // Characters special in markup must come back as typed, without escaping.
    name_entry(dialog).set_text("My Quest & <Co>");
    EXPECT_EQ(dialog.get_project_name(), "My Quest & <Co>");
    name_entry(dialog).set_text("");
    EXPECT_EQ(dialog.get_project_name(), "");
}

TEST_F(ProjectCreateDialogTest, PathIsTheLastFolderSelected) {
    ProjectCreateDialog dialog(nullptr);
    for (const std::string& dir : dirs) {
        // The second pass selects while dirs[0] is still the path, so the newer choice must
        // replace the older.
        chooser(dialog).select_filename(dir);
        EXPECT_TRUE(pump_until([&] { return dialog.get_project_path() == dir; }))
            << "expected " << dir << ", got " << dialog.get_project_path();
    }
}

TEST_F(ProjectCreateDialogTest, GivenPathIsTheInitialChoice) {
    ProjectCreateDialog dialog(nullptr, {}, false, dirs[1]);
    // Read without pumping: the path must be there before the chooser has loaded anything.
    EXPECT_EQ(dialog.get_project_path(), dirs[1]);
}

TEST_F(ProjectCreateDialogTest, OkTakesTheFolderTheChooserShows) {
    ProjectCreateDialog dialog(nullptr);
    EXPECT_TRUE(pump_until([&] { return chooser(dialog).get_current_folder() != ""; }));
    EXPECT_EQ(chooser(dialog).get_current_folder(), Glib::get_home_dir());
    // The folder typed into the location bar, as Ctrl+L and typing leave it.
    g_signal_emit_by_name(chooser(dialog).gobj(), "location-popup", "");
    // A condition that never holds turns pump_until into a plain wait with the main loop running.
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    Gtk::Entry* location = nullptr;
    for (auto* entry : all_of<Gtk::Entry>(chooser(dialog))) {
        // GTK keeps this entry class private, so it is recognised by its type name.
        if (G_OBJECT_TYPE_NAME(entry->gobj()) == std::string("GtkFileChooserEntry"))
            location = entry;
    }
    ASSERT_NE(location, nullptr);
    // The trailing slash names the folder itself; the path expected below has none.
    location->set_text(dirs[0] + "/");
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    button_for(dialog, Gtk::RESPONSE_OK)->clicked();
    EXPECT_EQ(dialog.get_project_path(), dirs[0]);
}

TEST_F(ProjectCreateDialogTest, TheStartFolderIsNoChoice) {
    ProjectCreateDialog dialog(nullptr);
    EXPECT_TRUE(pump_until([&] { return chooser(dialog).get_current_folder() != ""; }));
    // Gives a late selection time to arrive, so that the empty path is not just read too early.
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(dialog.get_project_path(), "");
    button_for(dialog, Gtk::RESPONSE_OK)->clicked();
    EXPECT_EQ(dialog.get_project_path(), "");

    // Another folder shown with nothing selected is the user's choice.
    chooser(dialog).set_current_folder(dirs[1]);
    EXPECT_TRUE(pump_until([&] { return chooser(dialog).get_current_folder() == dirs[1]; }));
    button_for(dialog, Gtk::RESPONSE_OK)->clicked();
    EXPECT_EQ(dialog.get_project_path(), dirs[1]);
}

TEST_F(ProjectCreateDialogTest, OkStaysOnScreenForAnotherTryOtherAnswersHide) {
    ProjectCreateDialog dialog(nullptr);
    // OK without a folder still confirms; the Cancel that follows must clear that again.
    button_for(dialog, Gtk::RESPONSE_OK)->clicked();
    EXPECT_TRUE(dialog.confirmed());
    EXPECT_TRUE(dialog.get_visible());

    button_for(dialog, Gtk::RESPONSE_CANCEL)->clicked();
    EXPECT_FALSE(dialog.confirmed());
    EXPECT_FALSE(dialog.get_visible());

    ProjectCreateDialog closed(nullptr);
    press_escape(closed);
    EXPECT_FALSE(closed.confirmed());
    EXPECT_FALSE(closed.get_visible());
}

}  // namespace
