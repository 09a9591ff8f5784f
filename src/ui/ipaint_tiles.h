#pragma once

#include <cairomm/context.h>

#include <memory>

#include "core/enums.h"
#include "core/rect.h"
#include "render/painting.h"

class Tileset;

// The painting view of the map canvas: the stamp that follows the pointer (the Pen's between
// its press and its release, or a paste waiting for its click) as an image at the canvas's cell
// size, and the Pen driven at the hover rectangle. What is painted, and when, is the editing
// session's tools' (MapTools); the canvas only shows it and writes nothing itself.
class IPaintTiles {
  public:
    virtual ~IPaintTiles() = default;

    virtual const std::shared_ptr<Tileset>& get_tileset() const = 0;
    virtual void set_tileset(std::shared_ptr<Tileset> tileset) = 0;
    // The stamp that follows the pointer: its image (`surface`, zoomed pixels; null while none
    // is pending) and its ids (`tiles`, kept until the next one).
    virtual const Painting& get_painting() const = 0;

    // A painting is pending from the Pen's press until its release, or while a paste waits.
    bool is_painting_pending() const { return !get_painting().empty(); }

    // Presses the Pen at the hover rectangle with the block of `selector` (the palette's
    // selection in sheet cells, maybe a signed extent) from the current layer's sheet, cells
    // off the sheet left out; replaces a pending painting.
    virtual void paint_with_pencil(Rect selector) = 0;
    // Releases the Pen at the hover rectangle: the tools write the stamp into the shown map's
    // layer through the document, cut to the map, when that changes a cell. Nothing happens
    // when no painting is pending or `layer` is not the one painted on.
    virtual void apply_painted_tiles(LayerType layer) = 0;
    // Ends the pending painting without writing it.
    virtual void cancel_painting() = 0;
    // Draws the pending painting with its top-left corner at (x, y), in pixels of `ctx`.
    void draw_painting_layer(const Cairo::RefPtr<Cairo::Context>& ctx, int x, int y) const {
        draw_painting(ctx, get_painting(), x, y);
    }
};
