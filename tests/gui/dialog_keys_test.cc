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

// The fields of `dialog` that take the keyboard focus but that a screen reader cannot name: no
// accessible name of their own and no label they are labelled by.
std::vector<std::string> nameless_fields(Gtk::Dialog& dialog) {
    std::vector<std::string> found;
    for (Gtk::Widget* widget : all_of<Gtk::Widget>(dialog)) {
        // The toolkit's own widgets (a file chooser's insides) name themselves; a scrolled
        // window or a notebook passes the focus on to what it holds.
        const std::string type = G_OBJECT_TYPE_NAME(widget->gobj());
        if (!widget->get_can_focus() || !widget->is_visible() || !type.starts_with("gtkmm__") ||
            dynamic_cast<Gtk::Notebook*>(widget) || dynamic_cast<Gtk::ScrolledWindow*>(widget))
            continue;
        AtkObject* accessible = widget->get_accessible()->gobj();
        const char* name = atk_object_get_name(accessible);
        AtkRelationSet* relations = atk_object_ref_relation_set(accessible);
        const bool labelled = atk_relation_set_contains(relations, ATK_RELATION_LABELLED_BY);
        g_object_unref(relations);
        if ((name == nullptr || *name == '\0') && !labelled) found.push_back(type);
    }
    return found;
}

// Each dialog of the editor outside the event layer, made anew.
class EveryDialog {
  public:
    EveryDialog() { map.set_size(20, 15); }

    void for_each(const std::function<void(const char*, Gtk::Dialog&)>& check) {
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
            check(name, *dialog);
        }
    }

  private:
    Map map{"Town"};
    const std::vector<std::string> tilesets = {"town.png"};
    dungeon::Settings settings;
};

// Runs `check` on `dialog` shown, once on each page of each of its notebooks.
std::vector<std::string> on_every_page(Gtk::Dialog& dialog,
                                       const std::function<std::vector<std::string>()>& check) {
    dialog.show();
    pump_events();
    std::vector<std::string> found = check();
    for (Gtk::Notebook* notebook : all_of<Gtk::Notebook>(dialog)) {
        for (int page = 0; page < notebook->get_n_pages(); ++page) {
            notebook->set_current_page(page);
            pump_events();
            for (const std::string& problem : check())
                found.push_back("page " + std::to_string(page) + ": " + problem);
        }
    }
    return found;
}

TEST(DialogKeysTest, EachLetterOfEveryPageReachesOneWidget) {
    EveryDialog().for_each([](const char* name, Gtk::Dialog& dialog) {
        EXPECT_EQ(on_every_page(dialog, [&] { return mnemonic_clashes(dialog); }),
                  std::vector<std::string>{})
            << name;
    });
}

TEST(DialogKeysTest, AScreenReaderCanNameEveryFieldOfEveryPage) {
    EveryDialog().for_each([](const char* name, Gtk::Dialog& dialog) {
        EXPECT_EQ(on_every_page(dialog, [&] { return nameless_fields(dialog); }),
                  std::vector<std::string>{})
            << name;
    });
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
