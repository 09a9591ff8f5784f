#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

#include "ui/map_properties_dialog_basic_page.h"

class Map;

// Shows the editable settings of one map (name, tileset, size, options, panorama background)
// and writes them into the map record when asked. It never reads or saves files beyond the
// panorama preview picture.
//
// Use: construct, run(); when confirmed(), first read getSizeChange(), then call
// updateModel(). Nothing reaches the map before updateModel(); Cancel, Escape and the close
// button leave it untouched. Every answer hides the dialog.
class MapPropertiesDialog : public Gtk::Dialog {
  public:
    // Width and height differences in cells, new minus current.
    struct SizeChange {
        int width = 0;
        int height = 0;
        bool any() const { return width != 0 || height != 0; }
    };

    // `parent` may be null. `map` must outlive the dialog. `tilesets` are the names offered
    // for the map's tileset, in the order given. The file names a map stores are looked up in
    // `project_path`, the project folder followed by "/" ("": the working directory), and the
    // file choosers start there.
    MapPropertiesDialog(Gtk::Window* parent, Map& map, const std::vector<std::string>& tilesets,
                        const std::string& project_path = {});
    ~MapPropertiesDialog() override;

    // The size in the fields minus the map's size at the time of the call, so read it before
    // updateModel().
    SizeChange getSizeChange() const;
    // Writes the settings the user changed into the map, resizing it if the size changed; every
    // other field keeps its stored value exactly.
    void updateModel();
    // True when the last response was OK (the same as run() returning Gtk::RESPONSE_OK) or
    // GENERATE_DUNGEON.
    bool confirmed() const { return was_confirmed; }

    // The response of the "Generate Dungeon…" button of the Dungeon Generator page: the
    // settings are kept as with OK, and the caller then opens the dungeon generator for the map.
    static constexpr int GENERATE_DUNGEON = 1;
    Gtk::Button& get_generate_dungeon_button() { return generate_dungeon; }

  protected:
    void on_response(int response_id) override;

  private:
    Map& map;
    bool was_confirmed = false;
    Gtk::Notebook notebook;
    Gtk::Button generate_dungeon{"Generate Dungeon…"};
    MapPropertiesDialogBasicPage basic_page;
};
