/*
 * Assembles the editor's window from actions, bars and panes, then routes input between the
 * widgets, the editing session and the editor. Menu items and tool buttons are made from the same
 * named actions, most of whose signals call EditorCommands. The layer, scale and drawing tool
 * groups are tied to MapSession both ways: a choice is written to the session, and a change in the
 * session moves the group. Construction keeps a fixed order, with the tool bars before the signals
 * that need their buttons. Window events keep the size and maximised state current in settings,
 * and a confirmed quit writes them out together with the divider position.
 */
#include "ui/main_window.h"

#include <algorithm>

#include "core/map.h"
#include "core/map_session.h"
#include "core/map_tools.h"
#include "core/utils.h"
#include "ui/resources.h"

namespace {

// Menu hints and the layer name share the status bars' default context.
constexpr guint kStatusContext = 0;
// How long a passing message (such as "saved") stays in the first status bar.
constexpr unsigned kFlashSeconds = 4;

// Tool bar contents in order; an empty name stands for a separator.
constexpr const char* kMainToolBar[] = {
    "ActionNew",
    "ActionOpen",
    "ActionClose",
    "",
    "ActionCreateGameDisk",
    "",
    "ActionSave",
    "ActionRevert",
    "",
    "ActionLowerLayer",
    "ActionUpperLayer",
    "ActionEventLayer",
    "",
    "Action11Scale",
    "Action12Scale",
    "Action14Scale",
    "Action18Scale",
    "",
    "ActionDatabase",
    "ActionMaterial",
    "ActionMusic",
    "",
    "ActionPlaytest",
    "",
    "ActionFullScreen",
    "ActionShowTitle",
    "",
    "ActionContent",
};
// ActionUndo and ActionRedo have to stay in a tool bar list: add_tool_item picks up undo_button
// and redo_button while walking it, and connect_signals dereferences both.
constexpr const char* kDrawingToolBar[] = {
    "ActionUndo",         "ActionRedo",      "",
    "ActionSelect",       "ActionZoom",      "ActionPen",
    "ActionEraserNormal", "ActionRectangle", "ActionCircle",
    "ActionFill",
};

}  // namespace

// The keys and the navigation receive callbacks instead of values, so they read the scale and the
// buttons at the moment they act. The initialisers run before any bar or menu is built, so nothing
// they call may touch those yet.
MainWindow::MainWindow(EditorCommands& editor)
    : editor(editor),
      keys(*this, actions, key_handlers()),
      navigation(
          map_scroll, drawingarea, [this] { return get_current_scale(); },
          [this](Scale scale) { set_current_scale(scale); }) {
    if (auto icon = resources_load_icon_as_pixbuf("orvendel", 48)) set_icon(icon);
    set_title("Orvendel Editor");
    set_default_size(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    // The default size stands unless a width was saved. Setting the size before maximising gives
    // the window a normal size to return to.
    if (settings.width > 0) set_default_size(settings.width, settings.height);
    if (settings.maximized) maximize();

    // build_toolbars has to come before connect_signals, which uses the Undo and Redo buttons it
    // creates.
    build_menus();
    build_toolbars();
    build_layout();

    set_current_layer(LAYER_TYPE_LOWER);
    set_current_drawing_tool(DRAWING_TOOL_PEN);
    // Connected only now, so setting the initial choices above runs no handler.
    connect_signals();
}

// Both callbacks capture this window, so a timer or idle call still pending must not outlive it.
// Disconnecting a connection that was never made, or has already ended, does nothing.
MainWindow::~MainWindow() {
    flash_timeout.disconnect();
    status_refresh.disconnect();
}

// Runs inside the constructor's initialiser list, when the buttons do not exist yet. The handlers
// therefore capture the window and look at undo_button, redo_button and navigation only when
// called.
MainWindowKeys::Handlers MainWindow::key_handlers() {
    const auto usable = [this](const char* name, Gtk::ToolItem* const& button) {
        // Both checks are needed: is_sensitive covers the action and its group, while
        // set_undo_available and set_redo_available dim just the button. With nothing to undo, the
        // action can still be sensitive while the button is not. A button not built yet counts as
        // unusable.
        return actions.get(name)->is_sensitive() && button && button->get_sensitive();
    };
    MainWindowKeys::Handlers handlers;
    handlers.can_undo = [this, usable] { return usable("ActionUndo", undo_button); };
    handlers.can_redo = [this, usable] { return usable("ActionRedo", redo_button); };
    handlers.undo = [this] { editor.on_undo(); };
    handlers.redo = [this] { editor.on_redo(); };
    handlers.zoom = [this](int step) { navigation.zoom(step); };
    return handlers;
}

// Returns the item so that the caller can fill its submenu. The underscore in `label` marks the
// mnemonic letter. Both widgets are managed, so their containers own them; `shell` may be the menu
// bar or another menu.
Gtk::MenuItem& MainWindow::add_menu(Gtk::MenuShell& shell, const Glib::ustring& label) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(label, true);
    item->set_submenu(*Gtk::make_managed<Gtk::Menu>());
    shell.append(*item);
    return *item;
}

void MainWindow::add_action_item(Gtk::MenuShell& shell, const Glib::ustring& action_name) {
    auto action = actions.get(action_name);
    auto* item = Gtk::manage(action->create_menu_item());
    shell.append(*item);
    connect_menuitem_to_statusbar(dynamic_cast<Gtk::MenuItem&>(*item), action);
}

// The two handlers work as a pair: selecting an item pushes its hint, and leaving it pops that
// hint, uncovering whatever message lay beneath.
void MainWindow::connect_menuitem_to_statusbar(Gtk::MenuItem& menu_item,
                                               const Glib::RefPtr<Gtk::Action>& action) {
    menu_item.signal_select().connect(
        sigc::bind(sigc::mem_fun(*this, &MainWindow::menu_item_select_cb), action));
    menu_item.signal_deselect().connect(sigc::mem_fun(*this, &MainWindow::menu_item_deselect_cb));
}

void MainWindow::build_menus() {
    const auto separator = [](Gtk::MenuShell& shell) {
        shell.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
    };
    auto& project = *add_menu(menubar, "_Project").get_submenu();
    for (auto name : {"ActionNew", "ActionOpen", "ActionClose"}) add_action_item(project, name);
    separator(project);
    add_action_item(project, "ActionQuit");

    auto& map = *add_menu(menubar, "_Map").get_submenu();
    add_action_item(map, "ActionSave");
    add_action_item(map, "ActionRevert");
    separator(map);
    // Appending to `map` instead of the menu bar nests this submenu, and Scale below, inside the
    // Map menu.
    auto& edit = *add_menu(map, "_Edit").get_submenu();
    for (auto name : {"ActionLowerLayer", "ActionUpperLayer", "ActionEventLayer"})
        add_action_item(edit, name);
    auto& scale = *add_menu(map, "_Scale").get_submenu();
    for (auto name : {"Action11Scale", "Action12Scale", "Action14Scale", "Action18Scale"})
        add_action_item(scale, name);

    auto& tools = *add_menu(menubar, "_Tools").get_submenu();
    for (auto name : {"ActionDatabase", "ActionMaterial", "ActionMusic"})
        add_action_item(tools, name);

    auto& test = *add_menu(menubar, "_Test").get_submenu();
    add_action_item(test, "ActionPlaytest");
    separator(test);
    add_action_item(test, "ActionFullScreen");
    add_action_item(test, "ActionShowTitle");

    auto& help = *add_menu(menubar, "_Help").get_submenu();
    add_action_item(help, "ActionContent");
    separator(help);
    add_action_item(help, "ActionAbout");
}

// Besides filling the bar, this records the Undo and Redo buttons for the code that dims and
// connects them. The tool bar owns the items; the recorded pointers are plain references to them.
void MainWindow::add_tool_item(Gtk::Toolbar& toolbar, const Glib::ustring& action_name) {
    if (action_name.empty()) {
        toolbar.append(*Gtk::make_managed<Gtk::SeparatorToolItem>());
        return;
    }
    auto action = actions.get(action_name);
    auto* item = dynamic_cast<Gtk::ToolItem*>(Gtk::manage(action->create_tool_item()));
    // The menu hints keep the action's own tooltip; the button also names its key.
    const Glib::ustring tooltip = MainWindowKeys::tool_tooltip(action);
    // Setting the text only when it differs leaves the other buttons with the tooltip they take
    // from their action.
    if (tooltip != action->property_tooltip().get_value()) item->set_tooltip_text(tooltip);
    toolbar.append(*item);
    if (action_name == "ActionUndo") undo_button = item;
    if (action_name == "ActionRedo") redo_button = item;
}

void MainWindow::build_toolbars() {
    for (const char* name : kMainToolBar) add_tool_item(toolbar_main, name);
    toolbar_main.get_style_context()->add_class("primary-toolbar");

    for (const char* name : kDrawingToolBar) add_tool_item(toolbar_drawing, name);
    toolbar_drawing.set_toolbar_style(Gtk::TOOLBAR_ICONS);
    toolbar_drawing.set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
    // Buttons that do not fit move into the overflow menu behind the arrow;
    // keep_tool_buttons_reachable makes sure there is room for that arrow.
    toolbar_drawing.set_show_arrow(true);
}

void MainWindow::build_layout() {
    // Without horizontal scrolling, the column has to be wide enough for the whole width of the
    // palette; only its height scrolls.
    palette_scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    palette_scroll.set_min_content_width(192);
    palette_viewport.add(palette);
    palette_scroll.add(palette_viewport);
    tree_scroll.add(treeview);
    paned.pack1(palette_scroll, true, true);
    paned.pack2(tree_scroll, true, true);

    map_scroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    // Scroll bars beside the map, not faded in over it: the fading indicators repainted the
    // map area in every frame for a second after each pointer motion and each edit.
    map_scroll.set_overlay_scrolling(false);
    map_viewport.add(drawingarea);
    map_scroll.add(map_viewport);

    auto* side = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    side->pack_start(toolbar_drawing, false, true);
    side->pack_start(paned, true, true);
    // The left column keeps its width when the window is resized; the divider moves it.
    map_divider.pack1(*side, false, false);
    map_divider.pack2(map_scroll, true, true);
    // A thin divider's handle reaches a few pixels into both sides, where it would take the
    // clicks and drags meant for the map; a wide one lies wholly between them.
    map_divider.set_wide_handle(true);
    // Tab goes from the tool bars to the map tree, the palette and then the map: choosing a
    // map, then a tile, then painting it, with the palette one Shift+Tab away from the map.
    paned.set_focus_chain({&tree_scroll, &palette_scroll});
    map_divider.set_focus_chain({side, &map_scroll});

    statusbar_current_frame.set_size_request(100, 10);
    statusbar_spare.set_size_request(100, 10);
    auto* status_row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    // The first status bar alone expands, so hints and passing messages get the spare width while
    // the other two keep the size requested above.
    status_row->pack_start(statusbar_tooltip, true, true);
    status_row->pack_start(statusbar_current_frame, false, true);
    status_row->pack_start(statusbar_spare, false, true);

    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    top->pack_start(menubar, false, true);
    top->pack_start(toolbar_main, false, true);
    top->pack_start(map_divider, true, true);
    top->pack_start(*status_row, false, true);
    add(*top);
    keys.attach_focus_keys(drawingarea);
    keys.attach_focus_keys(palette);
    // Comes after add, because the window is what keeps track of the focus widget, and the canvas
    // must already be inside it.
    drawingarea.property_is_focus() = true;
}

// Must run once and after build_toolbars. Commands go straight to the editor, view choices go
// through this class's own handlers, and the canvas helpers get callbacks that query the session
// whenever they are called.
void MainWindow::connect_signals() {
    const auto on_activate = [this](const char* name, void (EditorCommands::*command)()) {
        actions.get(name)->signal_activate().connect(sigc::mem_fun(editor, command));
    };
    on_activate("ActionOpen", &EditorCommands::open_project_from_dialog);
    on_activate("ActionSave", &EditorCommands::save_changes);
    on_activate("ActionRevert", &EditorCommands::reload_project);
    on_activate("ActionClose", &EditorCommands::close_project);
    on_activate("ActionNew", &EditorCommands::create_project);
    on_activate("ActionDatabase", &EditorCommands::show_database);
    on_activate("ActionMaterial", &EditorCommands::show_material);
    on_activate("ActionMusic", &EditorCommands::show_music);
    on_activate("ActionCreateGameDisk", &EditorCommands::create_game_disk);
    on_activate("ActionPlaytest", &EditorCommands::play_test);
    on_activate("ActionAbout", &EditorCommands::on_about);
    on_activate("ActionContent", &EditorCommands::show_help);

    // A radio group emits changed on each of its members, so connecting to one is enough. The
    // argument is hidden because the handlers read the group's current value themselves.
    actions.layer_action->signal_changed().connect(
        sigc::hide(sigc::mem_fun(*this, &MainWindow::on_layer_change)));
    actions.scale_action->signal_changed().connect(
        sigc::hide(sigc::mem_fun(*this, &MainWindow::on_scale_change)));
    actions.drawing_tool_action->signal_changed().connect(
        sigc::hide(sigc::mem_fun(*this, &MainWindow::on_drawing_tool_change)));
    // The way back from session to window: on_session_view_changed moves the radio groups when
    // something other than this window changed the view.
    editor.get_session().signal_view_changed().connect(
        sigc::mem_fun(*this, &MainWindow::on_session_view_changed));

    // An empty label means no map is shown or no event stands on the cell. An event with id 3
    // gives its shortened name followed by " (event 3)".
    pointer_status.set_event_label([this](int x, int y) -> Glib::ustring {
        const MapSession& session = editor.get_session();
        const Map* map = session.document().map(session.shown_map());
        const MapEvent* event = map ? map->event_at(x, y) : nullptr;
        if (!event) return {};
        return utils_shortened(event->name) + " (event " + std::to_string(event->id) + ")";
    });

    // While the Select tool drags, the selection's size joins the cell under the pointer.
    pointer_status.set_extra([this]() -> Glib::ustring {
        const MapSession& session = editor.get_session();
        // Both conditions matter: a selection can remain after the drag is over, and a drag can be
        // under way with an empty selection.
        if (!session.tools().is_selecting() || session.selection() == Rect{}) return {};
        return MapTools::size_text(session.selection());
    });
    // Both arguments are dropped, as the callback given to set_extra reads the selection from the
    // session itself.
    editor.get_session().signal_selection_changed().connect(
        sigc::hide(sigc::hide(sigc::mem_fun(pointer_status, &MapPointerStatus::refresh))));
    // The drag ends with the release, which may leave the selection as it was.
    drawingarea.signal_button_release_event().connect(
        [this](GdkEventButton*) {
            // One pending refresh at a time, which the window's end disconnects.
            if (!status_refresh.connected())
                status_refresh = Glib::signal_idle().connect([this] {
                    // Waiting for idle lets the other release handlers finish first, so the
                    // refresh sees the tools after the drag has ended. Returning false removes the
                    // idle source, which makes connected() false and allows the next release to
                    // queue another.
                    pointer_status.refresh();
                    return false;
                });
            // False passes the release on; true would keep it from the handlers that come after
            // this one.
            return false;
        },
        false);
    // Copy, Cut and Delete of the selection say what they did.
    editor.get_session().tools().signal_reported().connect(
        [this](const std::string& done) { flash_status(done); });

    // A drag of these tools past the view's edge scrolls the view.
    navigation.set_drag_in_progress([this] {
        const MapSession& session = editor.get_session();
        // The Pen, Fill and other unlisted tools take the default, so dragging them past the edge
        // does not scroll the view through this callback.
        switch (session.tool()) {
            case DRAWING_TOOL_SELECT:
            case DRAWING_TOOL_ERASER:
            case DRAWING_TOOL_RECTANGLE:
            case DRAWING_TOOL_CIRCLE:
                // The layer test keeps drags on the event layer from scrolling, whichever of these
                // tools is chosen.
                return session.layer() != LAYER_TYPE_EVENT && session.tools().busy();
            default:
                return false;
        }
    });

    // The Zoom tool's clicks.
    drawingarea.signal_zoom_requested().connect([this](int step, double x, double y) {
        // The request comes from the canvas and not from a scale button, so it has to check for
        // itself whether scaling is currently allowed. The pointer position goes along to the
        // navigation.
        if (actions.scale_action->is_sensitive()) navigation.zoom(step, x, y);
    });
    treeview.signal_map_selected().connect(sigc::mem_fun(editor, &EditorCommands::on_map_selected));
    treeview.signal_map_properties().connect(
        sigc::mem_fun(editor, &EditorCommands::on_map_properties));
    treeview.signal_map_new().connect(sigc::mem_fun(editor, &EditorCommands::on_map_new));
    treeview.signal_map_delete().connect(sigc::mem_fun(editor, &EditorCommands::on_map_delete));
    treeview.signal_map_shift().connect(sigc::mem_fun(editor, &EditorCommands::on_map_shift));
    treeview.signal_map_dungeon().connect(sigc::mem_fun(editor, &EditorCommands::on_map_dungeon));
    treeview.signal_map_copy().connect(sigc::mem_fun(editor, &EditorCommands::on_map_copy));
    treeview.signal_map_paste().connect(sigc::mem_fun(editor, &EditorCommands::on_map_paste));
    treeview.set_command_state([this](int map_id) { return editor.map_command_state(map_id); });

    // Undo and Redo are connected to the buttons instead of their actions. That matches
    // set_undo_available and set_redo_available, which dim the buttons: an insensitive button
    // cannot be clicked. The reference cast throws if the action made an item that is not a
    // ToolButton.
    dynamic_cast<Gtk::ToolButton&>(*undo_button)
        .signal_clicked()
        .connect(sigc::mem_fun(editor, &EditorCommands::on_undo));
    dynamic_cast<Gtk::ToolButton&>(*redo_button)
        .signal_clicked()
        .connect(sigc::mem_fun(editor, &EditorCommands::on_redo));

    actions.get("ActionQuit")
        ->signal_activate()
        .connect(sigc::mem_fun(*this, &MainWindow::on_close));
    // Quit and the window's close button take separate handlers because a delete event also has to
    // answer whether the window may close.
    signal_delete_event().connect(sigc::mem_fun(*this, &MainWindow::on_window_delete));
    signal_window_state_event().connect(sigc::mem_fun(*this, &MainWindow::on_window_state));
    // Connected ahead of the window's default handler, which may claim the event and so stop later
    // handlers from seeing the new size.
    signal_configure_event().connect(sigc::mem_fun(*this, &MainWindow::on_configure), false);
    // Should anything destroy the window behind our back, the program still ends.
    g_signal_connect(gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { stop_main_loop(); }),
                     nullptr);
}

// Hides the base class's function without overriding it, so it has to be called on a MainWindow.
// The window is shown first because the heights and widths used below are only meaningful once the
// widgets are visible and laid out.
void MainWindow::show_all() {
    Gtk::Window::show_all();
    keep_tool_buttons_reachable(toolbar_main);
    keep_tool_buttons_reachable(toolbar_drawing);
    // Integer division: an allocated height of 601 puts the divider at 300.
    paned.set_position(paned.get_allocated_height() / 2);
    // A negative value stands for no saved position; 0 is a real one and is restored.
    if (settings.divider >= 0) {
        map_divider.set_position(settings.divider);
    } else if (Gtk::Widget* column = map_divider.get_child1()) {
        // By itself the divider would give the column only its minimum width, cutting off the
        // drawing tools and the tree's labels.
        int minimum = 0, natural = 0;
        column->get_preferred_width(minimum, natural);
        map_divider.set_position(natural);
    }
}

void MainWindow::keep_tool_buttons_reachable(Gtk::Toolbar& toolbar) {
    // A tool bar asks only for the room of its overflow arrow while the arrow is hidden, which
    // is none: given less than a button's width, it would show neither its buttons nor the
    // arrow. One button's width always holds the arrow.
    int widest = 0;
    for (Gtk::Widget* item : toolbar.get_children()) {
        int minimum = 0, natural = 0;
        item->get_preferred_width(minimum, natural);
        widest = std::max(widest, natural);
    }
    // Natural widths of 30, 34 and 12 give a request of 34. The -1 leaves the height to the tool
    // bar.
    toolbar.set_size_request(widest, -1);
}

// The two groups are always set to opposite states. The layer name in the status bar depends on
// open_group but is not refreshed here, so update_statusbar_current_frame has to be called
// afterwards.
void MainWindow::set_project_status(const Glib::ustring& status) {
    if (status != "open" && status != "closed") return;
    const bool open = status == "open";
    actions.open_group->set_sensitive(open);
    actions.closed_group->set_sensitive(!open);
}

void MainWindow::update_statusbar_current_frame() {
    // Clearing first keeps one layer name at most on the stack, and leaves the bar blank when the
    // project is closed.
    statusbar_current_frame.remove_all_messages(kStatusContext);
    if (!actions.open_group->get_sensitive()) return;
    switch (get_current_layer()) {
        case LAYER_TYPE_LOWER:
            statusbar_current_frame.push("Lower Layer", kStatusContext);
            break;
        case LAYER_TYPE_UPPER:
            statusbar_current_frame.push("Upper Layer", kStatusContext);
            break;
        case LAYER_TYPE_EVENT:
            statusbar_current_frame.push("Events edition Mode", kStatusContext);
            break;
    }
}

// Without an open project, the game title and the unsaved flag are ignored.
void MainWindow::update_title(bool project_open, const Glib::ustring& game_title, bool unsaved) {
    if (!project_open) {
        set_title("Orvendel Editor");
        return;
    }
    set_title(Glib::ustring(unsaved ? "*" : "") + utils_shortened(game_title.raw()) +
              " — Orvendel Editor");
}

void MainWindow::flash_status(const Glib::ustring& message) {
    // A context of its own lets the message be cleared without removing a menu hint from the same
    // bar.
    const guint context = statusbar_tooltip.get_context_id("flash");
    // The old timer must go before a new message appears. With a message at second 0 and another
    // at second 3, the first timer would clear the second message at second 4; restarted, it stays
    // until about second 7.
    flash_timeout.disconnect();
    statusbar_tooltip.remove_all_messages(context);
    statusbar_tooltip.push(message, context);
    flash_timeout = Glib::signal_timeout().connect_seconds(
        [this, context] {
            // The message is removed once; returning false then ends the timer.
            statusbar_tooltip.remove_all_messages(context);
            return false;
        },
        kFlashSeconds);
}

// Dims the button and leaves the action alone, which is why the key handlers check both. Needs the
// buttons from build_toolbars.
void MainWindow::set_undo_available(bool undo_available) {
    undo_button->set_sensitive(undo_available);
}

void MainWindow::set_redo_available(bool redo_available) {
    redo_button->set_sensitive(redo_available);
}

// The radio group itself stores the layer. Reading is a plain cast, so the group's values must
// agree with what layer_type_to_int gives; the scale and the drawing tool work the same way.
LayerType MainWindow::get_current_layer() const {
    return static_cast<LayerType>(actions.layer_action->get_current_value());
}

// Once the signals are connected, a real change here runs on_layer_change, and so reaches the
// session and the palette too.
void MainWindow::set_current_layer(LayerType current_layer) {
    actions.layer_action->set_current_value(layer_type_to_int(current_layer));
}

Scale MainWindow::get_current_scale() const {
    return static_cast<Scale>(actions.scale_action->get_current_value());
}

void MainWindow::set_current_scale(Scale current_scale) {
    actions.scale_action->set_current_value(scale_to_int(current_scale));
}

DrawingTool MainWindow::get_current_drawing_tool() const {
    return static_cast<DrawingTool>(actions.drawing_tool_action->get_current_value());
}

void MainWindow::set_current_drawing_tool(DrawingTool drawing_tool) {
    actions.drawing_tool_action->set_current_value(drawing_tool_to_int(drawing_tool));
}

// The toggle action holds this state, so menu item, tool button and getter cannot disagree; the
// title toggle below does likewise.
bool MainWindow::get_fullscreen_status() const { return actions.fullscreen_action->get_active(); }

void MainWindow::set_fullscreen_status(bool status) {
    actions.fullscreen_action->set_active(status);
}

bool MainWindow::get_show_title_status() const { return actions.show_title_action->get_active(); }

void MainWindow::set_show_title_status(bool title_status) {
    actions.show_title_action->set_active(title_status);
}

// A group that moves runs its change handler, which writes back the value just read from the
// session. The two sides therefore agree and the exchange comes to rest.
void MainWindow::on_session_view_changed() {
    // The radio groups show the session's view; a group already there runs no handler.
    const MapSession& session = editor.get_session();
    set_current_layer(session.layer());
    set_current_scale(session.zoom());
    set_current_drawing_tool(session.tool());
}

// The session learns the layer first, so whatever follows sees the new one. This also holds
// without a project, when only the palette step is skipped.
void MainWindow::on_layer_change() {
    editor.get_session().set_layer(get_current_layer());
    update_statusbar_current_frame();
    // Map id 0 means there is no current map, hence no tiles to load into the palette.
    if (editor.get_current_map_id() == 0) return;
    const LayerType layer = get_current_layer();
    palette.load_tiles(layer);
    // Event layer editing places events, not tiles.
    if (layer == LAYER_TYPE_EVENT)
        palette.disable_tile_selection();
    else
        palette.enable_tile_selection();
}

// The canvas follows the session's zoom and tool on its own.
void MainWindow::on_scale_change() { editor.get_session().set_zoom(get_current_scale()); }

void MainWindow::on_drawing_tool_change() {
    editor.get_session().set_tool(get_current_drawing_tool());
}

void MainWindow::menu_item_select_cb(const Glib::RefPtr<Gtk::Action>& action) {
    const Glib::ustring tooltip = action->property_tooltip();
    if (!tooltip.empty()) statusbar_tooltip.push(tooltip, kStatusContext);
}

// An item without a tooltip pushed nothing; popping a context that holds no message changes
// nothing.
void MainWindow::menu_item_deselect_cb() { statusbar_tooltip.pop(kStatusContext); }

// Settings are saved before the loop is stopped, while the window still has its size and divider.
// If the editor declines, nothing is saved or stopped.
void MainWindow::on_close() {
    if (!editor.confirm_quit()) return;
    save_window_settings();
    stop_main_loop();
}

// Returning true marks the event as handled, which keeps the window open when the user declines;
// false lets the closing go ahead.
bool MainWindow::on_window_delete(GdkEventAny*) {
    if (!editor.confirm_quit()) return true;
    save_window_settings();
    stop_main_loop();
    return false;
}

bool MainWindow::on_window_state(GdkEventWindowState* event) {
    // The event carries the complete new state, not just the changed bits, so the flag is also
    // cleared when the window returns to normal size.
    settings.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return false;
}

bool MainWindow::on_configure(GdkEventConfigure*) {
    // A maximised window's size says nothing about the size to come back to.
    if (!settings.maximized) get_size(settings.width, settings.height);
    // False lets the event continue to the window's own handler, which still needs it to lay out
    // the new size.
    return false;
}

// Starts from the stored settings so that whatever cannot be measured keeps its last value. Before
// the window is realised the divider has no real position, so the stored one is returned; while
// maximised, the width and height remain the last ones stored.
WindowSettings MainWindow::get_window_settings() const {
    WindowSettings now = settings;
    if (!get_realized()) return now;
    now.divider = map_divider.get_position();
    if (!now.maximized) get_size(now.width, now.height);
    return now;
}

void MainWindow::save_window_settings() {
    get_window_settings().save(WindowSettings::default_path());
}

// Quitting is only valid inside a running loop. The destroy handler can also arrive when none is
// running, for instance when the window is destroyed after the loop has returned.
void MainWindow::stop_main_loop() {
    if (Gtk::Main::level() > 0) Gtk::Main::quit();
}
