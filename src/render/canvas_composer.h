#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include "core/enums.h"
#include "core/rect.h"
#include "render/map_renderer.h"
#include "render/painting.h"

// Composes what the map canvas and the palette show, on a context in widget pixels. Only the
// context's clip (the exposed area) is touched; the context's state is left as it was. On a
// context with a device scale (a display's scale factor of 2) every pixel of a tile becomes a
// sharp block of device pixels, never a blend of its neighbours, and the frames and lines keep
// whole device pixels.

// The map canvas after MapRenderer::render(): the layer surfaces at their place on the canvas
// (the top-left corner of the last visible rectangle's first cell), composed for `layer`:
// - LAYER_TYPE_LOWER: the lower layer, the pending painting at `hover`'s origin, the upper
//   layer at half opacity over both, the hover frame;
// - LAYER_TYPE_UPPER: the lower layer darkened to half brightness, the upper layer with the
//   pending painting on it, the hover frame;
// - LAYER_TYPE_EVENT: both layers fully, and black grid lines (alpha 0.7, one pixel) every
//   tile_size() pixels starting half a pixel before the first visible cell; no painting and no
//   hover frame.
// The canvas is cleared first. `hover` is in map cells, (0, 0, 0, 0) for none; `painting` may
// be null or empty. The painting is cut to the map's area: nothing is drawn outside the map.
// Returns false (and draws nothing) for a layer outside LayerType or while the renderer has
// no surfaces.
bool compose_canvas(const Cairo::RefPtr<Cairo::Context>& ctx, const MapRenderer& renderer,
                    LayerType layer, const Rect& hover, const Painting* painting);

// The event layer's grid over `area` (canvas pixels: the layer surfaces' place and size),
// with `tile_size` pixels per cell. Part of compose_canvas; public for the palette's and the
// tests' use.
void draw_grid(const Cairo::RefPtr<Cairo::Context>& ctx, const Rect& area, int tile_size);

// Pixels per sheet cell in the palette, whatever the map's zoom.
constexpr int PALETTE_TILE_SIZE = 32;

// The palette: `sheet` (a tileset sheet, may be null) at double size with hard pixel edges,
// and the frame of `selection` (sheet cells, maybe a signed extent) at 32 pixels per cell.
// Returns false and draws nothing when there is no sheet.
bool draw_palette(const Cairo::RefPtr<Cairo::Context>& ctx,
                  const Cairo::RefPtr<Cairo::ImageSurface>& sheet, const Rect& selection);
