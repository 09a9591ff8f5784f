#pragma once

#include <gtkmm/accelgroup.h>
#include <gtkmm/menu.h>

// The context menu of the map tree, in two variants: one for the project row and one for a
// map row. Each item emits its own signal; the view adds the map id.
class MapTreeMenu : public Gtk::Menu {
  public:
    enum class Variant { MAP, ROOT };
    explicit MapTreeMenu(Variant variant);
    ~MapTreeMenu() override;

    using SignalCommand = sigc::signal<void()>;
    SignalCommand& signal_map_new() { return map_new; }
    SignalCommand& signal_map_dungeon() { return map_dungeon; }
    SignalCommand& signal_map_delete() { return map_delete; }
    SignalCommand& signal_map_copy() { return map_copy; }
    SignalCommand& signal_map_paste() { return map_paste; }
    SignalCommand& signal_map_properties() { return map_properties; }
    SignalCommand& signal_map_shift() { return map_shift; }

    // Whether Generate Dungeon, Copy Map and Paste Map can act, set before the menu shows; an
    // item the variant lacks is ignored.
    struct Sensitivity {
        bool dungeon = false;
        bool copy = false;
        bool paste = false;
    };
    void set_sensitivity(const Sensitivity& sensitivity);

  private:
    void build_map_items();
    void build_root_items();
    Gtk::MenuItem* add_stock_item(const Gtk::StockID& stock, const Glib::ustring& label,
                                  SignalCommand& command, bool sensitive, guint accel_key = 0,
                                  Gdk::ModifierType accel_mods = Gdk::ModifierType(0));
    void add_separator();

    Glib::RefPtr<Gtk::AccelGroup> accel_group;
    Gtk::MenuItem* dungeon_item = nullptr;
    Gtk::MenuItem* copy_item = nullptr;
    Gtk::MenuItem* paste_item = nullptr;
    SignalCommand map_new, map_dungeon, map_delete, map_copy, map_paste, map_properties, map_shift;
};
