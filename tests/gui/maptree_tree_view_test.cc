/*
 * Drives the map tree view with synthetic key and button events and checks the ids its signals
 * carry, the menus it opens and the state of their items. Each test begins with fill_test_tree's
 * rows expanded in a shown window, and the fixture logs the signals in one vector apiece. No menu
 * pops up: the view under test notes which one it would show, and items are found by label and
 * activated directly. The id is 0 for the project row and -1 when nothing is selected.
 */
#include "ui/maptree_tree_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialog_test_util.h"
#include "maptree_test_tree.h"

using testing::ElementsAre;

namespace {

// The list belongs to GTK and must not be freed, unlike the closure list in shown_accelerator.
std::vector<Gtk::Menu*> attached_menus(Gtk::Widget& widget) {
    std::vector<Gtk::Menu*> menus;
    for (GList* l = gtk_menu_get_for_attach_widget(widget.gobj()); l; l = l->next) {
        menus.push_back(Glib::wrap(GTK_MENU(l->data)));
    }
    return menus;
}

// The accelerator shown beside a menu item: (0, 0) for none.
std::pair<guint, Gdk::ModifierType> shown_accelerator(Gtk::MenuItem& item) {
    std::pair<guint, Gdk::ModifierType> shown{0, Gdk::ModifierType(0)};
    GList* closures = gtk_widget_list_accel_closures(GTK_WIDGET(item.gobj()));
    for (GList* l = closures; l; l = l->next) {
        auto* closure = static_cast<GClosure*>(l->data);
        // The search calls the lambda for the entries of the group and stops at the first that
        // returns true, here the one holding this very closure.
        GtkAccelKey* key = gtk_accel_group_find(
            gtk_accel_group_from_accel_closure(closure),
            [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean {
                return found == wanted;
            },
            closure);
        // An accelerator without the visible flag may work but is not drawn beside the item, so it
        // does not count as shown.
        if (key && (key->accel_flags & GTK_ACCEL_VISIBLE)) {
            shown = {key->accel_key, Gdk::ModifierType(key->accel_mods)};
        }
    }
    // Only the list itself is the caller's to free; the closures stay with the widget.
    g_list_free(closures);
    return shown;
}

// Records the menus it is asked to pop up instead of showing them: a menu needs a pointer grab,
// which tests sharing one X server would take from each other.
class RecordingTreeView : public MaptreeTreeView {
  public:
    // The first label is enough to tell the menus apart: "Map Properties" is the menu of a map,
    // "New Map" that of the project row.
    std::vector<Glib::ustring> shown_menus;  // by the label of their first item

  protected:
    void show_menu(MapTreeMenu& menu, const GdkEvent*) override {
        shown_menus.push_back(
            dynamic_cast<Gtk::MenuItem*>(menu.get_children().front())->get_label());
    }
};

class MaptreeTreeViewTest : public testing::Test {
  protected:
    void SetUp() override {
        fill_test_tree(view.get_store());
        // Rows under a collapsed parent have no place on screen, so nested paths could not be
        // clicked.
        view.expand_all();
        window.set_default_size(300, 400);
        window.add(view);
        window.show_all();
        // Showing and sizing the window is finished by events, which are handled here before the
        // tests ask for cell positions.
        dialog_test::pump_events();
        view.grab_focus();
        // The logs are connected last, so ids announced while the view is filled, shown and
        // focused stay out of them and tests see only what they cause.
        for (auto [signal, log] : {std::pair{&view.signal_map_selected(), &selected},
                                   {&view.signal_map_new(), &created},
                                   {&view.signal_map_delete(), &deleted},
                                   {&view.signal_map_properties(), &properties},
                                   {&view.signal_map_dungeon(), &dungeons},
                                   {&view.signal_map_copy(), &copied},
                                   {&view.signal_map_paste(), &pasted},
                                   {&view.signal_map_shift(), &shifted}}) {
            // The capture copies the pointer under its own name because a C++17 lambda cannot
            // capture a structured binding directly.
            signal->connect([log = log](int id) { log->push_back(id); });
        }
    }

    // Moving the cursor also selects the row, so the view's selection handling runs as for a user.
    void select(const char* path) { view.set_cursor(Gtk::TreeModel::Path(path)); }

    // Delivers a key press to the window as the X server would, the view having the focus.
    void press_key(guint keyval, guint state = 0) {
        GdkKeymapKey* keys = nullptr;
        gint n_keys = 0;
        // The key's hardware code and group are looked up because GTK matches its key bindings by
        // them and not by the keyval alone. The first key that gives the keyval is used; a keymap
        // without one fails the test.
        ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display()), keyval,
                                                      &keys, &n_keys));
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // Freeing the event drops a reference to its window, so one has to be taken here.
        event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.hardware_keycode = keys[0].keycode;
        event->key.group = keys[0].group;
        event->key.time = GDK_CURRENT_TIME;
        // GTK expects an event to name its device and warns about one that does not.
        gdk_event_set_device(event, gdk_seat_get_keyboard(seat()));
        g_free(keys);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    // A right button press at (x, y) in the view's row area, in pixels.
    void right_click(int x, int y) {
        GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
        // Rows are drawn in the bin window, and get_cell_area gives positions in the same
        // coordinates, so right_click_row can pass them on unchanged. The reference taken is
        // released with the event.
        event->button.window = GDK_WINDOW(g_object_ref(view.get_bin_window()->gobj()));
        event->button.button = 3;
        event->button.x = x;
        event->button.y = y;
        event->button.time = GDK_CURRENT_TIME;
        gdk_event_set_device(event, gdk_seat_get_pointer(seat()));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    static GdkDisplay* display() { return gdk_display_get_default(); }
    static GdkSeat* seat() { return gdk_display_get_default_seat(display()); }

    void right_click_row(const char* path) {
        Gdk::Rectangle cell;
        view.get_cell_area(Gtk::TreeModel::Path(path), *view.get_column(1), cell);
        // Five pixels in from the cell's left edge and halfway down: a cell at y 40 with height 20
        // is clicked at y 50.
        right_click(cell.get_x() + 5, cell.get_y() + cell.get_height() / 2);
    }

    // The attached menu whose first item has this label.
    Gtk::Menu& menu_starting_with(const Glib::ustring& label) {
        // Both menus contain a "New Map" item, so only the first item is compared; searching all
        // items could return the wrong menu.
        for (Gtk::Menu* menu : attached_menus(view)) {
            auto* first = dynamic_cast<Gtk::MenuItem*>(menu->get_children().front());
            if (first->get_label() == label) return *menu;
        }
        // Throwing makes the test fail with the label in the message, where a null result would
        // crash it.
        throw std::runtime_error("no menu starting with " + label);
    }
    Gtk::Menu& root_menu() { return menu_starting_with("New Map"); }
    Gtk::Menu& map_menu() { return menu_starting_with("Map Properties"); }

    static Gtk::MenuItem& item(Gtk::Menu& menu, const Glib::ustring& label) {
        for (Gtk::Widget* child : menu.get_children()) {
            auto* menu_item = dynamic_cast<Gtk::MenuItem*>(child);
            if (menu_item && menu_item->get_label() == label) return *menu_item;
        }
        throw std::runtime_error("no item " + label);
    }

    Gtk::Window window;
    RecordingTreeView view;
    std::vector<int> selected, created, deleted, properties, dungeons, copied, pasted, shifted;
};

TEST_F(MaptreeTreeViewTest, ShowsTheMapColumnOnlyAndIsNamedForAssistiveTools) {
    EXPECT_FALSE(view.get_column(0)->get_visible());
    EXPECT_EQ(view.get_column(1)->get_title(), "Map");
    EXPECT_FALSE(view.get_headers_visible());
    // A reorderable view acts as drag source and target itself and passes the moves to the store's
    // drag methods.
    EXPECT_TRUE(view.get_reorderable());
    EXPECT_EQ(view.get_accessible()->get_name(), "Maps");
}

TEST_F(MaptreeTreeViewTest, SelectingARowAnnouncesItsId) {
    EXPECT_EQ(view.get_selected_map_id(), 0);
    select("0:0:0");
    select("0");
    EXPECT_THAT(selected, ElementsAre(2, 0));
    view.get_selection()->unselect_all();
    // With nothing selected the id turns to -1, but that is not announced: the log keeps its two
    // entries.
    view.on_change();
    EXPECT_EQ(view.get_selected_map_id(), -1);
    EXPECT_THAT(selected, ElementsAre(2, 0));
}

TEST_F(MaptreeTreeViewTest, KeysOnAMapRow) {
    select("0:1");
    press_key(GDK_KEY_Delete);
    press_key(GDK_KEY_c, GDK_CONTROL_MASK);
    press_key(GDK_KEY_v, GDK_CONTROL_MASK | GDK_MOD2_MASK);  // with Num Lock on
    // Ctrl+Shift+C is not the copy key, which is why copied holds a single 5.
    press_key(GDK_KEY_C, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_THAT(deleted, ElementsAre(5));
    EXPECT_THAT(copied, ElementsAre(5));
    EXPECT_THAT(pasted, ElementsAre(5));
    GdkEventKey down{};
    down.type = GDK_KEY_PRESS;
    down.keyval = GDK_KEY_Down;
    EXPECT_FALSE(view.on_key_press(&down));  // left to the view's own keys
}

// The direct call shows that the event is passed on; the press through the window shows that no
// delete follows from it.
TEST_F(MaptreeTreeViewTest, DeleteKeyOnTheProjectRowIsNotTaken) {
    select("0");
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = GDK_KEY_Delete;
    EXPECT_FALSE(view.on_key_press(&event));
    press_key(GDK_KEY_Delete);
    EXPECT_TRUE(deleted.empty());
}

// Without a selection the commands are still sent, so whoever receives them must cope with -1.
// Delete thus differs from the project row, where it is not taken, and the menu is the one for
// maps.
TEST_F(MaptreeTreeViewTest, CommandsWithoutASelectionCarryMinusOne) {
    view.get_selection()->unselect_all();
    view.on_change();
    press_key(GDK_KEY_Delete);
    press_key(GDK_KEY_c, GDK_CONTROL_MASK);
    press_key(GDK_KEY_Menu);
    EXPECT_THAT(view.shown_menus, ElementsAre("Map Properties"));
    item(map_menu(), "Map Properties").activate();
    EXPECT_THAT(deleted, ElementsAre(-1));
    EXPECT_THAT(copied, ElementsAre(-1));
    EXPECT_THAT(properties, ElementsAre(-1));
}

TEST_F(MaptreeTreeViewTest, MapMenuItemsCarryTheSelectedMap) {
    select("0:0:1");
    for (const char* label : {"Map Properties", "New Map", "Delete Map", "Shift Map"}) {
        item(map_menu(), label).activate();
    }
    EXPECT_THAT(properties, ElementsAre(4));
    EXPECT_THAT(created, ElementsAre(4));
    EXPECT_THAT(deleted, ElementsAre(4));
    EXPECT_THAT(shifted, ElementsAre(4));
}

// Map 6 is selected, yet the project row's menu sends 0: its id does not come from the selection.
TEST_F(MaptreeTreeViewTest, RootMenuItemsCarryTheProjectRow) {
    select("0:2");
    item(root_menu(), "New Map").activate();
    EXPECT_THAT(created, ElementsAre(0));
}

// These are the states before a set_command_state callback is given: dungeon, copy and paste start
// greyed out.
TEST_F(MaptreeTreeViewTest, MenuItemsStatesAndAccelerators) {
    struct Case {
        bool root;
        const char* label;
        bool sensitive;
        guint key;
        Gdk::ModifierType mods;
    };
    const Gdk::ModifierType none{}, control = Gdk::CONTROL_MASK;
    const Case cases[] = {
        {false, "Map Properties", true, 0, none},
        {false, "New Map", true, 0, none},
        {false, "Generate Dungeon", false, 0, none},
        {false, "Copy Map", false, GDK_KEY_c, control},
        {false, "Paste Map", false, GDK_KEY_v, control},
        {false, "Delete Map", true, GDK_KEY_Delete, none},
        {false, "Shift Map", true, 0, none},
        {true, "New Map", true, 0, none},
        {true, "Paste Map", false, GDK_KEY_v, control},
    };
    for (const Case& c : cases) {
        Gtk::MenuItem& menu_item = item(c.root ? root_menu() : map_menu(), c.label);
        EXPECT_EQ(menu_item.get_sensitive(), c.sensitive) << c.label;
        auto [key, mods] = shown_accelerator(menu_item);
        EXPECT_EQ(key, c.key) << c.label;
        EXPECT_EQ(mods, c.mods) << c.label;
    }
    // The counts include children that the table leaves out, 10 against its seven map rows and 3
    // against its two project rows, so an item added to either menu fails here.
    EXPECT_EQ(map_menu().get_children().size(), 10u);
    EXPECT_EQ(root_menu().get_children().size(), 3u);
    for (Gtk::Menu* menu : {&map_menu(), &root_menu()}) {
        for (Gtk::Widget* child : menu->get_children()) {
            if (auto* image_item = dynamic_cast<Gtk::ImageMenuItem*>(child)) {
                // Without this flag the desktop's menu image setting may hide the icons.
                EXPECT_TRUE(image_item->get_always_show_image()) << image_item->get_label();
            }
        }
    }
}

// The greyed-out commands cannot be chosen, but they are wired like the others.
TEST_F(MaptreeTreeViewTest, InsensitiveCommandsForwardTheirIdToo) {
    select("0:1");
    auto& menu = static_cast<MapTreeMenu&>(map_menu());
    menu.signal_map_dungeon().emit();
    menu.signal_map_copy().emit();
    menu.signal_map_paste().emit();
    // Map 5 is still selected, but paste from the project row's menu carries 0, which gives 5, 0
    // in the log.
    static_cast<MapTreeMenu&>(root_menu()).signal_map_paste().emit();
    EXPECT_THAT(dungeons, ElementsAre(5));
    EXPECT_THAT(copied, ElementsAre(5));
    EXPECT_THAT(pasted, ElementsAre(5, 0));
}

TEST_F(MaptreeTreeViewTest, MenusAskWhichCommandsCanActOnTheRowBeforeTheyShow) {
    std::vector<int> asked;
    view.set_command_state([&](int map_id) {
        asked.push_back(map_id);
        // The fields are dungeon, copy and paste in that order, as the checks below show. For map
        // 5 this enables dungeon and paste and leaves copy off.
        return MapTreeMenu::Sensitivity{map_id == 5, false, true};
    });
    select("0:1");
    press_key(GDK_KEY_Menu);
    EXPECT_TRUE(item(map_menu(), "Generate Dungeon").get_sensitive());
    EXPECT_FALSE(item(map_menu(), "Copy Map").get_sensitive());
    EXPECT_TRUE(item(map_menu(), "Paste Map").get_sensitive());
    select("0");
    press_key(GDK_KEY_Menu);
    EXPECT_TRUE(item(root_menu(), "Paste Map").get_sensitive());
    // One question per opened menu, with the id of its row; selecting a row alone asks nothing.
    EXPECT_THAT(asked, ElementsAre(5, 0));
}

// The press changes the selection first, so the menu that opens belongs to the clicked row and its
// commands act on that row.
TEST_F(MaptreeTreeViewTest, RightClickSelectsTheRowAndOpensItsMenu) {
    right_click_row("0:1");
    EXPECT_THAT(selected, ElementsAre(5));
    EXPECT_EQ(view.get_selected_map_id(), 5);
    right_click_row("0");
    EXPECT_THAT(selected, ElementsAre(5, 0));
    EXPECT_THAT(view.shown_menus, ElementsAre("Map Properties", "New Map"));
}

TEST_F(MaptreeTreeViewTest, RightClickOnEmptySpaceDoesNothing) {
    select("0:1");
    // The window is 400 pixels high, and seven rows would have to be over 55 pixels each to reach
    // y 390, so this point lies below the last one.
    right_click(5, 390);
    EXPECT_THAT(selected, ElementsAre(5));
    EXPECT_TRUE(view.shown_menus.empty());
}

// The id is 0 before the first selection, which gives the project row's menu; after unselecting it
// is -1 and the map menu opens instead.
TEST_F(MaptreeTreeViewTest, MenuKeyOpensTheMenuOfTheSelectedRow) {
    press_key(GDK_KEY_Menu);  // nothing selected yet: the project row's menu
    select("0:0");
    press_key(GDK_KEY_Menu);
    EXPECT_THAT(view.shown_menus, ElementsAre("New Map", "Map Properties"));
}

TEST_F(MaptreeTreeViewTest, ClearRemovesEveryRow) {
    select("0:0");
    view.clear();
    EXPECT_EQ(view.get_store()->children().size(), 0u);
    // The id must go with the rows, or a later command would name a map that is no longer in the
    // tree.
    EXPECT_EQ(view.get_selected_map_id(), -1);
}

}  // namespace
