// The Event dialog through its widgets: pages, graphics, trigger and priority, and the command
// list with the command dialog answered by a script.
#include "ui/event_dialog.h"

#include <gtest/gtest.h>

#include <deque>

#include "dialog_test_util.h"
#include "render/tileset.h"
#include "temp_dir.h"
#include "ui/event_command_dialog.h"
#include "ui/event_graphic_picker.h"
#include "ui/event_page_editor.h"
#include "ui/tile_chooser.h"

using namespace dialog_test;

namespace {

class EventDialogTest : public testing::Test, public TempDir {
  protected:
    EventDialogTest() : TempDir("orv-event-dialog-XXXXXX") {
        make_dir("graphics/charsets");
        Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, charset::WIDTH, charset::HEIGHT)
            ->write_to_png(file("graphics/charsets/people.png"));
        sources.tileset = std::make_shared<Tileset>();
        sources.project_path = path() + "/";
        sources.maps = {{1, "Town", 20, 15}, {2, "Inn", 10, 8}};
        sources.map_picture = [](int) {
            return Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 40, 32);
        };
        sources.charsets = {"graphics/charsets/people.png"};
        sources.sounds = {"sound/bell.ogg"};
        // Each command dialog is answered by the next step of the script.
        sources.run_dialog = [this](Gtk::Dialog& dialog) {
            auto& command = dynamic_cast<EventCommandDialog&>(dialog);
            if (script.empty()) return int(Gtk::RESPONSE_CANCEL);
            auto step = std::move(script.front());
            script.pop_front();
            return step(command);
        };
    }

    EventDialogSources sources;
    std::deque<std::function<int(EventCommandDialog&)>> script;
};

TEST_F(EventDialogTest, EveryFieldOfEveryPageReachesTheResult) {
    MapEvent door = MapEvent::make(3, 4, 7);
    EventDialog dialog(nullptr, door, sources, true);
    EXPECT_EQ(dialog.get_title(), "New Event");
    EXPECT_EQ(dialog.get_event(), door);
    dialog.name_entry().set_text("Door");
    EventPageEditor& first = dialog.page(0);
    first.graphic().tile_button().set_active(true);
    first.graphic().tile_chooser().set_tile_id(40);
    first.priority_combo().set_active_id("same");

    // A Teleport: map 2 chosen, its cell bounded by that map's 10 × 8 cells.
    script.push_back([](EventCommandDialog& command) {
        command.kind_combo().set_active_id("teleport");
        dynamic_cast<Gtk::ComboBoxText*>(command.field("map"))->set_active_id("2");
        auto* x = dynamic_cast<Gtk::SpinButton*>(command.field("x"));
        x->set_value(25);
        EXPECT_EQ(x->get_value_as_int(), 9);
        dynamic_cast<Gtk::SpinButton*>(command.field("y"))->set_value(3);
        dynamic_cast<Gtk::ComboBoxText*>(command.field("facing"))->set_active_id("1");
        return int(Gtk::RESPONSE_OK);
    });
    first.add_button().clicked();
    // A message before it: Add puts it after the selected one, so select nothing first.
    first.select(-1);
    script.push_back([](EventCommandDialog& command) {
        dynamic_cast<Gtk::TextView*>(command.field("text"))->get_buffer()->set_text("Knock\nknock");
        return int(Gtk::RESPONSE_OK);
    });
    first.add_button().clicked();
    first.select(1);
    first.up_button().clicked();
    // A cancelled Add changes nothing.
    script.push_back([](EventCommandDialog&) { return int(Gtk::RESPONSE_CANCEL); });
    first.add_button().clicked();

    dialog.new_page_button().clicked();
    ASSERT_EQ(dialog.page_count(), 2);
    EXPECT_EQ(dialog.pages().get_current_page(), 1);
    EventPageEditor& second = dialog.page(1);
    second.condition_check().set_active(true);
    second.condition_switch().set_value(12);
    second.trigger_combo().set_active_id("autorun");
    second.graphic().character_button().set_active(true);
    second.graphic().sheet_combo().set_active(0);
    // Character 5 (second row, second column), facing left, frame 0.
    second.graphic().pick_at(charset::FRAME_WIDTH * 3 + 2, charset::FRAME_HEIGHT * 7 + 2);

    const MapEvent result = dialog.get_event();
    EXPECT_EQ(result.id, 3);
    EXPECT_EQ(result.x, 4);
    EXPECT_EQ(result.name, "Door");
    ASSERT_EQ(result.pages.size(), 2u);
    const EventPage& closed = result.pages[0];
    EXPECT_EQ(closed.graphic.kind, EventGraphic::TILE);
    EXPECT_EQ(closed.graphic.tile, 40);
    EXPECT_EQ(closed.priority, EventPriority::SAME);
    ASSERT_EQ(closed.commands.size(), 2u);
    EXPECT_EQ(closed.commands[0].text("text"), "Knock\nknock");
    EXPECT_EQ(closed.commands[1].kind(), CommandKind::TELEPORT);
    EXPECT_EQ(closed.commands[1].number("map"), 2);
    EXPECT_EQ(closed.commands[1].number("x"), 9);
    EXPECT_EQ(closed.commands[1].number("y"), 3);
    EXPECT_EQ(closed.commands[1].number("facing"), 1);
    const EventPage& open = result.pages[1];
    EXPECT_EQ(open.condition_switch, 12);
    EXPECT_EQ(open.trigger, EventTrigger::AUTORUN);
    EXPECT_EQ(open.graphic.kind, EventGraphic::CHARACTER);
    EXPECT_EQ(open.graphic.sheet, "graphics/charsets/people.png");
    EXPECT_EQ(open.graphic.character, 5);
    EXPECT_EQ(open.graphic.facing, 3);
    EXPECT_EQ(open.graphic.frame, 0);
}

// Character chosen without a sheet (a new project has none yet) shows nothing: it is no graphic,
// not a character of a sheet that Check cannot find.
TEST_F(EventDialogTest, ACharacterWithoutASheetIsNoGraphic) {
    EventDialog dialog(nullptr, MapEvent::make(1, 0, 0), sources, true);
    EventGraphicPicker& graphic = dialog.page(0).graphic();
    graphic.character_button().set_active(true);
    EXPECT_EQ(dialog.get_event().pages[0].graphic.kind, EventGraphic::NONE);
    EXPECT_EQ(graphic.sheet_note().get_text(), "");
    graphic.sheet_combo().get_entry()->set_text("graphics/charsets/people.png");
    EXPECT_EQ(dialog.get_event().pages[0].graphic.kind, EventGraphic::CHARACTER);
    // Where the project has no sheet yet, the dialog says where one comes from.
    sources.charsets.clear();
    EventDialog bare(nullptr, MapEvent::make(1, 0, 0), sources, true);
    EventGraphicPicker& none = bare.page(0).graphic();
    EXPECT_EQ(none.sheet_note().get_text(), "");
    none.character_button().set_active(true);
    EXPECT_EQ(none.sheet_note().get_text(),
              "The project has no character sheets yet: Tools → Material imports them into "
              "graphics/charsets/.");
}

TEST_F(EventDialogTest, PagesAreCopiedAndDeletedButTheFirstStays) {
    MapEvent chest = MapEvent::make(1, 0, 0);
    chest.pages[0].condition_switch = 4;
    EventDialog dialog(nullptr, chest, sources, false);
    EXPECT_EQ(dialog.get_title(), "Event");
    EXPECT_FALSE(dialog.delete_page_button().get_sensitive());
    dialog.copy_page_button().clicked();
    ASSERT_EQ(dialog.page_count(), 2);
    EXPECT_EQ(dialog.get_event().pages[1], chest.pages[0]);
    EXPECT_TRUE(dialog.delete_page_button().get_sensitive());
    EXPECT_EQ(dialog.pages().get_tab_label_text(*dialog.pages().get_nth_page(1)), "Page 2");
    dialog.delete_page_button().clicked();
    EXPECT_EQ(dialog.page_count(), 1);
    EXPECT_FALSE(dialog.delete_page_button().get_sensitive());
    dialog.delete_page_button().clicked();
    EXPECT_EQ(dialog.get_event(), chest);
}

// A chest with many pages still fits the screen: the tabs scroll instead of widening the dialog.
TEST_F(EventDialogTest, ManyPagesDoNotWidenTheDialog) {
    const auto width = [this](int pages) {
        MapEvent chest = MapEvent::make(1, 0, 0);
        chest.pages.resize(static_cast<size_t>(pages));
        EventDialog dialog(nullptr, chest, sources, false);
        int minimum = 0, natural = 0;
        dialog.get_preferred_width(minimum, natural);
        return natural;
    };
    EXPECT_EQ(width(40), width(1));
}

// Closing the dialog on a later page of several says nothing on standard error.
TEST_F(EventDialogTest, ClosingWithSeveralPagesWarnsAboutNothing) {
    int criticals = 0;
    const guint handler = g_log_set_handler(
        "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
            ++*static_cast<int*>(count);
        },
        &criticals);
    {
        MapEvent chest = MapEvent::make(1, 0, 0);
        chest.pages.resize(3);
        EventDialog dialog(nullptr, chest, sources, false);
        dialog.pages().set_current_page(1);
    }
    g_log_remove_handler("Gtk", handler);
    EXPECT_EQ(criticals, 0);
}

// On a screen too low for the whole dialog (1366 × 768), its pages scroll so that OK and Cancel
// stay on the screen; a page added later scrolls as well.
TEST_F(EventDialogTest, OnALowScreenThePagesScrollAndTheButtonsStayOnIt) {
    EventDialog dialog(nullptr, MapEvent::make(1, 0, 0), sources, true);
    const auto height = [&dialog] {
        int minimum = 0, natural = 0;
        dialog.get_preferred_height(minimum, natural);
        return natural;
    };
    const int full = height();
    ASSERT_GT(full, 600);
    dialog.fit_height(600);
    EXPECT_LE(height(), 600);
    EXPECT_GT(height(), 400);
    dialog.new_page_button().clicked();
    EXPECT_LE(height(), 600);
    // Where there is room, nothing scrolls.
    dialog.fit_height(2000);
    EXPECT_EQ(height(), full);
}

TEST_F(EventDialogTest, CommandsAreEditedRemovedAndReordered) {
    MapEvent sign = MapEvent::make(2, 1, 1);
    for (int tenths : {1, 2, 3}) {
        EventCommand wait(CommandKind::WAIT);
        wait.set_number("tenths", tenths);
        sign.pages[0].commands.push_back(wait);
    }
    EventDialog dialog(nullptr, sign, sources, false);
    EventPageEditor& page = dialog.page(0);
    EXPECT_FALSE(page.edit_button().get_sensitive());
    page.select(2);
    EXPECT_FALSE(page.down_button().get_sensitive());
    page.up_button().clicked();
    page.select(0);
    page.remove_button().clicked();
    EXPECT_EQ(page.selected(), 0);
    script.push_back([](EventCommandDialog& command) {
        EXPECT_EQ(command.get_title(), "Wait");
        command.kind_combo().set_active_id("set_switch");
        dynamic_cast<Gtk::SpinButton*>(command.field("switch"))->set_value(7000);
        dynamic_cast<Gtk::CheckButton*>(command.field("on"))->set_active(false);
        return int(Gtk::RESPONSE_OK);
    });
    page.edit_button().clicked();
    const MapEvent result = dialog.get_event();
    const auto& commands = result.pages[0].commands;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind(), CommandKind::SET_SWITCH);
    EXPECT_EQ(commands[0].number("switch"), MAX_SWITCH);
    EXPECT_EQ(commands[0].number("on"), 0);
    EXPECT_EQ(commands[1].number("tenths"), 2);
}

// A command made Teleport goes to a map the project has, not to a missing map 1.
TEST_F(EventDialogTest, ANewTeleportGoesToAMapOfTheProject) {
    sources.maps = {{4, "Cave", 12, 9}, {2, "Inn", 10, 8}};
    EventCommandDialog dialog(nullptr, EventCommand(CommandKind::SHOW_MESSAGE), sources);
    dialog.kind_combo().set_active_id("teleport");
    EXPECT_EQ(dialog.get_command().number("map"), 4);
}

TEST_F(EventDialogTest, ATeleportToAMissingMapKeepsItUntilAnotherIsChosen) {
    EventCommand teleport(CommandKind::TELEPORT);
    teleport.set_number("map", 9);
    teleport.set_number("x", 30);
    EventCommandDialog dialog(nullptr, teleport, sources);
    EXPECT_EQ(dialog.get_command(), teleport);
    // A click on the small picture of map 1 (20 × 15 cells at 8 pixels a cell) picks a cell.
    dynamic_cast<Gtk::ComboBoxText*>(dialog.field("map"))->set_active_id("1");
    GdkEventButton press{};
    press.type = GDK_BUTTON_PRESS;
    press.button = 1;
    press.x = 8 * 5 + 3;
    press.y = 8 * 2 + 3;
    std::vector<Gtk::DrawingArea*> areas = all_of<Gtk::DrawingArea>(*dialog.get_content_area());
    ASSERT_EQ(areas.size(), 1u);
    gboolean handled = FALSE;
    g_signal_emit_by_name(areas[0]->gobj(), "button-press-event", &press, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(dialog.get_command().number("x"), 5);
    EXPECT_EQ(dialog.get_command().number("y"), 2);
    // Beside the picture, where the area is wider than the map, a click picks nothing.
    press.x = 8 * 20 + 30;
    handled = FALSE;
    g_signal_emit_by_name(areas[0]->gobj(), "button-press-event", &press, &handled);
    EXPECT_EQ(dialog.get_command().number("x"), 5);
}

}  // namespace

namespace {

// Each Alt+letter of the Event dialog and of every command's dialog reaches one field or button.
TEST_F(EventDialogTest, EveryMnemonicIsOneWidgets) {
    EventDialog dialog(nullptr, MapEvent::make(3, 4, 7), sources, true);
    dialog.show();
    pump_events();
    EXPECT_EQ(mnemonic_clashes(dialog), std::vector<std::string>{});
    for (const CommandKindInfo& kind : command_kinds()) {
        EventCommandDialog command(nullptr, EventCommand(kind.kind), sources);
        command.show();
        pump_events();
        EXPECT_EQ(mnemonic_clashes(command), std::vector<std::string>{}) << kind.label;
    }
}

// The text field of a file's chooser (a character sheet, a sound) says what it is for: the
// keyboard's focus goes into it, not to the chooser around it.
TEST_F(EventDialogTest, AScreenReaderNamesTheFileFields) {
    const auto entry_names = [](Gtk::Widget& root) {
        std::vector<std::string> names;
        for (Gtk::ComboBox* combo : all_of<Gtk::ComboBox>(root))
            if (combo->get_has_entry())
                names.push_back(combo->get_entry()->get_accessible()->get_name());
        return names;
    };
    EventDialog dialog(nullptr, MapEvent::make(3, 4, 7), sources, true);
    EXPECT_EQ(entry_names(dialog), std::vector<std::string>{"Character sheet"});
    EventCommandDialog sound(nullptr, EventCommand(CommandKind::PLAY_SOUND), sources);
    EXPECT_EQ(entry_names(sound), std::vector<std::string>{"Sound"});
}

}  // namespace
