/*
 * Checks the main window against a recording fake editor and the editing session that this editor
 * owns. The tests compare actions, menus and tool bars with fixed tables, then drive the window
 * through its setters, its actions, its widgets' signals or the session, and read the result from
 * the window, the canvas, the palette or the editor's call map. Project status decides which
 * actions are sensitive, and an insensitive action does nothing when activated, so a test sets the
 * status first. Tests of quitting run a real main loop with a timer that ends it if nothing else
 * does. The icon path is added to the default theme before a window is built.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "fake_editor_commands.h"
#include "ui/resources.h"

namespace {

// The default icon theme is shared by the whole process, while a fixture is built for each test.
// The static flag keeps the same folder from being appended again each time.
void use_source_icons() {
    static bool added = false;
    if (added) return;
    Gtk::IconTheme::get_default()->append_search_path(ORV_SOURCE_DIR "/data/icons");
    added = true;
}

// Gives an empty reference both for a widget that cannot have an action and for one that has none,
// so callers need a single check.
Glib::RefPtr<Gtk::Action> related_action(Gtk::Widget& widget) {
    auto* activatable = dynamic_cast<Gtk::Activatable*>(&widget);
    return activatable ? activatable->get_related_action() : Glib::RefPtr<Gtk::Action>();
}

// Reads the first label in the bar's message area. An empty bar gives "", while a bar without a
// label gives a marker, so the two cannot be confused in a test that expects an empty bar.
std::string status_text(Gtk::Statusbar& statusbar) {
    auto* area = dynamic_cast<Gtk::Container*>(statusbar.get_message_area());
    for (Gtk::Widget* child : area->get_children()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child)) return label->get_text();
    }
    return "<no label>";
}

// Every menu item under `shell`, sub-menus included, depth first.
void collect_menu_items(Gtk::MenuShell& shell, std::vector<Gtk::MenuItem*>& items) {
    for (Gtk::Widget* child : shell.get_children()) {
        auto* item = dynamic_cast<Gtk::MenuItem*>(child);
        if (!item) continue;
        items.push_back(item);
        if (auto* submenu = item->get_submenu()) collect_menu_items(*submenu, items);
    }
}

// The action names of a tool bar's items, "|" for a separator.
std::vector<std::string> toolbar_items(Gtk::Toolbar& toolbar) {
    std::vector<std::string> names;
    for (Gtk::Widget* child : toolbar.get_children()) {
        // Separators are sorted out by type first because they have no action to name. Each other
        // item must have one, as its name is read without a check.
        if (dynamic_cast<Gtk::SeparatorToolItem*>(child))
            names.push_back("|");
        else
            names.push_back(related_action(*child)->get_name());
    }
    return names;
}

// One expected action. The icon text selects the property it is compared with: a name that starts
// with "gtk-" is a stock id, any other an icon name of the theme. An empty tooltip is an expected
// value too.
struct ActionRow {
    const char* name;
    const char* label;
    const char* tooltip;
    const char* icon;
    char group;  // 'o' OpenGroup, 'c' ClosedGroup, '-' none
};

// The rows stand in the order in which the window lists its actions, since they are compared index
// by index. The icon and sensitivity tests take their expectations from the same rows, so a new
// action needs its row at the right place, with the right group.
const ActionRow kActionTable[] = {
    {"ActionNew", "_New", "Create a new project", "gtk-new", 'c'},
    {"ActionOpen", "_Open", "Open a saved project", "gtk-open", 'c'},
    {"ActionClose", "_Close", "Close current project", "gtk-close", 'o'},
    {"ActionCreateGameDisk", "_Create Game Disk", "", "old_create_game_disk", 'o'},
    {"ActionQuit", "_Quit", "Quit Orvendel Game Editor", "gtk-quit", '-'},
    {"ActionSave", "_Save", "Save all maps changes", "gtk-save", 'o'},
    {"ActionRevert", "_Revert", "Revert maps to last saved state", "gtk-clear", 'o'},
    {"ActionLowerLayer", "_Lower Layer", "Edit lower layer", "old_lower_layer", 'o'},
    {"ActionUpperLayer", "_Upper Layer", "Edit upper layer", "old_upper_layer", 'o'},
    {"ActionEventLayer", "_Event Layer", "Edit map events", "old_event_layer", 'o'},
    {"Action11Scale", "Zoom 1/_1", "Map zoom 1/1 (Normal)", "old_11_scale", 'o'},
    {"Action12Scale", "Zoom 1/_2", "Map zoom 1/2", "old_12_scale", 'o'},
    {"Action14Scale", "Zoom 1/_4", "Map zoom 1/4", "old_14_scale", 'o'},
    {"Action18Scale", "Zoom 1/_8", "Map zoom 1/8", "old_18_scale", 'o'},
    {"ActionDatabase", "_Database", "Database", "old_database", 'o'},
    {"ActionMaterial", "_Material", "Import, export and organize your game resources",
     "old_material", 'o'},
    {"ActionMusic", "_Music", "Play music while you work", "old_music", 'o'},
    {"ActionPlaytest", "_Play test", "Make a test of your game", "old_playtest", 'o'},
    {"ActionFullScreen", "_Full Screen", "Use full screen in play test mode", "gtk-fullscreen",
     'o'},
    {"ActionShowTitle", "_Show Title", "Show title in play test mode", "old_title", 'o'},
    {"ActionContent", "_Content", "View help contents", "gtk-help", '-'},
    {"ActionAbout", "_About", "See information about this program's current version", "gtk-about",
     '-'},
    {"ActionUndo", "_Undo", "Undo last change", "gtk-undo", 'o'},
    {"ActionRedo", "_Redo", "Redo last change", "gtk-redo", 'o'},
    {"ActionSelect", "_Select", "Select a part of the map", "old_select", 'o'},
    {"ActionZoom", "_Zoom", "Increase or decrease map zoom", "old_zoom", 'o'},
    {"ActionPen", "_Pen", "Draw using a Pen tool (Normal)", "old_pen", 'o'},
    {"ActionEraserNormal", "_Eraser (Normal)", "Delete tiles with a Pen tool (Normal)",
     "old_eraser", 'o'},
    {"ActionRectangle", "_Rectangle", "Draw using a Rectangle tool", "old_rectangle", 'o'},
    {"ActionCircle", "_Circle", "Draw using a Circle tool", "old_circle", 'o'},
    {"ActionFill", "_Fill", "Fill a selected area", "old_fill", 'o'},
};

// The actions that belong to neither group, the rows marked '-', and so stay sensitive whatever
// the project status is.
const std::set<std::string> kAlwaysSensitive = {"ActionQuit", "ActionContent", "ActionAbout"};

// A base class, because bases are constructed before the members of the fixture: the icon folder
// is known to the theme by the time the window member is built and asks for its icons.
struct SourceIcons {
    SourceIcons() { use_source_icons(); }
};

// Holds a fresh editor, window and announcement counter for each test. The window is not shown
// here; tests that need a layout or a close request show it themselves.
class MainWindowTest : public testing::Test, SourceIcons {
  protected:
    // A name that is not found is recorded as a failure with that name, which tells a mistyped or
    // renamed action from one that misbehaves.
    Glib::RefPtr<Gtk::Action> action(const char* name) {
        auto found = window.get_actions().get(name);
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Returns the first item made from the action, or null when the menu bar has none.
    Gtk::MenuItem* menu_item_of(const std::string& action_name) {
        std::vector<Gtk::MenuItem*> items;
        collect_menu_items(window.get_menubar(), items);
        for (auto* item : items) {
            auto related = related_action(*item);
            if (related && related->get_name() == action_name) return item;
        }
        return nullptr;
    }

    // Runs the main loop with `trigger` queued; true when the window stopped the loop.
    bool main_loop_stops_after(const std::function<void()>& trigger) {
        bool timed_out = false;
        // Queued before run() because a quit only has an effect on a loop that is already running.
        // The trigger therefore runs in the loop's first idle moment.
        Glib::signal_idle().connect_once(trigger);
        // The fallback for a loop that nobody stops. A refused quit always takes this way, so each
        // such check lasts the full 1.5 seconds.
        auto guard = Glib::signal_timeout().connect(
            [&] {
                timed_out = true;
                Gtk::Main::quit();
                return false;
            },
            1500);
        Gtk::Main::run();
        // When the trigger stopped the loop the timer is still pending. Left connected, it would
        // write to a local variable that is gone and could end the loop of a later call.
        guard.disconnect();
        return !timed_out;
    }

    // The order of these members matters. The window takes a reference to the editor, so the
    // editor comes first and outlives it.
    FakeEditorCommands editor;
    MainWindow window{editor};
    int views_announced = 0;
    // Connected after the window has been built, so the counter covers only the view changes that
    // a test causes and not those of the construction.
    sigc::connection counting =
        editor.session.signal_view_changed().connect([this] { ++views_announced; });
};

TEST_F(MainWindowTest, ActionsHaveTheirLabelsTooltipsIconsAndGroups) {
    const auto& all = window.get_actions().all();
    // The loop indexes the table with the position in the window's list, so different sizes have
    // to stop the test before a row past the end is read.
    ASSERT_EQ(all.size(), std::size(kActionTable));
    for (size_t i = 0; i < all.size(); ++i) {
        const ActionRow& row = kActionTable[i];
        SCOPED_TRACE(row.name);
        const auto& a = all[i];
        EXPECT_EQ(a->get_name(), row.name);
        EXPECT_EQ(a->property_label().get_value(), row.label);
        EXPECT_EQ(a->property_tooltip().get_value(), row.tooltip);
        const std::string icon = row.icon;
        // rfind with position 0 matches only at the start, so this is a prefix test: "gtk-new" is
        // compared as a stock id, "old_title" as an icon name.
        if (icon.rfind("gtk-", 0) == 0)
            EXPECT_EQ(a->property_stock_id().get_value().get_string(), icon);
        else
            EXPECT_EQ(a->property_icon_name().get_value(), icon);
        // Looking a name up in a group it is not in gives an empty reference. An 'o' row must
        // therefore be found in the first group only, a 'c' row in the second only, and a '-' row
        // in neither.
        EXPECT_EQ(bool(window.get_actions().open_group->get_action(row.name)), row.group == 'o');
        EXPECT_EQ(bool(window.get_actions().closed_group->get_action(row.name)), row.group == 'c');
    }
}

TEST_F(MainWindowTest, EveryIconIsFoundAtMenuAndToolBarSizes) {
    auto theme = Gtk::IconTheme::get_default();
    // Icons that no row of the action table names. They are checked in the same way as those of
    // the actions.
    std::vector<std::string> names = {"orvendel", "old_map", "gtk-directory"};
    for (const ActionRow& row : kActionTable) names.push_back(row.icon);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Stock icons come from GTK's icon sets and are only rendered at menu size, which is 16
        // pixels wide. "gtk-directory" is the exception: in spite of its prefix it is looked up in
        // the theme like the program's own icons.
        if (name.rfind("gtk-", 0) == 0 && name != "gtk-directory") {
            auto icon_set = Gtk::IconSet::lookup_default(Gtk::StockID(name));
            ASSERT_TRUE(icon_set);
            auto image =
                icon_set->render_icon_pixbuf(window.get_style_context(), Gtk::ICON_SIZE_MENU);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->get_width(), 16);
            continue;
        }
        for (int size : {16, 22, 24, 32, 48}) {
            // Scalable images are excluded, because they would satisfy any size and hide a missing
            // bitmap.
            auto info = theme->lookup_icon(name, size, Gtk::ICON_LOOKUP_NO_SVG);
            ASSERT_TRUE(info) << size;
            // The base size is the size the icon was made for. If the 22 pixel image were missing,
            // the theme could offer a neighbouring one, such as 24, and this comparison would show
            // it.
            EXPECT_EQ(info.get_base_size(), size);
            // The path shows that the image comes from the data folder and not from a theme that
            // happens to have an icon of the same name.
            EXPECT_NE(info.get_filename().find("data/icons/hicolor/"), std::string::npos);
        }
    }
}

TEST_F(MainWindowTest, MenuItemsOfPlainCommandsShowTheirIcons) {
    std::vector<Gtk::MenuItem*> items;
    collect_menu_items(window.get_menubar(), items);
    int with_image = 0;
    for (auto* item : items) {
        auto* image_item = dynamic_cast<Gtk::ImageMenuItem*>(item);
        if (!image_item) continue;  // titles, separators and check or radio items
        ++with_image;
        // GTK can be set to hide the images in menus. An item that always shows its image does not
        // depend on that setting.
        EXPECT_TRUE(image_item->get_always_show_image()) << item->get_label();
        EXPECT_TRUE(image_item->get_image()) << item->get_label();
    }
    // New, Open, Close, Quit, Save, Revert, Database, Material, Music, Play test, Content, About
    EXPECT_EQ(with_image, 12);
}

TEST_F(MainWindowTest, ProjectStatusGovernsWhichActionsAreSensitive) {
    // Goes through all actions and not just the listed ones, so an action that is sensitive
    // without being expected fails as well.
    const auto expect_sensitive = [&](const std::set<std::string>& sensitive) {
        for (const auto& a : window.get_actions().all())
            EXPECT_EQ(a->is_sensitive(), sensitive.count(a->get_name()) > 0) << a->get_name();
    };
    std::set<std::string> closed = kAlwaysSensitive, open = kAlwaysSensitive;
    for (const ActionRow& row : kActionTable) {
        if (row.group == 'c') closed.insert(row.name);
        if (row.group == 'o') open.insert(row.name);
    }
    // The set built from the table is checked against names written out here, so a wrong group
    // letter cannot quietly change what the rest of the test expects.
    ASSERT_EQ(closed, (std::set<std::string>{"ActionNew", "ActionOpen", "ActionQuit",
                                             "ActionContent", "ActionAbout"}));

    // No status has been set yet: a new window behaves as if the project were closed.
    expect_sensitive(closed);
    window.set_project_status("open");
    expect_sensitive(open);
    window.set_project_status("opened");  // not a status: ignored
    expect_sensitive(open);
    window.set_project_status("closed");
    expect_sensitive(closed);

    // The widgets made from the actions follow them.
    EXPECT_FALSE(menu_item_of("ActionSave")->is_sensitive());
    EXPECT_TRUE(menu_item_of("ActionOpen")->is_sensitive());
}

// Availability is a state of the two buttons alone. Opening a project leaves Undo usable until the
// window is told otherwise, and each button is then switched without touching the other or the
// actions.
TEST_F(MainWindowTest, UndoAndRedoButtonsFollowTheirAvailabilityWithinAnOpenProject) {
    window.set_project_status("open");
    EXPECT_TRUE(window.get_undo_button().is_sensitive());
    window.set_undo_available(false);
    window.set_redo_available(false);
    EXPECT_FALSE(window.get_undo_button().is_sensitive());
    EXPECT_FALSE(window.get_redo_button().is_sensitive());
    EXPECT_TRUE(action("ActionUndo")->is_sensitive());  // the widget, not the action
    window.set_redo_available(true);
    EXPECT_TRUE(window.get_redo_button().is_sensitive());
    EXPECT_FALSE(window.get_undo_button().is_sensitive());
}

// The bar has to be told about a change of project status by an update call, which this test makes
// after each one. A change of layer reaches it without such a call.
TEST_F(MainWindowTest, CurrentLayerStatusBarFollowsProjectStatusAndLayer) {
    auto& frame = window.get_statusbar_current_frame();
    EXPECT_EQ(status_text(frame), "");
    // With no project the update leaves the bar empty, although a layer is already selected at
    // this time.
    window.update_statusbar_current_frame();
    EXPECT_EQ(status_text(frame), "");  // no project

    window.set_project_status("open");
    window.update_statusbar_current_frame();
    EXPECT_EQ(status_text(frame), "Lower Layer");
    // The upper layer comes first because the lower one is active from the start and activating it
    // again would change nothing. The list ends on the lower layer to show the way back.
    const std::pair<const char*, const char*> layers[] = {
        {"ActionUpperLayer", "Upper Layer"},
        {"ActionEventLayer", "Events edition Mode"},
        {"ActionLowerLayer", "Lower Layer"},
    };
    for (auto [name, text] : layers) {
        action(name)->activate();
        EXPECT_EQ(status_text(frame), text) << name;
    }

    window.set_project_status("closed");
    window.update_statusbar_current_frame();
    EXPECT_EQ(status_text(frame), "");
    EXPECT_EQ(status_text(window.get_statusbar_spare()), "");
}

TEST_F(MainWindowTest, RadioGroupsStartAtLowerLayerZoomOneAndPen) {
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_LOWER);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_1);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_PEN);
    // The getters above and the active state of the radio actions are separate views of the same
    // choice, so the defaults are checked in both.
    for (auto name : {"ActionLowerLayer", "Action11Scale", "ActionPen"}) {
        EXPECT_TRUE(Glib::RefPtr<Gtk::RadioAction>::cast_dynamic(action(name))->get_active())
            << name;
    }
    EXPECT_FALSE(window.get_fullscreen_status());
    EXPECT_FALSE(window.get_show_title_status());
    // Building the window ran no change handler.
    EXPECT_EQ(editor.current_map_id_queries, 0);
}

// Each radio action carries a number, and the window's getter must return that same number once
// the action is active. This ties the values given to the actions to the enumerations without
// writing the numbers down here.
TEST_F(MainWindowTest, RadioGroupsHoldTheirMembersWithEnumerationValues) {
    window.set_project_status("open");
    // The three members that are active at the start, lower layer, zoom 1/1 and Pen, are left out,
    // so each activation in the loop is a real change. The getters are converted to int so that
    // three enumerations fit in one table.
    const std::pair<const char*, std::function<int()>> members[] = {
        {"ActionUpperLayer", [&] { return int(window.get_current_layer()); }},
        {"ActionEventLayer", [&] { return int(window.get_current_layer()); }},
        {"Action12Scale", [&] { return int(window.get_current_scale()); }},
        {"Action14Scale", [&] { return int(window.get_current_scale()); }},
        {"Action18Scale", [&] { return int(window.get_current_scale()); }},
        {"ActionSelect", [&] { return int(window.get_current_drawing_tool()); }},
        {"ActionZoom", [&] { return int(window.get_current_drawing_tool()); }},
        {"ActionEraserNormal", [&] { return int(window.get_current_drawing_tool()); }},
        {"ActionRectangle", [&] { return int(window.get_current_drawing_tool()); }},
        {"ActionCircle", [&] { return int(window.get_current_drawing_tool()); }},
        {"ActionFill", [&] { return int(window.get_current_drawing_tool()); }},
    };
    for (const auto& [name, current] : members) {
        auto radio = Glib::RefPtr<Gtk::RadioAction>::cast_dynamic(action(name));
        radio->activate();
        EXPECT_TRUE(radio->get_active()) << name;
        EXPECT_EQ(current(), radio->property_value().get_value()) << name;
    }
    // Activating one member leaves the others of its group alone.
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_EVENT);
    // 1/8 was the last zoom activated, and the six tools activated after it have not disturbed it.
    // The layer has likewise stayed at events since the second row.
    EXPECT_EQ(window.get_current_scale(), SCALE_1_8);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_FILL);
    // The group is read through the C function, which returns the list of all its members. The
    // macros silence the warning about GTK's deprecated action classes for this call only.
    const auto group_size = [](const Glib::RefPtr<Gtk::RadioAction>& member) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        return g_slist_length(gtk_radio_action_get_group(member->gobj()));
        G_GNUC_END_IGNORE_DEPRECATIONS
    };
    // Three layers, four zooms and seven tools. An action left out of its group would make the
    // number too small, and it could then be active together with another member.
    EXPECT_EQ(group_size(window.get_actions().layer_action), 3u);
    EXPECT_EQ(group_size(window.get_actions().scale_action), 4u);
    EXPECT_EQ(group_size(window.get_actions().drawing_tool_action), 7u);
}

// Covers both directions between window and session. Setters of the window have to reach the
// session once per change, and changes made in the session have to show up in the window's groups.
TEST_F(MainWindowTest, SettersChangeTheGroupsAndRunEachHandlerOncePerChange) {
    window.set_current_layer(LAYER_TYPE_UPPER);
    window.set_current_scale(SCALE_1_4);
    window.set_current_drawing_tool(DRAWING_TOOL_CIRCLE);
    window.set_fullscreen_status(true);
    window.set_show_title_status(true);
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_UPPER);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_4);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_CIRCLE);
    EXPECT_TRUE(window.get_fullscreen_status());
    EXPECT_TRUE(window.get_show_title_status());
    // Each handler hands its choice to the editing session exactly once.
    EXPECT_EQ(views_announced, 3);
    EXPECT_EQ(editor.session.layer(), LAYER_TYPE_UPPER);
    EXPECT_EQ(editor.session.zoom(), SCALE_1_4);
    EXPECT_EQ(editor.session.tool(), DRAWING_TOOL_CIRCLE);

    // The same values again. Nothing changes, so the count must stay at 3, as a repeated choice is
    // not announced.
    window.set_current_layer(LAYER_TYPE_UPPER);
    window.set_current_scale(SCALE_1_4);
    window.set_current_drawing_tool(DRAWING_TOOL_CIRCLE);
    EXPECT_EQ(views_announced, 3);

    // And the groups show what the session is given elsewhere.
    editor.session.set_layer(LAYER_TYPE_EVENT);
    editor.session.set_zoom(SCALE_1_8);
    editor.session.set_tool(DRAWING_TOOL_ZOOM);
    // These values differ from the ones set through the window above, so they can only have come
    // from the session.
    EXPECT_EQ(window.get_current_layer(), LAYER_TYPE_EVENT);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_8);
    EXPECT_EQ(window.get_current_drawing_tool(), DRAWING_TOOL_ZOOM);
}

// The canvas follows the session with or without a map. Tile selection in the palette needs both
// an open map and a layer that holds tiles, so it is off for the event layer.
TEST_F(MainWindowTest, ChoicesReachThePaletteOnlyWhileAMapIsOpenAndTheCanvasAlways) {
    window.set_project_status("open");
    window.set_current_layer(LAYER_TYPE_EVENT);
    window.set_current_scale(SCALE_1_8);
    window.set_current_drawing_tool(DRAWING_TOOL_FILL);
    // The canvas shows the session's view; without a map it has nothing to draw with it.
    EXPECT_EQ(window.drawingarea.get_current_layer(), LAYER_TYPE_EVENT);
    EXPECT_EQ(window.drawingarea.get_current_scale(), SCALE_1_8);
    EXPECT_EQ(window.drawingarea.get_current_drawing_tool(), DRAWING_TOOL_FILL);
    EXPECT_FALSE(window.drawingarea.is_tile_selection_enabled());
    EXPECT_FALSE(window.palette.is_tile_selection_enabled());

    // From here on the fake editor reports an open map. The layer is changed right after, since it
    // is the choice that hands the new situation to the palette.
    editor.current_map_id = 3;
    window.set_current_layer(LAYER_TYPE_UPPER);
    EXPECT_EQ(window.drawingarea.get_current_layer(), LAYER_TYPE_UPPER);
    EXPECT_TRUE(window.palette.is_tile_selection_enabled());
    // Events are not placed as tiles, so this layer turns the selection off even with a map open,
    // and the lower layer turns it on again below.
    window.set_current_layer(LAYER_TYPE_EVENT);
    EXPECT_EQ(window.drawingarea.get_current_layer(), LAYER_TYPE_EVENT);
    EXPECT_FALSE(window.palette.is_tile_selection_enabled());
    window.set_current_layer(LAYER_TYPE_LOWER);
    EXPECT_TRUE(window.palette.is_tile_selection_enabled());

    // The canvas takes the new zoom while the palette stays at 1/1.
    window.set_current_scale(SCALE_1_2);
    EXPECT_EQ(window.drawingarea.get_current_scale(), SCALE_1_2);
    EXPECT_EQ(window.palette.get_current_scale(), SCALE_1_1);  // the palette keeps its own
    window.set_current_drawing_tool(DRAWING_TOOL_ZOOM);
    EXPECT_EQ(window.drawingarea.get_current_drawing_tool(), DRAWING_TOOL_ZOOM);
}

// Emits each signal of the map tree directly and expects exactly one command, with the emitted id.
// The table holds pointers to the accessor methods, so one loop covers all eight signals.
TEST_F(MainWindowTest, MapTreeSignalsReachTheEditorWithTheirMapId) {
    const std::pair<MaptreeTreeView::SignalMapId& (MaptreeTreeView::*)(), const char*> wiring[] = {
        {&MaptreeTreeView::signal_map_selected, "on_map_selected"},
        {&MaptreeTreeView::signal_map_properties, "on_map_properties"},
        {&MaptreeTreeView::signal_map_new, "on_map_new"},
        {&MaptreeTreeView::signal_map_delete, "on_map_delete"},
        {&MaptreeTreeView::signal_map_shift, "on_map_shift"},
        {&MaptreeTreeView::signal_map_dungeon, "on_map_dungeon"},
        {&MaptreeTreeView::signal_map_copy, "on_map_copy"},
        {&MaptreeTreeView::signal_map_paste, "on_map_paste"},
    };
    // Raised before each emission, so the first signal carries 2 and the last 9. As each id is
    // new, an id left over from the previous signal cannot pass for the right one.
    int map_id = 1;
    for (auto [signal, command] : wiring) {
        editor.calls.clear();
        (window.treeview.*signal)().emit(++map_id);
        EXPECT_EQ(editor.calls, (std::map<std::string, int>{{command, 1}})) << command;
        EXPECT_EQ(editor.last_map_id, map_id) << command;
    }
}

TEST_F(MainWindowTest, ActionsAndButtonsCallTheirEditorCommands) {
    const std::pair<const char*, const char*> wiring[] = {
        {"ActionNew", "create_project"},
        {"ActionOpen", "open_project_from_dialog"},
        {"ActionClose", "close_project"},
        {"ActionSave", "save_changes"},
        {"ActionRevert", "reload_project"},
        {"ActionDatabase", "show_database"},
        {"ActionAbout", "on_about"},
        {"ActionContent", "show_help"},
        {"ActionMaterial", "show_material"},
        {"ActionMusic", "show_music"},
        {"ActionCreateGameDisk", "create_game_disk"},
        {"ActionPlaytest", "play_test"},
    };
    for (auto [name, command] : wiring) {
        editor.calls.clear();
        auto a = action(name);
        // An insensitive action would not run, so the status is chosen to suit the action:
        // "closed" for New and Open, which are in the closed group, and "open" for all others.
        window.set_project_status(window.get_actions().closed_group->get_action(name) ? "closed"
                                                                                      : "open");
        a->activate();
        // The whole map is compared, so a second command or a repeated call fails the test too.
        EXPECT_EQ(editor.calls, (std::map<std::string, int>{{command, 1}})) << name;
    }

    // Commands without behaviour call nothing.
    window.set_project_status("open");
    editor.calls.clear();
    for (auto name : {"ActionFullScreen", "ActionShowTitle", "ActionUndo", "ActionRedo"})
        action(name)->activate();
    EXPECT_TRUE(editor.calls.empty());

    // The undo and redo commands hang on the tool buttons and not on the actions of the same
    // names, which were activated above without a call. The buttons' own signal is therefore
    // emitted.
    g_signal_emit_by_name(window.get_undo_button().gobj(), "clicked");
    g_signal_emit_by_name(window.get_redo_button().gobj(), "clicked");
    // The map was found empty just before, so these two entries come from the two clicks.
    EXPECT_EQ(editor.calls, (std::map<std::string, int>{{"on_undo", 1}, {"on_redo", 1}}));
}

// Takes one action from each group in the status that disables it: Save before a project is open,
// then Open while one is.
TEST_F(MainWindowTest, InsensitiveActionsDoNotReachTheEditor) {
    action("ActionSave")->activate();
    window.set_project_status("open");
    action("ActionOpen")->activate();
    EXPECT_TRUE(editor.calls.empty());
}

// Selecting an item highlights it without opening a menu. No project is open here, so most of
// these items are insensitive, and their hints have to appear all the same.
TEST_F(MainWindowTest, HighlightedMenuItemShowsItsTooltipInTheFirstStatusBar) {
    std::vector<Gtk::MenuItem*> items;
    collect_menu_items(window.get_menubar(), items);
    auto& hints = window.get_statusbar_tooltip();
    int with_action = 0;
    for (auto* item : items) {
        auto a = related_action(*item);
        // Only items made from an action have a tooltip to show.
        if (!a) continue;  // menu titles
        ++with_action;
        item->select();
        EXPECT_EQ(status_text(hints), a->property_tooltip().get_value()) << a->get_name();
        item->deselect();
        // Leaving an item has to clear its text again, or the next item would be checked against a
        // bar that still holds an old hint.
        EXPECT_EQ(status_text(hints), "") << a->get_name();
    }
    // Makes sure that the loop really compared something. Twelve of these items show icons, as
    // counted in the menu icon test, and the other nine are check or radio items.
    EXPECT_EQ(with_action, 21);

    auto* save = menu_item_of("ActionSave");
    save->select();
    EXPECT_EQ(status_text(hints), "Save all maps changes");
    save->deselect();
    EXPECT_EQ(status_text(hints), "");
}

// Compares both bars from first to last item, separators included. The positions used further down
// follow from these lists, so inserting an item means adjusting them too.
TEST_F(MainWindowTest, ToolBarsHoldTheirItemsInOrder) {
    EXPECT_EQ(toolbar_items(window.get_toolbar_main()),
              (std::vector<std::string>{"ActionNew",
                                        "ActionOpen",
                                        "ActionClose",
                                        "|",
                                        "ActionCreateGameDisk",
                                        "|",
                                        "ActionSave",
                                        "ActionRevert",
                                        "|",
                                        "ActionLowerLayer",
                                        "ActionUpperLayer",
                                        "ActionEventLayer",
                                        "|",
                                        "Action11Scale",
                                        "Action12Scale",
                                        "Action14Scale",
                                        "Action18Scale",
                                        "|",
                                        "ActionDatabase",
                                        "ActionMaterial",
                                        "ActionMusic",
                                        "|",
                                        "ActionPlaytest",
                                        "|",
                                        "ActionFullScreen",
                                        "ActionShowTitle",
                                        "|",
                                        "ActionContent"}));
    EXPECT_EQ(toolbar_items(window.get_toolbar_drawing()),
              (std::vector<std::string>{"ActionUndo", "ActionRedo", "|", "ActionSelect",
                                        "ActionZoom", "ActionPen", "ActionEraserNormal",
                                        "ActionRectangle", "ActionCircle", "ActionFill"}));
    EXPECT_TRUE(window.get_toolbar_main().get_style_context()->has_class("primary-toolbar"));
    EXPECT_EQ(window.get_toolbar_drawing().get_toolbar_style(), Gtk::TOOLBAR_ICONS);
    EXPECT_EQ(window.get_toolbar_drawing().get_icon_size(), Gtk::ICON_SIZE_SMALL_TOOLBAR);
    EXPECT_TRUE(window.get_toolbar_drawing().get_show_arrow());
    // Radio and toggle actions make radio and toggle buttons.
    // Radio and toggle actions make toggle buttons whose state follows the action.
    auto* pen = dynamic_cast<Gtk::ToggleToolButton*>(window.get_toolbar_drawing().get_nth_item(5));
    // Positions count from zero and include separators: on the drawing bar Undo is 0, the
    // separator 2, Pen 5 and Fill 9.
    auto* fill = dynamic_cast<Gtk::ToggleToolButton*>(window.get_toolbar_drawing().get_nth_item(9));
    ASSERT_TRUE(pen && fill);
    EXPECT_TRUE(pen->get_active());
    window.set_current_drawing_tool(DRAWING_TOOL_FILL);
    // Choosing Fill has to release Pen as well, since the two buttons follow members of one radio
    // group.
    EXPECT_FALSE(pen->get_active());
    EXPECT_TRUE(fill->get_active());
    // Full Screen is at position 24 of the main bar when its separators are counted, which is the
    // first item after the one at 23.
    auto* fullscreen =
        dynamic_cast<Gtk::ToggleToolButton*>(window.get_toolbar_main().get_nth_item(24));
    ASSERT_TRUE(fullscreen);
    window.set_fullscreen_status(true);
    EXPECT_TRUE(fullscreen->get_active());
}

TEST_F(MainWindowTest, ShownWindowHasItsIconSizeAndDividerHalfway) {
    ASSERT_TRUE(window.get_icon());
    EXPECT_EQ(window.get_icon()->get_width(), 48);
    EXPECT_EQ(window.get_title(), "Orvendel Editor");

    window.show_all();
    // The search goes upwards from the palette and gives the nearest divider that encloses it.
    auto* paned = dynamic_cast<Gtk::Paned*>(window.palette.get_ancestor(GTK_TYPE_PANED));
    ASSERT_TRUE(paned);
    // Shows that the layout has taken place. On a window not yet laid out, a position of half of
    // almost nothing would prove little.
    EXPECT_GT(paned->get_allocated_height(), 100);
    // Integer division, so an odd height such as 301 expects 150.
    EXPECT_EQ(paned->get_position(), paned->get_allocated_height() / 2);
    window.hide();
}

// The divider beside the map takes no pixel of the map's view: a click or a drag at the map's
// left edge reaches the map, not the divider.
TEST_F(MainWindowTest, TheDividerBesideTheMapLiesOutsideTheMapsView) {
    window.show_all();
    // A widget without an allocation reports a width of 1, so anything larger means that the
    // divider has been laid out and its handle can be measured.
    dialog_test::pump_until([&] { return window.get_map_divider().get_allocated_width() > 1; });
    dialog_test::pump_events();
    Gtk::Paned& divider = window.get_map_divider();
    // The handle is a window of its own that receives the pointer events. Its place and width
    // therefore decide where a click goes, whatever is drawn there.
    GdkWindow* handle = gtk_paned_get_handle_window(divider.gobj());
    ASSERT_TRUE(handle);
    int handle_x = 0, handle_y = 0;
    gdk_window_get_position(handle, &handle_x, &handle_y);
    const int handle_width = gdk_window_get_width(handle);
    // Both in the coordinates of the divider's own window.
    Gtk::Widget& map_view = *divider.get_child2();
    int map_x = 0, map_y = 0;
    // The origin of the map's view, expressed in the main window's coordinates, so that it can be
    // compared with the handle.
    ASSERT_TRUE(map_view.translate_coordinates(window, 0, 0, map_x, map_y));
    int divider_x = 0, divider_y = 0;
    ASSERT_TRUE(divider.translate_coordinates(window, 0, 0, divider_x, divider_y));
    GdkWindow* divider_window = divider.get_window()->gobj();
    int window_x = 0, window_y = 0;
    // The handle's position is relative to the divider's window. If that is a separate window, its
    // own offset has to be added; if the divider draws on the main window itself, the offset stays
    // 0.
    if (divider_window != window.get_window()->gobj())
        gdk_window_get_position(divider_window, &window_x, &window_y);
    // The right edge of the handle may touch the map's left edge but not pass it. A handle at 200
    // that is 5 pixels wide ends at 205, so the map has to start at 205 or later.
    EXPECT_LE(window_x + handle_x + handle_width, map_x)
        << "the divider's handle reaches " << window_x + handle_x + handle_width - map_x
        << " pixels into the map's view";
    // The handle must not escape to the left of the divider either, and the width below keeps it
    // from growing at the cost of the left column.
    EXPECT_GE(window_x + handle_x, divider_x);
    EXPECT_LE(handle_width, 8) << "a thin handle";
    window.hide();
}

namespace {

// The internal overflow button of `toolbar`, when GTK made one.
Gtk::Widget* overflow_arrow(Gtk::Toolbar& toolbar) {
    // Stays null when no child matches, which the caller has to check.
    Gtk::Widget* arrow = nullptr;
    // The overflow button is an internal child, which get_children() does not list;
    // gtk_container_forall visits internal children too.
    gtk_container_forall(
        GTK_CONTAINER(toolbar.gobj()),
        [](GtkWidget* child, gpointer data) {
            // The overflow button is a bare toggle button. The bar's own toggle items are tool
            // items with a button inside, so the second condition keeps them out.
            if (GTK_IS_TOGGLE_BUTTON(child) && !GTK_IS_TOOL_ITEM(child))
                *static_cast<Gtk::Widget**>(data) = Glib::wrap(child);
        },
        &arrow);
    return arrow;
}

}  // namespace

// However narrow the window or the left column, each tool bar's buttons stay reachable: on the
// bar, or behind its overflow arrow. Each bar asks for at least one button's width, the room its
// arrow needs.
TEST_F(MainWindowTest, ToolBarsKeepTheirButtonsReachableAtAnyWidth) {
    window.show_all();
    // The divider goes to the far left and the window to its smallest size. GTK does not go below
    // the minimum widths of the contents, so each bar ends up as narrow as the layout allows.
    window.get_map_divider().set_position(0);
    window.resize(1, 1);
    for (Gtk::Toolbar* toolbar : {&window.get_toolbar_main(), &window.get_toolbar_drawing()}) {
        int minimum = 0, natural = 0;
        // The minimum is what the bar insists on in the narrowest layout, and it is compared with
        // each of its items below.
        toolbar->get_preferred_width(minimum, natural);
        int arrow_minimum = 0, arrow_natural = 0;
        Gtk::Widget* arrow = overflow_arrow(*toolbar);
        ASSERT_TRUE(arrow);
        for (Gtk::Widget* child : toolbar->get_children()) {
            int item_minimum = 0, item_natural = 0;
            child->get_preferred_width(item_minimum, item_natural);
            // The bar's minimum is held against the natural width of each item, so it has to be as
            // wide as the widest one needs to be shown in full.
            EXPECT_GE(minimum, item_natural) << "narrower than one of its buttons";
        }
        // The window at its narrowest, laid out: hidden buttons come with an arrow in its place.
        const auto settled = [&] {
            // A bar that hides nothing is settled at once. Otherwise the arrow has to be visible,
            // mapped into the layout and at least as wide as it asks for, because an arrow of no
            // width could not be clicked.
            bool hidden = false;
            for (Gtk::Widget* child : toolbar->get_children())
                hidden = hidden || !child->get_child_visible();
            arrow->get_preferred_width(arrow_minimum, arrow_natural);
            return !hidden || (arrow->get_visible() && arrow->get_child_visible() &&
                               arrow->get_allocated_width() >= arrow_minimum && arrow_minimum > 0);
        };
        // Checked repeatedly while events are handled, because resizing and moving items behind
        // the arrow take place in later rounds of the main loop.
        EXPECT_TRUE(dialog_test::pump_until(settled))
            << "a tool bar " << toolbar->get_allocated_width()
            << " pixels wide hides buttons without its arrow";
    }
    window.hide();
}

// The editor is asked in both cases, and only its answer decides whether the loop ends.
TEST_F(MainWindowTest, QuitStopsTheMainLoopOnlyWhenTheEditorAgrees) {
    editor.allow_quit = false;
    // A refusal leaves the loop running until the fallback timer ends it, which the helper reports
    // as false.
    EXPECT_FALSE(main_loop_stops_after([&] { action("ActionQuit")->activate(); }));
    EXPECT_EQ(editor.count("confirm_quit"), 1);

    editor.allow_quit = true;
    EXPECT_TRUE(main_loop_stops_after([&] { action("ActionQuit")->activate(); }));
    EXPECT_EQ(editor.count("confirm_quit"), 2);
}

// Closing the window has to take the same way as the Quit action: one question to the editor, and
// no effect when it refuses.
TEST_F(MainWindowTest, ClosingTheWindowAsksTheEditorAndKeepsTheWindowOnNo) {
    // GTK ignores a request to close a window that has not been realized, so the window has to be
    // shown first.
    window.show_all();
    editor.allow_quit = false;
    EXPECT_FALSE(main_loop_stops_after([&] { window.close(); }));
    EXPECT_EQ(editor.count("confirm_quit"), 1);
    // The window must survive the refusal, so that the user can go on working in it.
    EXPECT_TRUE(window.get_visible());

    editor.allow_quit = true;
    EXPECT_TRUE(main_loop_stops_after([&] { window.close(); }));
    EXPECT_EQ(editor.count("confirm_quit"), 2);
}

TEST(ResourcesTest, LoadsThemeIconsAtTheRequestedSizeAndReportsMissingOnes) {
    // This test does not use the fixture, so it adds the icon folder itself. It can then run alone
    // or before any other test.
    use_source_icons();
    auto icon = resources_load_icon_as_pixbuf("old_map", 16);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_width(), 16);

    // The message goes to the error stream, so the stream is captured around the failing call
    // only, which leaves nothing else in the text to compare.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(resources_load_icon_as_pixbuf("old_no_such_icon", 16));
    const std::string message = testing::internal::GetCapturedStderr();
    // Position 0 means that the message starts with this text. The icon's name is then searched
    // for separately, so the wording after it may change.
    EXPECT_EQ(message.rfind("Could not load icon '", 0), 0u) << message;
    EXPECT_NE(message.find("old_no_such_icon"), std::string::npos) << message;
    EXPECT_EQ(message.back(), '\n');
}

}  // namespace
