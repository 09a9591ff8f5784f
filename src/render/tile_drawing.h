#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include "core/enums.h"
#include "core/point.h"
#include "core/rect.h"

// Drawing of single cells at a zoom, shared by the map canvas and the palette.
//
// Zoom: a 16-pixel tile is shown at 32, 16, 8 or 4 pixels (cairo scale factors 2.0, 1.0, 0.5,
// 0.25 for SCALE_1_1 ... SCALE_1_8). A value outside Scale draws without scaling.

// Pixels per map cell on the canvas at `scale`: 32, 16, 8 or 4; 0 for a value outside Scale.
int cell_size(Scale scale);
// The cairo factor applied to 16-pixel tiles at `scale`; 1.0 for a value outside Scale.
double zoom_factor(Scale scale);

// Copies the 16 x 16 `tile` onto `surface` with its top-left corner at (x, y), given in
// unscaled pixels (16 per cell): at SCALE_1_1 the tile at (16, 0) covers target pixels
// 32-63 x 0-31. The tile's pixels, alpha included, replace the target's; enlarged tiles keep
// hard pixel edges.
void draw_tile(const Cairo::RefPtr<Cairo::Surface>& tile,
               const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, Scale scale);
// Makes the cell at (x, y) (unscaled pixels, as above) fully transparent; black on a surface
// without alpha.
void clear_tile(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, Scale scale);

// Sets `surface` as the source of `ctx`, its top-left corner at user-space (x, y), sampled
// with cairo's FAST filter so that zoomed tiles keep hard pixel edges.
void set_fast_source(const Cairo::RefPtr<Cairo::Context>& ctx,
                     const Cairo::RefPtr<Cairo::Surface>& surface, double x, double y);

// Strokes the frame of a tile selector: a white line two pixels wide centred on the border of
// the cells of `selector` (cells; a signed extent is normalised, anchor cell included), with
// `tile_size` pixels per cell. (1, 1, 2, 1) at 32 outlines pixels (32, 32) to (96, 64). The
// context's state is left as it was.
void draw_selector(const Cairo::RefPtr<Cairo::Context>& ctx, Rect selector, int tile_size);

// Strokes the frame of a selection of map cells so that it stands apart from the white hover
// frame at every zoom: black and yellow dashes, two pixels wide, centred on the border of the
// cells of `selection` (normalised like draw_selector). Nothing for (0, 0, 0, 0).
void draw_selection_frame(const Cairo::RefPtr<Cairo::Context>& ctx, Rect selection, int tile_size);

// Strokes the keyboard cursor's frame on map cell `cell`, inside the cell so that it never hides
// behind the hover or selection frames: a blue line two pixels wide with a white line one pixel
// wide inside it, whatever the theme.
void draw_cursor_frame(const Cairo::RefPtr<Cairo::Context>& ctx, Point cell, int tile_size);
