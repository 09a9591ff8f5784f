#pragma once

#include <cairomm/surface.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/enums.h"
#include "core/rect.h"
#include "core/tile_grid.h"
#include "render/painting.h"
#include "render/tileset.h"

class SheetCache;

// What the scrolled window tells about the view on the canvas. Adjustment values truncated to
// integers, all in canvas pixels.
struct ViewportGeometry {
    int hvalue = 0;  // horizontal scroll position
    int vvalue = 0;
    int hpage = 0;  // horizontal page size: the width shown
    int vpage = 0;
    int allocated_width = 0;  // the canvas's allocation
    int allocated_height = 0;
};

// The cells changed by one edit of a layer, for the map record and the undo stack.
struct LayerEdit {
    LayerType layer = LAYER_TYPE_LOWER;
    Rect area;        // map cells written (within the map); width 0 when nothing was written
    TileGrid before;  // ids of `area` before the edit, area.height rows x area.width columns
    TileGrid after;   // ids of `area` after it

    bool empty() const { return area.width <= 0 || area.height <= 0; }
};

// The map canvas's working copy of a map's two layers and their rendered pixels.
//
// It keeps the lower and upper layer grids (tile ids, 0 = empty cell) and renders only the
// cells the view shows into two image surfaces: the lower layer without alpha (RGB24: an empty
// cell is black; terrain joined to its neighbours, see lower_cell.h) and the upper layer with
// alpha (ARGB32: an empty cell is transparent). Pixel
// (0, 0) of both shows the top-left corner of cell (last_visible_rect().x, .y); they are
// last_visible_rect().width * tile_size() by .height * tile_size() pixels. When the view moves,
// render() moves the pixels it has and renders only the newly exposed cells; a flag per map
// cell records which cells are on the surfaces.
//
// Units: cells unless a name or comment says pixels. tile_size() is pixels per cell on the
// canvas (32, 16, 8 or 4). Tiles are copied from pre-scaled sheets; the pixels are exactly those
// of copying each 16-pixel tile with cairo's SOURCE operator and FAST filter at the zoom.
class MapRenderer {
  public:
    MapRenderer();
    ~MapRenderer();
    MapRenderer(const MapRenderer&) = delete;
    MapRenderer& operator=(const MapRenderer&) = delete;

    // The tileset drawn from; may be null (every cell then renders empty, and the scaled copies
    // of the sheets are let go). A tileset emptied by Tileset::clear() renders empty too. Does
    // not re-render what is on the surfaces.
    void set_tileset(std::shared_ptr<Tileset> tileset);
    const std::shared_ptr<Tileset>& get_tileset() const { return tileset_; }

    // Copies both layer grids. The map size becomes the lower grid's: width() its columns,
    // height() its rows; an upper grid of another shape is cut or padded with empty cells to
    // that size. Nothing counts as rendered any more, so the next render() renders the whole
    // view; set_scale() must follow before the surfaces fit a map of another size.
    void load_layer_schemes(const TileGrid& lower, const TileGrid& upper);
    int width() const { return width_; }    // map width, cells
    int height() const { return height_; }  // map height, cells
    // The grid of the lower or upper layer; an empty grid for any other layer.
    const TileGrid& get_layer_scheme(LayerType layer) const;
    // Replaces the lower or upper grid (any other layer: nothing). Cells whose id changed and
    // that are on the surfaces are rendered again at once, on the lower layer with their
    // neighbours. A grid not of the map's size is
    // refused and false returned.
    bool set_layer_scheme(LayerType layer, const TileGrid& scheme);

    // Sets the zoom and rebuilds for the view: surfaces for `visible` (see visible_rect),
    // every drawn flag cleared, last_visible_rect() (0, 0, 0, 0) so that the next render()
    // renders all of `visible`. A value outside Scale only stores the zoom.
    void set_scale(Scale scale, const Rect& visible);
    // The same for the cells `view` shows at the new zoom.
    void set_scale(Scale scale, const ViewportGeometry& view);
    Scale get_scale() const { return scale_; }
    int tile_size() const { return tile_size_; }  // pixels per cell; 0 before set_scale()

    // The cells the view shows: the whole map, bounded to the cells the page covers when the
    // canvas is larger than the page. Never reaches outside the map.
    static Rect visible_rect(int width, int height, int tile_size, const ViewportGeometry& view);
    Rect visible_rect(const ViewportGeometry& view) const {
        return visible_rect(width_, height_, tile_size_, view);
    }

    // The render step of every redraw: when `visible` differs from last_visible_rect(), moves
    // the rendered pixels, forgets the cells that left the view, renders the cells that entered
    // it, and stores `visible`. Returns whether anything changed.
    bool render(const Rect& visible);
    // The visible rectangle of the last render(); (0, 0, 0, 0) when nothing is rendered.
    const Rect& last_visible_rect() const { return last_visible_rect_; }

    // The steps of render(), in their order; each reads last_visible_rect() as the previous
    // view. Public for callers that drive them one by one.
    void update_surfaces(const Rect& visible);
    void clean_surfaces(const Rect& visible);
    void draw_surfaces(const Rect& visible);
    // Marks the cells of `rect` (map cells) as not rendered.
    void clean_tiles_rect(const Rect& rect);
    // Renders the not yet rendered cells of `rect` (map cells); the first cell of `rect` goes
    // to surface cell (column_offset, row_offset).
    void draw_tiles_rect(const Rect& rect, int column_offset, int row_offset);
    // Whether map cell (x, y) is on the surfaces.
    bool is_drawn(int x, int y) const;
    // How many cells have been rendered onto the surfaces so far (both layers of a cell count
    // once), for telling how much an edit or a scroll re-renders.
    uint64_t rendered_cell_count() const { return cells_rendered_; }

    // The lower layer surface (RGB24) or the upper one (ARGB32); null for any other layer and
    // while there are none (before set_scale(), after clear_surfaces()).
    Cairo::RefPtr<Cairo::ImageSurface> get_layer_surface(LayerType layer) const;

    // Writes `painting`'s ids into the grid of `layer` (lower or upper) with its top-left cell
    // at `hover`'s origin, and puts the tiles' pixels on that layer's surface (as write_cells).
    // Cells that fall outside the map are dropped. Returns what changed; empty when nothing was
    // pending, for another layer, or when the block lies wholly outside the map.
    LayerEdit apply_painting(LayerType layer, const Painting& painting, const Rect& hover);
    // Writes the block `ids` into the grid of `layer` (lower or upper) with its top-left cell
    // at map cell (x, y), cells outside the map dropped, and renders the written cells that
    // are on the surfaces; on the lower layer also their eight neighbours, whose terrain may
    // join them or part from them. Undo and redo of a painting write LayerEdit::before or ::after
    // back at LayerEdit::area's origin this way. Returns what changed.
    LayerEdit write_cells(LayerType layer, int x, int y, const TileGrid& ids);

    // Releases both surfaces.
    void clear_surfaces();
    // Empties both grids and the drawn flags; width(), height() and last_visible_rect() stay.
    void clear_schemes();

  private:
    TileGrid& scheme(LayerType layer);
    bool schemes_consistent() const;
    // Renders the cells of `rect` onto the surfaces, `force` also those already rendered.
    void paint_cells(const Rect& rect, int column_offset, int row_offset, bool force);
    void draw_cell(int x, int y, int surface_column, int surface_row);
    void shift_surfaces_in_place(const Rect& visible);
    void replace_surfaces(const Rect& visible);

    std::shared_ptr<Tileset> tileset_;
    std::unique_ptr<SheetCache> sheets_;
    TileGrid lower_layer_scheme_;
    TileGrid upper_layer_scheme_;
    std::vector<uint8_t> drawn_tiles_;  // height_ rows x width_ columns, 1 = rendered
    Cairo::RefPtr<Cairo::ImageSurface> lower_layer_surface_;
    Cairo::RefPtr<Cairo::ImageSurface> upper_layer_surface_;
    Rect last_visible_rect_;
    Scale scale_ = SCALE_1_1;
    int tile_size_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint64_t cells_rendered_ = 0;
};
