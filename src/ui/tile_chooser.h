#pragma once

#include <gtkmm.h>

#include <memory>

#include "core/enums.h"

class Tileset;

// A button showing one tile of a sheet; pressing it shows the whole sheet of its layer in a
// popover, where a click picks another tile (with the keyboard: the arrows move the pick, Enter
// or Space closes the popover). Used by forms that ask for a tile (the dungeon
// generator's floor, wall and decoration).
class TileChooser : public Gtk::MenuButton {
  public:
    // `layer`: LAYER_TYPE_LOWER for the lower sheet, anything else for the upper sheet.
    TileChooser(std::shared_ptr<Tileset> tileset, LayerType layer, int tile_id);

    int get_tile_id() const { return tile_id_; }
    // Chooses `tile_id` (a tile of the sheet) and emits signal_changed().
    void set_tile_id(int tile_id);
    sigc::signal<void()>& signal_changed() { return changed_; }

  private:
    bool draw_sheet(const Cairo::RefPtr<Cairo::Context>& ctx);
    bool on_sheet_press(GdkEventButton* event);
    bool on_sheet_key(GdkEventKey* event);
    void show_tile();

    static constexpr int CELL = 16;  // pixels per tile in the popover's sheet

    std::shared_ptr<Tileset> tileset_;
    LayerType layer_;
    int tile_id_;
    Gtk::Image image_;
    Gtk::Popover* popover_;  // the button's own
    Gtk::ScrolledWindow scroller_;
    Gtk::DrawingArea sheet_;
    sigc::signal<void()> changed_;
};
