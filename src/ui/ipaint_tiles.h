#pragma once

#include <cairomm/context.h>

#include <memory>

#include "core/enums.h"
#include "core/rect.h"
#include "core/tile_grid.h"
#include "render/painting.h"

class Tileset;
class TiledMapDrawingArea;

// The painting logic of the map canvas. From the palette's selection it builds a pending
// painting (an image of the selected tiles at the canvas's cell size and the grid of their
// ids), which the canvas shows at the hover rectangle, and then applies it to a layer's working
// copy. Mixed only into a TiledMapDrawingArea that also selects tiles (the map canvas).
class IPaintTiles {
  public:
    virtual ~IPaintTiles() = default;

    virtual const std::shared_ptr<Tileset>& get_tileset() const = 0;
    virtual void set_tileset(std::shared_ptr<Tileset> tileset) = 0;
    // The last painting: its image (`surface`, zoomed pixels; null once applied or cancelled)
    // and its ids (`tiles`, kept until the next painting).
    virtual const Painting& get_painting() const = 0;
    virtual void set_painting(Painting painting) = 0;

    // A painting is pending from paint_with_pencil() until it is applied or cancelled.
    bool is_painting_pending() const { return !get_painting().empty(); }

    // Starts a pending painting of `selector` (the palette's selection in sheet cells, maybe a
    // signed extent) from the sheet of the current layer at the current zoom, replacing any
    // pending one. Cells of the selector off the sheet are left out.
    void paint_with_pencil(Rect selector);
    // Draws the pending painting with its top-left corner at (x, y), in pixels of `ctx`.
    void draw_painting_layer(const Cairo::RefPtr<Cairo::Context>& ctx, int x, int y) const;
    // Ends the pending painting and hands its block, its top-left cell at the hover
    // rectangle's origin and cut to the map, to on_cells_painted() when it would change a cell
    // of `layer` (lower or upper). The canvas itself writes nothing: it shows the cells once
    // the map's record has them. Nothing happens when no painting is pending; for the event
    // layer the painting stays pending.
    void apply_painted_tiles(LayerType layer);
    // Ends the pending painting without writing it.
    void cancel_painting();

  protected:
    // The canvas the painting belongs to.
    virtual TiledMapDrawingArea& painting_area() = 0;
    // The hover rectangle (map cells) at which the painting is shown and applied.
    virtual Rect painting_position() const = 0;
    // Called for an applied painting that would change cells of `layer`: `ids` is the block
    // (within the map) whose top-left cell goes to map cell (x, y).
    virtual void on_cells_painted(LayerType layer, int x, int y, const TileGrid& ids) = 0;
};
