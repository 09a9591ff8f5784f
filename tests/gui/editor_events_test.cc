// The event layer through the Editor: the canvas's gestures, its menu and keys reach the
// document as one undo step each, the Event dialog's OK puts its event into the map, and the
// canvas draws events and start flags over the layers; the spare status bar names the event
// under the pointer.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "app/editor.h"
#include "editor_canvas_fixture.h"
#include "editor_test_support.h"
#include "tile_widgets_fixture.h"
#include "ui/event_dialog.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/map_shift_dialog.h"

namespace {

using tile_widgets_test::key;
using tile_widgets_test::motion;
using tile_widgets_test::press;
using tile_widgets_test::release;
using tile_widgets_test::send_button;

class EditorEventsTest : public EditorCanvasTest {
  protected:
    void SetUp() override {
        EditorCanvasTest::SetUp();
        if (HasFatalFailure()) return;
        window.set_current_layer(LAYER_TYPE_EVENT);
        dialog_test::pump_events();
    }
    void click(Point cell, unsigned button = 1) {
        motion(canvas(), at(cell.x), at(cell.y));
        press(canvas(), at(cell.x), at(cell.y), button);
        release(canvas(), at(cell.x), at(cell.y), button);
    }
    void double_click(Point cell) {
        click(cell);
        send_button(canvas(), GDK_2BUTTON_PRESS, at(cell.x), at(cell.y));
        release(canvas(), at(cell.x), at(cell.y));
    }
    // Answers the next Event dialog: renames the event, OK.
    void answer_event_dialog(const std::string& name) {
        runner.then([name](Gtk::Dialog& dialog) {
            auto& events = dynamic_cast<EventDialog&>(dialog);
            events.name_entry().set_text(name);
            return int(Gtk::RESPONSE_OK);
        });
    }
    const std::vector<MapEvent>& events(int map_id = 1) {
        return editor.get_document().map(map_id)->get_events();
    }
};

TEST_F(EditorEventsTest, ADoubleClickMakesAndOpensEventsWhateverTheTool) {
    for (DrawingTool tool : {DRAWING_TOOL_PEN, DRAWING_TOOL_SELECT}) {
        window.set_current_drawing_tool(tool);
        answer_event_dialog(tool == DRAWING_TOOL_PEN ? "Door" : "Sign");
        double_click({tool == DRAWING_TOOL_PEN ? 2 : 4, 3});
    }
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(runner.shown()[0].title, "New Event");
    EXPECT_EQ(events()[0].name, "Door");
    EXPECT_EQ(events()[0].x, 2);
    EXPECT_EQ(events()[1].id, 2);
    // The existing event opens as it is; Cancel changes nothing.
    runner.then([](Gtk::Dialog& dialog) {
        EXPECT_EQ(dialog.get_title(), "Event");
        EXPECT_EQ(dynamic_cast<EventDialog&>(dialog).name_entry().get_text(), "Door");
        return int(Gtk::RESPONSE_CANCEL);
    });
    double_click({2, 3});
    answer_event_dialog("Front Door");
    double_click({2, 3});
    EXPECT_EQ(events()[0].name, "Front Door");
    EXPECT_TRUE(editor.has_unsaved_changes());
    // Three steps: two new events and one edit.
    ProjectDocument& document = editor.get_document();
    ASSERT_TRUE(document.undo(1));
    EXPECT_EQ(events()[0].name, "Door");
    ASSERT_TRUE(document.undo(1));
    ASSERT_TRUE(document.undo(1));
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(document.can_undo(1));
}

// While the Event dialog is open the map can be read again (another program wrote its file):
// where its OK cannot be kept, the editor says so instead of dropping it without a word.
TEST_F(EditorEventsTest, AnEventTheMapNoLongerTakesIsNotDroppedSilently) {
    ProjectDocument& document = editor.get_document();
    runner.then([&](Gtk::Dialog& dialog) {
        dynamic_cast<EventDialog&>(dialog).name_entry().set_text("Door");
        MapEvent theirs = MapEvent::make(document.new_event_id(1), 2, 3);
        theirs.name = "Theirs";
        EXPECT_TRUE(document.add_event(1, theirs));
        return int(Gtk::RESPONSE_OK);
    });
    runner.then_answer(Gtk::RESPONSE_OK);
    double_click({2, 3});
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].name, "Theirs");
    ASSERT_EQ(runner.messages().size(), 1u);
    EXPECT_EQ(runner.messages()[0],
              "The event “Door” could not be kept: its map changed while the Event dialog was "
              "open (another program wrote the map's file).");
}

TEST_F(EditorEventsTest, DragMovesAndKeysCopyPasteAndDelete) {
    ProjectDocument& document = editor.get_document();
    MapEvent sign = MapEvent::make(1, 1, 1);
    sign.name = "Sign";
    ASSERT_TRUE(document.add_event(1, sign));
    motion(canvas(), at(1), at(1));
    press(canvas(), at(1), at(1));
    motion(canvas(), at(3), at(2), true);
    release(canvas(), at(3), at(2));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].x, 3);
    EXPECT_EQ(events()[0].y, 2);
    EXPECT_EQ(editor.get_session().events().selected(), 1);

    // Ctrl+C, then Ctrl+V at the cell under the pointer, with a new id.
    EXPECT_TRUE(key(canvas(), GDK_KEY_c, GDK_CONTROL_MASK));
    motion(canvas(), at(0), at(4));
    EXPECT_TRUE(key(canvas(), GDK_KEY_v, GDK_CONTROL_MASK));
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[1].id, 2);
    EXPECT_EQ(events()[1].name, "Sign");
    EXPECT_EQ(events()[1].x, 0);
    EXPECT_EQ(events()[1].y, 4);
    // Delete removes the selected one (the pasted copy); Ctrl+X cuts the other.
    EXPECT_TRUE(key(canvas(), GDK_KEY_Delete));
    click({3, 2});
    EXPECT_TRUE(key(canvas(), GDK_KEY_x, GDK_CONTROL_MASK));
    EXPECT_TRUE(events().empty());
    // Paste, Delete, Cut, Paste… each one step back: the sign at (3, 2), then at (1, 1).
    ASSERT_TRUE(document.undo(1));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].x, 3);
    ASSERT_TRUE(document.undo(1));
    ASSERT_TRUE(document.undo(1));
    ASSERT_TRUE(document.undo(1));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0], sign);
    ASSERT_TRUE(document.redo(1));
    EXPECT_EQ(events()[0].x, 3);
    // Escape ends a drag where it is, and then clears the selection.
    motion(canvas(), at(3), at(2));
    press(canvas(), at(3), at(2));
    motion(canvas(), at(5), at(4), true);
    EXPECT_TRUE(key(canvas(), GDK_KEY_Escape));
    release(canvas(), at(5), at(4));
    EXPECT_EQ(events()[0].x, 3);
    EXPECT_EQ(editor.get_session().events().selected(), 1);
    EXPECT_TRUE(key(canvas(), GDK_KEY_Escape));
    EXPECT_EQ(editor.get_session().events().selected(), 0);
}

TEST_F(EditorEventsTest, TheMenuOfTheRightButtonActsAtTheCellClicked) {
    ProjectDocument& document = editor.get_document();
    EventLayerInput& input = canvas().get_event_input();
    const auto items = [&input] {
        std::vector<std::pair<std::string, bool>> found;
        for (Gtk::Widget* child : input.get_menu().get_children())
            if (auto* item = dynamic_cast<Gtk::MenuItem*>(child);
                item && !item->get_label().empty())
                found.push_back({item->get_label(), item->get_sensitive()});
        return found;
    };
    const auto activate = [&input](const std::string& label) {
        for (Gtk::Widget* child : input.get_menu().get_children())
            if (auto* item = dynamic_cast<Gtk::MenuItem*>(child);
                item && item->get_label() == label)
                item->activate();
    };
    input.prepare_menu({2, 2});
    EXPECT_EQ(items(), (std::vector<std::pair<std::string, bool>>{{"_New Event…", true},
                                                                  {"_Edit Event…", false},
                                                                  {"Cu_t", false},
                                                                  {"_Copy", false},
                                                                  {"_Paste", false},
                                                                  {"_Delete", false},
                                                                  {"Set _Start Position", true}}));
    answer_event_dialog("Well");
    activate("_New Event…");
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].x, 2);
    editor.get_session().events().select(1);
    input.prepare_menu({0, 0});
    activate("_Copy");
    input.prepare_menu({4, 4});
    EXPECT_TRUE(items()[4].second);
    activate("_Paste");
    EXPECT_EQ(events().size(), 2u);
    // Set Start Position › Boat at the cell clicked.
    input.prepare_menu({5, 1});
    for (Gtk::Widget* child : input.get_start_menu().get_children())
        if (auto* item = dynamic_cast<Gtk::MenuItem*>(child); item && item->get_label() == "Boat")
            item->activate();
    EXPECT_EQ(document.get_start(game_file::StartKind::BOAT).map_id, 1);
    EXPECT_EQ(document.get_start(game_file::StartKind::BOAT).x, 5);
    editor.save_changes();
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_NE(project.read("data/game.xml").find("<boat>\n\t\t<map>1</map>\n\t\t<x_coordinate>5"),
              std::string::npos)
        << project.read("data/game.xml");
}

TEST_F(EditorEventsTest, EventsAndStartFlagsAreDrawnAndNamedInTheStatusBar) {
    ProjectDocument& document = editor.get_document();
    const auto before = tile_widgets_test::snapshot(canvas());
    MapEvent door = MapEvent::make(3, 1, 2);
    door.name = "Door";
    ASSERT_TRUE(document.add_event(1, door));
    ASSERT_TRUE(document.set_start(game_file::StartKind::PARTY, 1, 4, 0));
    const auto after = tile_widgets_test::snapshot(canvas());
    const int size = canvas().get_tile_size();
    // The marker's white frame inside the event's cell, the flag in the start cell; the cells
    // between them as before.
    EXPECT_NE(tile_widgets_test::pixel(after, 1 * size + 2, 2 * size + size / 2),
              tile_widgets_test::pixel(before, 1 * size + 2, 2 * size + size / 2));
    EXPECT_NE(tile_widgets_test::pixel(after, 4 * size + size / 2, size / 4),
              tile_widgets_test::pixel(before, 4 * size + size / 2, size / 4));
    EXPECT_EQ(tile_widgets_test::pixel(after, 2 * size + size / 2, size + size / 2),
              tile_widgets_test::pixel(before, 2 * size + size / 2, size + size / 2));
    motion(canvas(), at(1), at(2));
    EXPECT_EQ(window.get_pointer_status().text_at(at(1), at(2)), "x 1, y 2 · Door (event 3)");
    EXPECT_EQ(window.get_pointer_status().text_at(at(2), at(2)), "x 2, y 2");
}

// Moving an event, and undoing the move, asks the canvas to redraw its two cells (each with
// the frame's pixel around it, as far as the canvas shows them) and nothing else.
TEST_F(EditorEventsTest, AMoveAndItsUndoRedrawOnlyTheTwoCells) {
    ProjectDocument& document = editor.get_document();
    ASSERT_TRUE(document.add_event(1, MapEvent::make(1, 1, 1)));
    const int size = canvas().get_tile_size();
    cairo_region_t* expected = cairo_region_create();
    for (Point cell : {Point{1, 1}, Point{3, 2}}) {
        const cairo_rectangle_int_t box{cell.x * size - 1, cell.y * size - 1, size + 2, size + 2};
        cairo_region_union_rectangle(expected, &box);
    }
    const cairo_rectangle_int_t shown{0, 0, canvas().get_allocated_width(),
                                      canvas().get_allocated_height()};
    cairo_region_intersect_rectangle(expected, &shown);
    const auto expect_redrawn = [&](const char* what) {
        cairo_region_t* pending = gdk_window_get_update_area(canvas().get_window()->gobj());
        ASSERT_NE(pending, nullptr) << what;
        EXPECT_TRUE(cairo_region_equal(pending, expected)) << what;
        cairo_region_destroy(pending);
    };
    tile_widgets_test::snapshot(canvas());
    tile_widgets_test::pending_redraw(canvas());
    ASSERT_TRUE(document.move_event(1, 1, 3, 2));
    expect_redrawn("the move");
    ASSERT_TRUE(document.undo(1));
    expect_redrawn("its undo");
    cairo_region_destroy(expected);
}

TEST_F(EditorEventsTest, AShiftThatWouldDropAnEventAsksFirst) {
    ProjectDocument& document = editor.get_document();
    MapEvent well = MapEvent::make(1, 5, 1);  // in the last column of the 6 × 5 map
    well.name = "Well";
    ASSERT_TRUE(document.add_event(1, well));
    // Cancel on the question goes back to the dialog, which still says Right: OK there asks
    // again.
    runner.then([](Gtk::Dialog& dialog) {
        dynamic_cast<MapShiftDialog&>(dialog).updateDirection(DIRECTION_RIGHT);
        return int(Gtk::RESPONSE_OK);
    });
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    runner.then_answer(Gtk::RESPONSE_OK);
    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    editor.on_map_shift(1);
    EXPECT_TRUE(runner.all_answered());
    const std::vector<std::string> asked = runner.messages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("and the event “Well” will be cut off the map “One”"),
              std::string::npos)
        << asked[0];
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(editor.get_map()->get_lower_layer().at(1, 0), 1) << "the tiles moved right";
}

// The party's start is not dropped with the column it stands in, but the question names it and
// says where it goes; Cancel leaves it where it was, OK moves it to the map's last column.
TEST_F(EditorEventsTest, AShiftThatWouldPushTheStartOffNamesIt) {
    ProjectDocument& document = editor.get_document();
    ASSERT_TRUE(document.set_start(game_file::StartKind::PARTY, 1, 4, 1));  // on the 6 × 5 map
    ASSERT_TRUE(document.save().ok);
    const auto shift_right_by_two = [](Gtk::Dialog& dialog) {
        dynamic_cast<MapShiftDialog&>(dialog).updateDirection(DIRECTION_RIGHT);
        find_descendant<Gtk::SpinButton>(dialog)->set_value(2);
        return int(Gtk::RESPONSE_OK);
    };
    std::string secondary;
    const auto answer = [&secondary](int response) {
        return [&secondary, response](Gtk::Dialog& dialog) {
            secondary =
                dynamic_cast<Gtk::MessageDialog&>(dialog).property_secondary_text().get_value();
            return response;
        };
    };
    runner.then(shift_right_by_two);
    runner.then(answer(Gtk::RESPONSE_CANCEL));
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    editor.on_map_shift(1);
    EXPECT_TRUE(runner.all_answered());
    ASSERT_EQ(runner.messages().size(), 1u);
    EXPECT_NE(runner.messages()[0].find("and the party's start will be cut off the map “One”."),
              std::string::npos)
        << runner.messages()[0];
    EXPECT_NE(secondary.find("The party's start goes to the nearest cell left on the map."),
              std::string::npos)
        << secondary;
    EXPECT_EQ(document.get_start(game_file::StartKind::PARTY).x, 4);
    EXPECT_FALSE(editor.has_unsaved_changes());

    runner.then(shift_right_by_two);
    runner.then(answer(Gtk::RESPONSE_ACCEPT));
    editor.on_map_shift(1);
    EXPECT_TRUE(runner.all_answered());
    EXPECT_EQ(document.get_start(game_file::StartKind::PARTY).x, 5);
    EXPECT_TRUE(document.is_game_changed());
}

}  // namespace
