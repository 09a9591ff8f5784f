#pragma once

#include <gtkmm/treerowreference.h>
#include <gtkmm/treeview.h>

#include <functional>

#include "ui/maptree_menu.h"
#include "ui/maptree_tree_store.h"

// The map tree widget: shows a MaptreeTreeStore, lets the user select a map, move maps by
// dragging and open a context menu. It holds no project logic: every user action becomes a
// signal carrying a map id (0 for the project row, -1 while no row is selected).
class MaptreeTreeView : public Gtk::TreeView {
  public:
    MaptreeTreeView();
    ~MaptreeTreeView() override;

    // The rows shown; the editor fills it with MaptreeTreeStore::append_row and reads it back
    // with MaptreeTreeStore::for_each_row.
    Glib::RefPtr<MaptreeTreeStore> get_store() const { return store; }

    // Removes every row.
    void clear();

    // Selects the row of `map_id` (opening its parents), which emits signal_map_selected;
    // false when no row has that id.
    bool select_map(int map_id);

    // Id of the selected row: 0 for the project row, -1 while none is selected.
    int get_selected_map_id() const { return selected_map_id; }

    // Tells, for the row of a map id (0: the project row), which of Generate Dungeon, Copy Map
    // and Paste Map can act; asked before a menu shows. Without one, those items stay
    // insensitive. (Ctrl+C and Ctrl+V are signalled whatever it says: the listener decides.)
    using CommandState = std::function<MapTreeMenu::Sensitivity(int map_id)>;
    void set_command_state(CommandState state) { command_state = std::move(state); }

    using SignalMapId = sigc::signal<void(int)>;
    SignalMapId& signal_map_selected() { return map_selected; }
    SignalMapId& signal_map_new() { return map_new; }  // carries the parent's id
    SignalMapId& signal_map_delete() { return map_delete; }
    SignalMapId& signal_map_properties() { return map_properties; }
    SignalMapId& signal_map_dungeon() { return map_dungeon; }
    SignalMapId& signal_map_copy() { return map_copy; }
    SignalMapId& signal_map_paste() { return map_paste; }
    SignalMapId& signal_map_shift() { return map_shift; }

    // Emitted for every map of a subtree moved by drag and drop, sub-maps first, while the
    // rows at the old place still exist. The reference is to the map's new row and lives only
    // during the emission: a listener that keeps it stores a copy, which then follows the row
    // through every later insertion, move and removal.
    using SignalMapReordered = sigc::signal<void(int, const Gtk::TreeRowReference&)>;
    SignalMapReordered& signal_map_reordered() { return map_reordered; }

    // Handlers of the view's own signals, public so that tests can drive them. The event
    // handlers return true when they have handled the event.
    void on_change();
    bool on_button_press(GdkEventButton* event);
    bool on_key_press(GdkEventKey* event);
    bool on_popup_menu();
    void on_map_path_changed(int map_id, const Gtk::TreeModel::Path& path);

  protected:
    // Pops up `menu` for the event that asked for it; null when none did.
    virtual void show_menu(MapTreeMenu& menu, const GdkEvent* trigger_event);

  private:
    MapTreeMenu::Sensitivity sensitivity() const;

    void build_columns();
    void connect_menus();
    void popup_context_menu(const GdkEvent* trigger_event);

    Glib::RefPtr<MaptreeTreeStore> store;
    MapTreeMenu root_menu{MapTreeMenu::Variant::ROOT};
    MapTreeMenu map_menu{MapTreeMenu::Variant::MAP};
    int selected_map_id = 0;
    CommandState command_state;

    SignalMapId map_selected, map_new, map_delete, map_properties, map_dungeon, map_copy, map_paste,
        map_shift;
    SignalMapReordered map_reordered;
};
