#pragma once

#include <gtkmm.h>

#include "core/enums.h"
#include "ui/editor_commands.h"
#include "ui/main_window_actions.h"
#include "ui/main_window_keys.h"
#include "ui/map_drawing_area.h"
#include "ui/map_margins.h"
#include "ui/map_pointer_status.h"
#include "ui/map_view_navigation.h"
#include "ui/maptree_tree_view.h"
#include "ui/tile_palette_drawing_area.h"
#include "ui/window_settings.h"

// The editor's single top-level window: menus, the two tool bars, the palette above the map
// tree, the map canvas and three status bars. Its layer, zoom and tool groups show the editing
// session's (MapSession) and change them there; it forwards every command to the editor.
class MainWindow : public Gtk::Window {
  public:
    // The size, in pixels, the window opens at when no settings were saved.
    static constexpr int DEFAULT_WIDTH = 500;
    static constexpr int DEFAULT_HEIGHT = 400;

    // Builds the window without showing it.
    explicit MainWindow(EditorCommands& editor);
    ~MainWindow() override;

    // Shows the window and its children, then puts the palette/tree divider halfway down and
    // the divider beside the map where it was last time.
    void show_all();

    // "open": only the commands that need a project are usable; "closed": only New and Open
    // (plus Quit, Content and About, always usable). Any other status is ignored.
    void set_project_status(const Glib::ustring& status);
    void update_statusbar_current_frame();

    void set_undo_available(bool undo_available);
    void set_redo_available(bool redo_available);

    LayerType get_current_layer() const;
    void set_current_layer(LayerType current_layer);
    Scale get_current_scale() const;
    void set_current_scale(Scale current_scale);
    DrawingTool get_current_drawing_tool() const;
    void set_current_drawing_tool(DrawingTool drawing_tool);
    bool get_fullscreen_status() const;
    void set_fullscreen_status(bool status);
    bool get_show_title_status() const;
    void set_show_title_status(bool title_status);

    // The title: "GAME — Orvendel Editor" while a project is open, with a leading "*" while
    // anything is unsaved; "Orvendel Editor" without a project.
    void update_title(bool project_open, const Glib::ustring& game_title, bool unsaved);
    // Shows `message` in the first status bar for a few seconds.
    void flash_status(const Glib::ustring& message);
    const MapPointerStatus& get_pointer_status() const { return pointer_status; }

    // Quit: ends the main loop unless the editor wants the window kept.
    void on_close();

    // The size, maximised state and divider position as they are now, and as the next Quit or
    // close writes them to WindowSettings::default_path().
    WindowSettings get_window_settings() const;
    MapViewNavigation& get_navigation() { return navigation; }

    // For tests and the editor's dialogs.
    const MainWindowActions& get_actions() const { return actions; }
    Gtk::MenuBar& get_menubar() { return menubar; }
    Gtk::Toolbar& get_toolbar_main() { return toolbar_main; }
    Gtk::Toolbar& get_toolbar_drawing() { return toolbar_drawing; }
    Gtk::Statusbar& get_statusbar_tooltip() { return statusbar_tooltip; }
    Gtk::Statusbar& get_statusbar_current_frame() { return statusbar_current_frame; }
    Gtk::Statusbar& get_statusbar_spare() { return statusbar_spare; }
    Gtk::ToolItem& get_undo_button() { return *undo_button; }
    Gtk::ToolItem& get_redo_button() { return *redo_button; }
    Gtk::Paned& get_map_divider() { return map_divider; }

  private:
    EditorCommands& editor;
    MainWindowActions actions;
    MainWindowKeys keys;
    WindowSettings settings = WindowSettings::load(WindowSettings::default_path());

    Gtk::MenuBar menubar;
    Gtk::Toolbar toolbar_main;
    Gtk::Toolbar toolbar_drawing;
    Gtk::Statusbar statusbar_tooltip;
    Gtk::Statusbar statusbar_current_frame;
    Gtk::Statusbar statusbar_spare;  // the cell under the pointer
    Gtk::Paned paned{Gtk::ORIENTATION_VERTICAL};
    // Between the left column (drawing tools, palette, map tree) and the map.
    Gtk::Paned map_divider{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ScrolledWindow palette_scroll;
    Gtk::ScrolledWindow tree_scroll;
    Gtk::ScrolledWindow map_scroll;
    Gtk::Viewport palette_viewport{Glib::RefPtr<Gtk::Adjustment>(),
                                   Glib::RefPtr<Gtk::Adjustment>()};
    Gtk::Viewport map_viewport{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
    MapMargins map_margins{map_viewport};
    Gtk::ToolItem* undo_button = nullptr;
    Gtk::ToolItem* redo_button = nullptr;

  public:
    // Driven directly by the editor. The canvas is built on the palette and the map scrolled
    // window above, so it is declared after them.
    TilePaletteDrawingArea palette;
    MapDrawingArea drawingarea{map_scroll, palette, editor.get_session()};
    MaptreeTreeView treeview;

  private:
    MapViewNavigation navigation;
    MapPointerStatus pointer_status{drawingarea, map_scroll, statusbar_spare};
    sigc::connection flash_timeout;
    sigc::connection status_refresh;  // the spare status after a button's release

    MainWindowKeys::Handlers key_handlers();
    void build_menus();
    Gtk::MenuItem& add_menu(Gtk::MenuShell& shell, const Glib::ustring& label);
    void add_action_item(Gtk::MenuShell& shell, const Glib::ustring& action_name);
    // Shows the tooltip of the item's action in the first status bar while it is highlighted.
    void connect_menuitem_to_statusbar(Gtk::MenuItem& menu_item,
                                       const Glib::RefPtr<Gtk::Action>& action);
    void build_toolbars();
    void add_tool_item(Gtk::Toolbar& toolbar, const Glib::ustring& action_name);
    void build_layout();
    // Makes `toolbar` at least as wide as its widest button, the room of its overflow arrow.
    static void keep_tool_buttons_reachable(Gtk::Toolbar& toolbar);
    void connect_signals();

    void on_session_view_changed();
    void on_layer_change();
    void on_scale_change();
    void on_drawing_tool_change();
    void menu_item_select_cb(const Glib::RefPtr<Gtk::Action>& action);
    void menu_item_deselect_cb();
    bool on_window_delete(GdkEventAny* event);
    bool on_window_state(GdkEventWindowState* event);
    bool on_configure(GdkEventConfigure* event);
    void save_window_settings();
    static void stop_main_loop();
};
