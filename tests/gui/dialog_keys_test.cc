// The editor's dialogs with the keyboard: on every page each Alt+letter belongs to one label, so
// that it reaches its field or button instead of only moving the focus between several; Tab
// leaves every field.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_command.h"
#include "core/map.h"
#include "dialog_test_util.h"
#include "render/tileset.h"
#include "synthetic_events.h"
#include "ui/curve_create_dialog.h"
#include "ui/database_dialog.h"
#include "ui/dungeon_dialog.h"
#include "ui/event_command_dialog.h"
#include "ui/map_properties_dialog.h"
#include "ui/map_shift_dialog.h"
#include "ui/project_create_dialog.h"

using namespace dialog_test;

namespace {

// The clashes of `dialog` on each page of each of its notebooks, "page N: …".
std::vector<std::string> clashes_on_every_page(Gtk::Dialog& dialog) {
    dialog.show();
    pump_events();
    std::vector<std::string> found = mnemonic_clashes(dialog);
    for (Gtk::Notebook* notebook : all_of<Gtk::Notebook>(dialog)) {
        for (int page = 0; page < notebook->get_n_pages(); ++page) {
            notebook->set_current_page(page);
            pump_events();
            for (const std::string& clash : mnemonic_clashes(dialog))
                found.push_back("page " + std::to_string(page) + ": " + clash);
        }
    }
    return found;
}

TEST(DialogKeysTest, EachLetterOfEveryPageReachesOneWidget) {
    Map map("Town");
    map.set_size(20, 15);
    const std::vector<std::string> tilesets = {"town.png"};
    dungeon::Settings settings;
    const std::pair<const char*, std::function<std::unique_ptr<Gtk::Dialog>()>> dialogs[] = {
        {"Map Properties",
         [&] { return std::make_unique<MapPropertiesDialog>(nullptr, map, tilesets); }},
        {"Map Shift", [] { return std::make_unique<MapShiftDialog>(nullptr); }},
        {"New Project", [] { return std::make_unique<ProjectCreateDialog>(nullptr); }},
        {"Database", [] { return std::make_unique<DatabaseDialog>(nullptr); }},
        {"Generate Dungeon",
         [&] {
             return std::make_unique<DungeonDialog>(nullptr, 20, 15, TileGrid(15, 20),
                                                    std::make_shared<Tileset>(), settings);
         }},
        {"Create curve", [] { return std::make_unique<CurveCreateDialog>(nullptr, 1, 99); }},
    };
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<Gtk::Dialog> dialog = make();
        EXPECT_EQ(clashes_on_every_page(*dialog), std::vector<std::string>{}) << name;
    }
}

TEST(DialogKeysTest, TabLeavesTheMessagesTextForTheNextField) {
    EventDialogSources sources;
    sources.tileset = std::make_shared<Tileset>();
    EventCommandDialog dialog(nullptr, EventCommand::message("Hello"), sources);
    dialog.show();
    pump_events();
    auto* text = dynamic_cast<Gtk::TextView*>(dialog.field("text"));
    ASSERT_TRUE(text);
    text->grab_focus();
    synthetic::key(*text, GDK_KEY_Tab);
    EXPECT_FALSE(text->is_focus());
    EXPECT_EQ(dialog.get_command().text("text"), "Hello");
}

}  // namespace
