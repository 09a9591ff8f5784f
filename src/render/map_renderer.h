#pragma once

#include <cairomm/surface.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/enums.h"
#include "core/map_cell_view.h"
#include "core/rect.h"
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

// The rendered pixels of a map's two layers. It keeps no cells: each call that renders reads
// them from a MapCellView, the map record's layers (tile ids, 0 = empty cell) with a tool's
// preview in place of the cells it covers. It renders only the cells the view shows into two
// image surfaces: the lower layer without alpha (RGB24: an empty cell is black; terrain joined
// to its neighbours, see lower_cell.h) and the upper layer with alpha (ARGB32: an empty cell is
// transparent). Pixel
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

    // The tileset drawn from; may be null (every cell then renders empty). A tileset emptied by
    // Tileset::clear() renders empty too. Does not re-render what is on the surfaces. The scaled
    // copies of the sheets stay, so that showing a map of the same tileset again, at the same
    // zoom, scales nothing.
    void set_tileset(std::shared_ptr<Tileset> tileset);
    const std::shared_ptr<Tileset>& get_tileset() const { return tileset_; }
    // Lets go of what is kept for the next map, megabytes at the larger zooms: the scaled
    // copies of the sheets (the next render scales them again) and the surfaces put aside by
    // clear_surfaces().
    void release_caches();
    // The scaled copies of the sheets cells are copied from, for drawing more of the same
    // tileset at the same zoom (the Pen's floating stamp) without scaling anything again.
    SheetCache& sheets() { return *sheets_; }

    // The size of the map drawn, in cells. Nothing counts as rendered any more, so the next
    // render() renders the whole view; set_scale() must follow before the surfaces fit a map
    // of another size. Cells are drawn only from a view of this size (both layers).
    void set_map_size(int width, int height);
    int width() const { return width_; }    // map width, cells
    int height() const { return height_; }  // map height, cells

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
    // the rendered pixels, forgets the cells that left the view, renders the cells of `cells`
    // that entered it, and stores `visible`. Returns whether anything changed.
    bool render(const Rect& visible, const MapCellView& cells);
    // The visible rectangle of the last render(); (0, 0, 0, 0) when nothing is rendered.
    const Rect& last_visible_rect() const { return last_visible_rect_; }

    // The steps of render(), in their order; each reads last_visible_rect() as the previous
    // view. Public for callers that drive them one by one.
    void update_surfaces(const Rect& visible);
    void clean_surfaces(const Rect& visible);
    void draw_surfaces(const Rect& visible, const MapCellView& cells);
    // Marks the cells of `rect` (map cells) as not rendered.
    void clean_tiles_rect(const Rect& rect);
    // Renders the not yet rendered cells of `rect` (map cells) from `cells`; the first cell of
    // `rect` goes to surface cell (column_offset, row_offset).
    void draw_tiles_rect(const Rect& rect, int column_offset, int row_offset,
                         const MapCellView& cells);
    // Whether map cell (x, y) is on the surfaces.
    bool is_drawn(int x, int y) const;
    // How many cells have been rendered onto the surfaces so far (both layers of a cell count
    // once), for telling how much an edit or a scroll re-renders.
    uint64_t rendered_cell_count() const { return cells_rendered_; }

    // The lower layer surface (RGB24) or the upper one (ARGB32); null for any other layer and
    // while there are none (before set_scale(), after clear_surfaces()).
    Cairo::RefPtr<Cairo::ImageSurface> get_layer_surface(LayerType layer) const;

    // Renders again the cells of `cells` (map cells) that are on the surfaces, from `view`,
    // with the lower cells around them whose terrain joins them or parts from them: what a
    // change of the record or of the preview calls for. The others are rendered when they come
    // into view. Returns the cells whose look may have changed: those of `cells` within the map,
    // grown to the neighbours that hold terrain on the lower layer of `view`.
    Rect redraw_cells(const Rect& cells, const MapCellView& view);
    // The same for a change of `layer`'s cells only (lower or upper): only that layer's
    // surface is rendered again, and only a change of the lower layer reaches the terrain around.
    Rect redraw_cells(const Rect& cells, LayerType layer, const MapCellView& view);

    // Takes both surfaces away. They are put aside for the next surfaces of their size
    // (set_scale() for another map or zoom), which are then neither allocated nor faulted in
    // anew; every cell on them is rendered again before it shows.
    void clear_surfaces();

  private:
    // Whether `view` holds cells of the map size.
    bool fits(const MapCellView& view) const;
    // Renders the cells of `rect` onto the surfaces, `force` also those already rendered. A
    // cell already rendered gets only the layers asked for (`lower`, `upper`) again.
    void paint_cells(const Rect& rect, int column_offset, int row_offset, bool force,
                     const MapCellView& view, bool lower = true, bool upper = true);
    Rect redraw(const Rect& cells, const MapCellView& view, bool lower, bool upper);
    void shift_surfaces_in_place(const Rect& visible);
    void replace_surfaces(const Rect& visible);
    // A surface of `format` and `width` x `height` pixels: `spare` when it has that size (taken
    // from there), otherwise a new one.
    static Cairo::RefPtr<Cairo::ImageSurface> make_surface(
        Cairo::Format format, int width, int height, Cairo::RefPtr<Cairo::ImageSurface>& spare);

    std::shared_ptr<Tileset> tileset_;
    std::unique_ptr<SheetCache> sheets_;
    std::vector<uint8_t> drawn_tiles_;  // height_ rows x width_ columns, 1 = rendered
    Cairo::RefPtr<Cairo::ImageSurface> lower_layer_surface_;
    Cairo::RefPtr<Cairo::ImageSurface> upper_layer_surface_;
    Cairo::RefPtr<Cairo::ImageSurface> spare_lower_surface_;  // put aside by clear_surfaces()
    Cairo::RefPtr<Cairo::ImageSurface> spare_upper_surface_;
    Rect last_visible_rect_;
    Scale scale_ = SCALE_1_1;
    int tile_size_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint64_t cells_rendered_ = 0;
};
