#pragma once

#include <gtkmm.h>

#include <string>

#include "ui/resource_preview.h"
#include "ui/stored_file_chooser.h"

class Map;

// The travel options (teleport, escape, save), wrapping, music and battle background of a
// map, each as a choice in a combo box; the music and the battle background chosen have a
// preview below them, as Material and Music show them.
class MapPropertiesDialogOptionTable : public Gtk::Table {
  public:
    // A travel option as the map stores it: a type code and, for type 2, whether it is allowed.
    struct TravelOption {
        int type;
        bool allow;
        bool operator==(const TravelOption&) const = default;
    };

    // Fills the combos and choosers from `map`; the table keeps no reference to it. The
    // choosers start in `project_path` (the project folder followed by "/", or "").
    explicit MapPropertiesDialogOptionTable(const Map& map, const std::string& project_path = {});

    // Writes wrapping, music, battle background, the three travel options and the files chosen
    // into `map`: only what the user changed, so that every other value stays exactly as stored.
    void updateModel(Map& map) const;
    // The file choosers are usable only while "specify" is chosen for their combo.
    void update_sensitivity();

    ResourcePreview& get_music_preview() { return bgm_preview; }
    ResourcePreview& get_backdrop_preview() { return backdrop_preview; }

    // The combo index that shows a travel option: 0 "parent", 1 "event", 2 "allow", 3
    // "forbid"; any other type v gives v itself.
    static int model_to_combobox(int type, bool allow);
    // The travel option that a combo index stands for; -1 (no entry active) gives type -1.
    static TravelOption combobox_to_model(int index);

  private:
    // The label names `field` for assistive technology.
    void attach_label(const char* text, const char* tooltip_markup, Gtk::Widget& field, int row);
    void attach_wide(Gtk::Widget& widget, int row);
    // Shows the file a stored name stands for in the preview.
    void preview(ResourcePreview& preview, resource_kinds::Kind kind, const std::string& name);

    Gtk::ComboBoxText teleport_combo;
    Gtk::ComboBoxText escape_combo;
    Gtk::ComboBoxText save_combo;
    Gtk::ComboBoxText wrapping_combo;
    Gtk::ComboBoxText bgm_combo;
    StoredFileChooser bgm_chooser;
    Gtk::ComboBoxText backdrop_combo;
    StoredFileChooser backdrop_chooser;
    std::string project_path_;
    ResourcePreview bgm_preview;
    ResourcePreview backdrop_preview;
    // The combos' rows as the map filled them (-1: none), in the order teleport, escape, save,
    // wrapping, music, battle background.
    int filled_rows[6] = {-1, -1, -1, -1, -1, -1};
};
