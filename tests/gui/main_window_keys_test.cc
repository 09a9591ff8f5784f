/*
 * Presses synthetic keys on a shown main window and checks which editor command, zoom, drawing
 * tool, layer or widget focus results. A recording fake editor stands behind the window: a test
 * clears its call map, presses a key and then compares the counts, or reads the new choice from
 * the window's getters. Project status decides what a key may do, so most tests set it explicitly
 * before pressing. Two helpers read what the user sees instead, the key text beside a menu item
 * and the tooltip of a tool button, starting from the name of the related action.
 */
#include "ui/main_window_keys.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "dialog_test_util.h"
#include "fake_editor_commands.h"
#include "synthetic_events.h"
#include "ui/main_window.h"

namespace {

// Depth first, with a parent item placed before the items of its sub-menu. Children that are not
// menu items are skipped, and the results are appended, so the caller starts with an empty vector.
void collect_menu_items(Gtk::MenuShell& shell, std::vector<Gtk::MenuItem*>& items) {
    for (Gtk::Widget* child : shell.get_children()) {
        auto* item = dynamic_cast<Gtk::MenuItem*>(child);
        if (!item) continue;
        items.push_back(item);
        if (auto* submenu = item->get_submenu()) collect_menu_items(*submenu, items);
    }
}

// The key shown beside the menu item made from `action_name` ("" when none).
std::string menu_accelerator(MainWindow& window, const std::string& action_name) {
    std::vector<Gtk::MenuItem*> items;
    collect_menu_items(window.get_menubar(), items);
    for (auto* item : items) {
        // Menu titles have no related action, so the empty reference has to be ruled out before
        // its name is read.
        auto related = item->get_related_action();
        if (!related || related->get_name() != action_name) continue;
        auto* label = dynamic_cast<Gtk::AccelLabel*>(item->get_child());
        // A marker that no expected key text equals. Returning "" here would let an item without
        // an accelerator label pass as an action without a key.
        if (!label) return "<no accel label>";
        // The label shows the key that its closure is connected to in an accelerator group.
        GClosure* closure = nullptr;
        // g_object_get hands out a reference of its own, which is given back once the lookup below
        // is done.
        g_object_get(label->gobj(), "accel-closure", &closure, nullptr);
        if (!closure) return "";
        // Null when the closure is not connected to an accelerator group. The lookup is then
        // skipped and the item counts as having no key.
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        GtkAccelKey* key =
            group ? gtk_accel_group_find(
                        group,
                        +[](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean {
                            // The search goes by the identity of the closure, so a key that
                            // belongs to another item of the same group cannot be taken for this
                            // one.
                            return candidate == wanted;
                        },
                        closure)
                  : nullptr;
        g_closure_unref(closure);
        if (!key || key->accel_key == 0) return "";
        // GTK builds the text from key and modifiers the way it labels menus, so N with the
        // Control mask comes out as "Ctrl+N".
        return Gtk::AccelGroup::get_label(key->accel_key,
                                          static_cast<Gdk::ModifierType>(key->accel_mods))
            .raw();
    }
    return "<no menu item>";
}

// Finds an item by the name of its related action and returns null when this bar has none, which
// lets a caller try one bar and then the other. Separators drop out because they have no related
// action.
Gtk::ToolItem* tool_item_of(Gtk::Toolbar& toolbar, const std::string& action_name) {
    for (Gtk::Widget* child : toolbar.get_children()) {
        auto* activatable = dynamic_cast<Gtk::Activatable*>(child);
        if (activatable && activatable->get_related_action() &&
            activatable->get_related_action()->get_name() == action_name)
            return dynamic_cast<Gtk::ToolItem*>(child);
    }
    return nullptr;
}

// The window is shown and its pending events are handled before each test, because focus and key
// handling are tested on a window that is on screen. Every test gets a fresh editor and window, so
// status, zoom, tool and layer start from their defaults.
class MainWindowKeysTest : public testing::Test {
  protected:
    void SetUp() override {
        window.show_all();
        dialog_test::pump_events();
    }
    void TearDown() override { window.hide(); }

    void press(guint keyval, guint state = 0) { synthetic::key(window, keyval, state); }
    // Opens the project first and then sets both buttons explicitly, since opening a project does
    // not by itself make them unavailable.
    void open_with_undo_and_redo(bool undo, bool redo) {
        window.set_project_status("open");
        window.set_undo_available(undo);
        window.set_redo_available(redo);
    }

    // Declared before the window, which is constructed with a reference to it: the editor is built
    // first and destroyed last.
    FakeEditorCommands editor;
    MainWindow window{editor};
};

}  // namespace

TEST_F(MainWindowKeysTest, MenuItemsShowTheirAccelerators) {
    // An empty text means that the item exists but shows no key. A missing item would yield "<no
    // menu item>" and fail, so the last three rows also prove that those items are in the menu.
    const std::pair<const char*, const char*> shown[] = {
        {"ActionNew", "Ctrl+N"},  {"ActionOpen", "Ctrl+O"}, {"ActionClose", "Ctrl+W"},
        {"ActionQuit", "Ctrl+Q"}, {"ActionSave", "Ctrl+S"}, {"ActionContent", "F1"},
        {"ActionRevert", ""},     {"ActionAbout", ""},      {"ActionLowerLayer", ""},
    };
    for (auto [action, key] : shown) EXPECT_EQ(menu_accelerator(window, action), key) << action;
}

// Presses each key once without and once with a project. New and Open belong to the closed state,
// Close and Save to the open one, so each key has to work in one round and do nothing in the
// other.
TEST_F(MainWindowKeysTest, AcceleratorsActOnlyWhileTheirActionIsSensitive) {
    struct Case {
        guint keyval;
        const char* command;
        bool needs_project;
    };
    const Case cases[] = {
        {GDK_KEY_n, "create_project", false},
        {GDK_KEY_o, "open_project_from_dialog", false},
        {GDK_KEY_w, "close_project", true},
        {GDK_KEY_s, "save_changes", true},
    };
    for (const Case& c : cases) {
        for (bool open : {false, true}) {
            window.set_project_status(open ? "open" : "closed");
            // Cleared for every press, so the count below can only be 0 or 1 when the key works as
            // it should.
            editor.calls.clear();
            press(c.keyval, GDK_CONTROL_MASK);
            // Ctrl+N has needs_project false, so it acts when open is false; Ctrl+W has it true,
            // so the same closed round expects 0 calls and the open round expects 1.
            const bool acts = open == c.needs_project;
            EXPECT_EQ(editor.count(c.command), acts ? 1 : 0)
                << c.command << (open ? " with a project" : " without one");
        }
    }
    editor.calls.clear();
    // Help needs no modifier. The loop above leaves the project open at this point.
    press(GDK_KEY_F1);
    EXPECT_EQ(editor.count("show_help"), 1);
}

// Quitting can only be observed from inside a running main loop, so the key is pressed from an
// idle callback. `stopped` tells who ended the loop: it turns false only when the test itself had
// to call quit.
TEST_F(MainWindowKeysTest, CtrlQAsksTheEditorBeforeEndingTheMainLoop) {
    editor.allow_quit = false;
    bool stopped = true;
    Glib::signal_idle().connect_once([&] {
        // The second callback is queued after the key has been handled. Had the key ended the
        // loop, run() would return before that callback is reached and `stopped` would stay true.
        press(GDK_KEY_q, GDK_CONTROL_MASK);
        // Still running: the editor refused.
        Glib::signal_idle().connect_once([&] {
            stopped = false;
            Gtk::Main::quit();
        });
    });
    Gtk::Main::run();
    EXPECT_FALSE(stopped);
    EXPECT_EQ(editor.count("confirm_quit"), 1);

    editor.allow_quit = true;
    // Ends the loop after two seconds if the agreed quit does not, so that a failure shows as a
    // false `stopped` and not as a test that hangs.
    auto guard = Glib::signal_timeout().connect(
        [&] {
            stopped = false;
            Gtk::Main::quit();
            return false;
        },
        2000);
    stopped = true;
    Glib::signal_idle().connect_once([&] { press(GDK_KEY_q, GDK_CONTROL_MASK); });
    Gtk::Main::run();
    // The timer is normally still pending here. It refers to a local variable and would quit
    // whichever loop runs next, so it must not outlive this run.
    guard.disconnect();
    EXPECT_TRUE(stopped);
    // The count runs over both halves of the test: one question that was refused and one that was
    // granted.
    EXPECT_EQ(editor.count("confirm_quit"), 2);
}

// The keys obey the sensitivity of the tool buttons as well as the project status. Comparing the
// whole call map also proves that a key runs nothing besides its own command.
TEST_F(MainWindowKeysTest, UndoAndRedoKeysFollowTheButtons) {
    struct Case {
        guint keyval;
        guint state;
        const char* command;
    };
    const Case cases[] = {
        {GDK_KEY_z, GDK_CONTROL_MASK, "on_undo"},
        {GDK_KEY_Z, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "on_redo"},
        {GDK_KEY_y, GDK_CONTROL_MASK, "on_redo"},
    };
    for (const Case& c : cases) {
        for (bool available : {false, true}) {
            open_with_undo_and_redo(available, available);
            editor.calls.clear();
            press(c.keyval, c.state);
            EXPECT_EQ(editor.calls, (available ? std::map<std::string, int>{{c.command, 1}}
                                               : std::map<std::string, int>{}))
                << c.command << " available " << available;
        }
    }
    // Buttons usable, but no project: the actions are not.
    open_with_undo_and_redo(true, true);
    window.set_project_status("closed");
    editor.calls.clear();
    press(GDK_KEY_z, GDK_CONTROL_MASK);
    press(GDK_KEY_y, GDK_CONTROL_MASK);
    EXPECT_TRUE(editor.calls.empty());
}

// The steps form one walk in which each row starts from the zoom the row before it left. Minus at
// 1/8 and plus at 1/1 are pressed once more to show that the ends hold and do not wrap round, and
// 0 returns to 1/1 from 1/4 and from 1/2.
TEST_F(MainWindowKeysTest, ZoomKeysStepThroughTheFourZoomsWhileAProjectIsOpen) {
    press(GDK_KEY_minus, GDK_CONTROL_MASK);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_1) << "no project open";

    window.set_project_status("open");
    struct Case {
        guint keyval;
        guint state;
        Scale after;
    };
    const Case steps[] = {
        {GDK_KEY_minus, GDK_CONTROL_MASK, SCALE_1_2},
        {GDK_KEY_KP_Subtract, GDK_CONTROL_MASK, SCALE_1_4},
        {GDK_KEY_minus, GDK_CONTROL_MASK, SCALE_1_8},
        {GDK_KEY_minus, GDK_CONTROL_MASK, SCALE_1_8},
        {GDK_KEY_plus, GDK_CONTROL_MASK | GDK_SHIFT_MASK, SCALE_1_4},
        {GDK_KEY_equal, GDK_CONTROL_MASK, SCALE_1_2},
        {GDK_KEY_KP_Add, GDK_CONTROL_MASK, SCALE_1_1},
        {GDK_KEY_plus, GDK_CONTROL_MASK, SCALE_1_1},
        {GDK_KEY_minus, GDK_CONTROL_MASK, SCALE_1_2},
        {GDK_KEY_minus, GDK_CONTROL_MASK, SCALE_1_4},
        {GDK_KEY_0, GDK_CONTROL_MASK, SCALE_1_1},
        {GDK_KEY_minus, GDK_CONTROL_MASK, SCALE_1_2},
        {GDK_KEY_KP_0, GDK_CONTROL_MASK, SCALE_1_1},
        // Without Ctrl these are no zoom keys.
        {GDK_KEY_minus, 0, SCALE_1_1},
    };
    int i = 0;
    for (const Case& step : steps) {
        press(step.keyval, step.state);
        EXPECT_EQ(window.get_current_scale(), step.after) << "step " << i;
        ++i;
    }
}

// Both widgets go through the same keys. Each list ends on the default, Pen and the lower layer,
// so the second round starts where the first did and each key press makes a real change.
TEST_F(MainWindowKeysTest, ToolAndLayerKeysActOnlyWhileTheMapOrThePaletteHasTheFocus) {
    window.set_project_status("open");
    const struct {
        guint keyval;
        DrawingTool tool;
    } tools[] = {
        {GDK_KEY_s, DRAWING_TOOL_SELECT}, {GDK_KEY_z, DRAWING_TOOL_ZOOM},
        {GDK_KEY_e, DRAWING_TOOL_ERASER}, {GDK_KEY_r, DRAWING_TOOL_RECTANGLE},
        {GDK_KEY_C, DRAWING_TOOL_CIRCLE}, {GDK_KEY_f, DRAWING_TOOL_FILL},
        {GDK_KEY_p, DRAWING_TOOL_PEN},
    };
    const struct {
        guint keyval;
        LayerType layer;
    } layers[] = {
        {GDK_KEY_2, LAYER_TYPE_UPPER},
        {GDK_KEY_3, LAYER_TYPE_EVENT},
        {GDK_KEY_KP_1, LAYER_TYPE_LOWER},
    };
    for (Gtk::Widget* focus : {static_cast<Gtk::Widget*>(&window.drawingarea),
                               static_cast<Gtk::Widget*>(&window.palette)}) {
        focus->grab_focus();
        // Without the focus the keys below would say nothing about this widget, so the test stops
        // here.
        ASSERT_TRUE(focus->is_focus());
        for (auto t : tools) {
            press(t.keyval);
            EXPECT_EQ(window.get_current_drawing_tool(), t.tool) << gdk_keyval_name(t.keyval);
        }
        for (auto l : layers) {
            press(l.keyval);
            EXPECT_EQ(window.get_current_layer(), l.layer) << gdk_keyval_name(l.keyval);
        }
        // With Ctrl or Alt the letters are other commands.
        press(GDK_KEY_f, GDK_MOD1_MASK);
        // Plain F would have chosen the fill tool, so Pen, left by the last row of the list, shows
        // that Alt+F was not taken for it.
        EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_PEN);
    }

    // The map tree has the focus: its own keys, and letters search its rows.
    window.treeview.grab_focus();
    press(GDK_KEY_f);
    press(GDK_KEY_2);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_PEN);
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_LOWER);

    // No project: the tool and layer actions are insensitive.
    window.set_project_status("closed");
    // The focus is back on the map, where these keys worked before, so only the closed project can
    // be what holds them back.
    window.drawingarea.grab_focus();
    press(GDK_KEY_f);
    press(GDK_KEY_2);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_PEN);
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_LOWER);
}

TEST_F(MainWindowKeysTest, AClickGivesTheMapTheFocus) {
    // The focus starts on a third widget, so finding it on the map or on the palette proves that
    // the click moved it.
    window.treeview.grab_focus();
    synthetic::button(window.drawingarea, GDK_BUTTON_PRESS, 1, 5, 5);
    synthetic::button(window.drawingarea, GDK_BUTTON_RELEASE, 1, 5, 5);
    EXPECT_TRUE(window.drawingarea.is_focus());
    synthetic::button(window.palette, GDK_BUTTON_PRESS, 1, 5, 5);
    synthetic::button(window.palette, GDK_BUTTON_RELEASE, 1, 5, 5);
    EXPECT_TRUE(window.palette.is_focus());
}

// The key letter belongs to the tool button's tooltip alone. The action's own tooltip has to stay
// without it, because the status bar hint of a menu item is taken from there. Save and Undo show
// that buttons without such a letter keep the plain text.
TEST_F(MainWindowKeysTest, ToolButtonsNameTheirKeysAndMenuHintsKeepTheActionTooltips) {
    const std::pair<const char*, const char*> tips[] = {
        {"ActionSelect", "Select a part of the map (S)"},
        {"ActionZoom", "Increase or decrease map zoom (Z)"},
        {"ActionPen", "Draw using a Pen tool (Normal) (P)"},
        {"ActionEraserNormal", "Delete tiles with a Pen tool (Normal) (E)"},
        {"ActionRectangle", "Draw using a Rectangle tool (R)"},
        {"ActionCircle", "Draw using a Circle tool (C)"},
        {"ActionFill", "Fill a selected area (F)"},
        {"ActionLowerLayer", "Edit lower layer (1)"},
        {"ActionUpperLayer", "Edit upper layer (2)"},
        {"ActionEventLayer", "Edit map events (3)"},
        {"ActionSave", "Save all maps changes"},
        {"ActionUndo", "Undo last change"},
    };
    for (auto [name, tip] : tips) {
        // The tools are on the drawing bar and the layers on the main bar, so the second lookup
        // runs only when the first finds nothing.
        Gtk::ToolItem* item = tool_item_of(window.get_toolbar_drawing(), name);
        if (!item) item = tool_item_of(window.get_toolbar_main(), name);
        ASSERT_TRUE(item) << name;
        // A tool item shows its tooltip on the button inside it.
        EXPECT_EQ(item->get_child()->get_tooltip_text(), tip) << name;
    }
    EXPECT_EQ(window.get_actions().get("ActionUpperLayer")->property_tooltip().get_value(),
              "Edit upper layer");
}
