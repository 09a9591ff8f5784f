#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

#include "core/map.h"
#include "ui/map_properties_dialog_option_table.h"
#include "ui/map_properties_dialog_panorama_table.h"

// The "Basic Settings" page: name, tileset, size and options on the left, the panorama
// background on the right.
class MapPropertiesDialogBasicPage : public Gtk::Box {
  public:
    // A map size in cells.
    struct Size {
        int width;
        int height;
        bool operator==(const Size&) const = default;
    };

    // The sizes the width and height fields offer, in cells: the sizes a map can be resized to.
    static constexpr int min_size = Map::MIN_SIZE;
    static constexpr int max_size = Map::MAX_SIZE;

    // Fills the page from `map`, offering `tilesets` (names, in the order given). The page
    // keeps no reference to the map. File names are looked up in `project_path` (the project
    // folder followed by "/", or "").
    MapPropertiesDialogBasicPage(const Map& map, const std::vector<std::string>& tilesets,
                                 const std::string& project_path = {});

    // Writes name, tileset, size, options and panorama settings into `map`, in that order: only
    // what the user changed, so that a value the fields cannot show stays exactly as stored.
    void updateModel(Map& map) const;
    // The size the page would give the map, in cells: the map's own size while both fields
    // show what they were filled with, otherwise the fields' values.
    Size getSize() const;
    // Takes over numbers typed into the fields but not yet committed with Enter.
    void commit_typed_values();

  private:
    Gtk::Frame& framed(const char* title, Gtk::Widget& child);
    Gtk::Table& build_dimensions();

    // The fields offer only sizes a resize accepts. A map that already lies outside that
    // range shows the nearest size but keeps its own unless the user edits a field, so that
    // confirming other settings never cuts it.
    Size original_size;
    Size offered_size;
    // The name as the entry shows it: a name too long for an entry is shown cut.
    Glib::ustring shown_name;
    Gtk::Entry name_entry;
    Gtk::ComboBoxText tileset_combo;
    Gtk::SpinButton width_spin;
    Gtk::SpinButton height_spin;
    MapPropertiesDialogOptionTable option_table;
    MapPropertiesDialogPanoramaTable panorama_table;
};
