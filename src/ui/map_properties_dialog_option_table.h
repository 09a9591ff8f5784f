#pragma once

#include <gtkmm.h>

class Map;

// The travel options (teleport, escape, save), wrapping, music and battle background of a
// map, each as a choice in a combo box.
class MapPropertiesDialogOptionTable : public Gtk::Table {
  public:
    // A travel option as the map stores it: a type code and, for type 2, whether it is allowed.
    struct TravelOption {
        int type;
        bool allow;
        bool operator==(const TravelOption&) const = default;
    };

    // Fills the combos from `map`; the table keeps no reference to it.
    explicit MapPropertiesDialogOptionTable(const Map& map);

    // Writes wrapping, music, battle background and the three travel options into `map`.
    void updateModel(Map& map) const;
    // The file choosers are usable only while "specify" is chosen for their combo.
    void update_sensitivity();

    // The combo index that shows a travel option: 0 "parent", 1 "event", 2 "allow", 3
    // "forbid"; any other type v gives v itself.
    static int model_to_combobox(int type, bool allow);
    // The travel option that a combo index stands for; -1 (no entry active) gives type -1.
    static TravelOption combobox_to_model(int index);

  private:
    // The label names `field` for assistive technology.
    void attach_label(const char* text, const char* tooltip_markup, Gtk::Widget& field, int row);
    void attach_wide(Gtk::Widget& widget, int row);

    Gtk::ComboBoxText teleport_combo;
    Gtk::ComboBoxText escape_combo;
    Gtk::ComboBoxText save_combo;
    Gtk::ComboBoxText wrapping_combo;
    Gtk::ComboBoxText bgm_combo;
    Gtk::FileChooserButton bgm_chooser{"Choose Soundtrack", Gtk::FILE_CHOOSER_ACTION_OPEN};
    Gtk::ComboBoxText backdrop_combo;
    Gtk::FileChooserButton backdrop_chooser{"Choose Image", Gtk::FILE_CHOOSER_ACTION_OPEN};
};
