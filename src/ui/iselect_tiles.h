#pragma once

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include "core/rect.h"

// A widget with a tile selector: a rectangle of cells it outlines with a frame. The palette
// uses it for the block of sheet cells the user picked, the map canvas for the hover rectangle
// under the pointer. (0, 0, 0, 0) means no selector.
class ISelectTiles {
  public:
    virtual ~ISelectTiles() = default;

    // In cells; the palette's selector is an anchor cell with a signed extent (see Rect).
    virtual Rect get_tile_selector() const = 0;
    virtual void set_tile_selector(const Rect& selector) = 0;

    // Strokes a white frame, two pixels wide, around the normalised selector; `tile_size` is
    // the pixels per cell on `ctx`. Nothing for (0, 0, 0, 0).
    void draw_selector(const Cairo::RefPtr<Cairo::Context>& ctx, int tile_size) const;
    void clear_selector() { set_tile_selector(Rect{}); }

  protected:
    // Asks `widget` to redraw the pixels of `selector` (cells of `tile_size` pixels) and of
    // the frame around them; nothing for an empty rectangle.
    static void queue_selector_redraw(Gtk::Widget& widget, const Rect& selector, int tile_size);
};
