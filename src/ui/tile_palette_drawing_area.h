#pragma once

#include <cairomm/surface.h>

#include "ui/iselect_tiles.h"
#include "ui/tiled_drawing_area.h"

// The tile palette: the sheet of the current layer at 32 pixels per tile. A left click picks a
// tile, a drag with the left button held picks a block; the map canvas paints that selection.
//
// What the editor does with it: when a map is shown, set_tileset(), load_tiles(layer),
// enable_draw() and, outside the event layer, enable_tile_selection(); when the map is taken
// away, clear(), disable_draw(), disable_tile_selection(). On a layer change the main window
// calls load_tiles(layer), then disable_tile_selection() for the event layer and
// enable_tile_selection() otherwise. Every enable and disable may be repeated without effect.
class TilePaletteDrawingArea : public TiledDrawingArea, public ISelectTiles {
  public:
    TilePaletteDrawingArea();

    // Shows the sheet of `layer` (the upper-layer sheet for the event layer) and asks for
    // twice its size in pixels. A selection reaching past the new sheet is cut to it. Without
    // a tileset, or after the tileset was emptied, nothing changes.
    void load_tiles(LayerType layer);
    // The sheet shown (16 pixels per tile), or null.
    const Cairo::RefPtr<Cairo::ImageSurface>& get_tiles() const { return tiles_; }

    // Connects the press and drag handlers; disabling disconnects them and clears the
    // selection.
    void enable_tile_selection();
    void disable_tile_selection();
    bool is_tile_selection_enabled() const { return press_connection_.connected(); }

    // The selection in sheet cells: the anchor cell (x, y) and a signed extent that counts the
    // anchor, so normalize() gives the block. It always lies on the sheet. (0, 0, 0, 0) when
    // nothing is selected.
    Rect get_tile_selector() const override { return tile_selector_; }
    void set_tile_selector(const Rect& selector) override;

    // Drops the tileset and asks for the empty palette's size (192 pixels wide) again.
    void clear() override;

    // The keyboard, while tile selection is enabled: an arrow key moves the selection by one
    // tile (a single tile at the anchor moved), Shift with an arrow grows or shrinks the block
    // from its anchor; both stay on the sheet, and the palette scrolls to keep the moved corner
    // in view. True when the key was taken.
    bool on_key(GdkEventKey* event);
    // What assistive technology reads of the selection: "Tile 19", "Tiles 19 to 33, 3 × 3"
    // (sheet ids of the block's first and last tile), or "No tile selected".
    std::string describe_selection() const;

  protected:
    bool draw_area(const Cairo::RefPtr<Cairo::Context>& ctx) override;

  private:
    bool on_selection_press(GdkEventButton* event);
    bool on_selection_motion(GdkEventMotion* event);
    void scroll_to_cell(int x, int y);
    // Size of the sheet shown, in cells (0 × 0 without a sheet).
    int sheet_columns() const;
    int sheet_rows() const;

    Cairo::RefPtr<Cairo::ImageSurface> tiles_;
    Rect tile_selector_;
    // Whether the last left press landed on the sheet, so that a drag extends its selection.
    bool dragging_ = false;
    sigc::connection press_connection_;
    sigc::connection motion_connection_;
    sigc::connection key_connection_;
};
