#include "render/map_renderer.h"

#include <cairomm/context.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/autotile.h"
#include "render/lower_cell.h"
#include "render/sheet_cache.h"
#include "render/tile_drawing.h"

namespace {

constexpr int BYTES_PER_PIXEL = 4;  // both RGB24 and ARGB32
constexpr int MAX_SURFACE_SIDE = 32767;

bool is_empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

// `r` with one more cell on each side.
Rect grown_by_one(const Rect& r) { return Rect{r.x - 1, r.y - 1, r.width + 2, r.height + 2}; }

// Where the pixels of one surface are, for copying cells without a cairo call per cell.
struct PixelTarget {
    uint8_t* data;
    int stride;
};

// Copies tile `index` (row * columns + column) of a pre-scaled sheet of `TS` pixels per cell to
// `dst`. The sheet keeps its tiles one after the other, so the tile's rows lie TS * 4 bytes apart.
template <int TS>
inline void copy_cell(const ScaledSheet& sheet, int index, uint8_t* dst, int stride) {
    constexpr int row_bytes = TS * BYTES_PER_PIXEL;
    const uint8_t* src = sheet.data + static_cast<ptrdiff_t>(index) * TS * row_bytes;
    // Unrolled at the small sizes, where a loop's exit, mispredicted once per cell, would cost
    // as much as the copy.
#pragma GCC unroll 8
    for (int r = 0; r < TS; ++r) std::memcpy(dst + r * stride, src + r * row_bytes, row_bytes);
}

// Clears a cell: transparent on ARGB32, black on RGB24, exactly what copying a transparent
// tile would leave.
template <int TS>
inline void clear_cell(uint8_t* dst, int stride) {
#pragma GCC unroll 8
    for (int r = 0; r < TS; ++r) std::memset(dst + r * stride, 0, TS * BYTES_PER_PIXEL);
}

// An upper cell: its tile, or cleared for an id the sheet does not have (0 included).
template <int TS>
inline void put_upper_cell(const ScaledSheet& sheet, int32_t id, uint8_t* dst, int stride) {
    if (sheet.data && id >= 1 && id <= sheet.tile_count)
        copy_cell<TS>(sheet, id - 1, dst, stride);
    else
        clear_cell<TS>(dst, stride);
}

// What the neighbour bits of lower cells are worked out from. Where a cell and its eight
// neighbours lie inside the map and away from a lower preview they are read straight from three
// rows of the record, a run of cells at a time; elsewhere (the map's edge, around a preview)
// from the view, which shows the preview in place of the cells it covers.
struct LowerNeighbours {
    const MapCellView& view;
    const int32_t* cells;  // the record's lower layer
    int columns;
    int rows;
    Rect preview;  // the lower preview's cells grown by one; (0, 0, 0, 0) for none

    explicit LowerNeighbours(const MapCellView& v)
        : view(v),
          cells(v.record(LAYER_TYPE_LOWER)->cells.data()),
          columns(v.record(LAYER_TYPE_LOWER)->columns),
          rows(v.record(LAYER_TYPE_LOWER)->rows) {
        const CellPreview* p = v.preview();
        if (p && p->layer == LAYER_TYPE_LOWER && p->area().width > 0)
            preview = grown_by_one(p->area());
    }

    // Sets bits[i] to the neighbour bits of lower cell (x0 + i, y) holding ids[i], for each i
    // below `count` whose cell holds terrain (the others are read by nobody).
    void row(const int32_t* ids, int x0, int y, int count, uint8_t* bits) const {
        const int end = x0 + count;
        // The columns whose cells have a column on each side and a row above and below.
        int fast_begin = std::max(x0, 1), fast_end = std::min(end, columns - 1);
        if (y <= 0 || y >= rows - 1) fast_end = fast_begin;
        if (preview.width > 0 && y >= preview.y && y < preview.y + preview.height) {
            // Keep to the columns left or right of the preview, whichever side is wider.
            const int left_end = std::min(fast_end, preview.x);
            const int right_begin = std::max(fast_begin, preview.x + preview.width);
            if (left_end - fast_begin >= fast_end - right_begin)
                fast_end = left_end;
            else
                fast_begin = right_begin;
        }
        if (fast_end <= fast_begin) fast_begin = fast_end = end;
        for (int x = x0; x < fast_begin; ++x) bits[x - x0] = from_view(ids[x - x0], x, y);
        if (fast_begin < fast_end) {
            const int32_t* middle = cells + static_cast<ptrdiff_t>(y) * columns;
            autotile::neighbours_of_run(middle - columns, middle, middle + columns, fast_begin,
                                        fast_end, bits + (fast_begin - x0));
        }
        for (int x = fast_end; x < end; ++x) bits[x - x0] = from_view(ids[x - x0], x, y);
    }

  private:
    uint8_t from_view(int32_t id, int x, int y) const {
        if (!autotile::is_autotile(id)) return 0;
        const auto id_at = [this](int nx, int ny) { return view.at(LAYER_TYPE_LOWER, nx, ny); };
        return autotile::neighbours(id, x, y, view.width(), view.height(), id_at);
    }
};

// A lower cell holding `id` with neighbour bits `neighbours`: its tile, or its terrain's look.
template <int TS>
inline void put_lower_cell(const ScaledSheet& plain, const ScaledSheet& terrain, int32_t id,
                           uint8_t neighbours, uint8_t* dst, int stride) {
    const LowerCellTile tile = lower_cell_tile(id, neighbours);
    const ScaledSheet& sheet = tile.sheet == LowerCellTile::TERRAIN ? terrain : plain;
    if (tile.sheet != LowerCellTile::NONE && sheet.data)
        copy_cell<TS>(sheet, tile.row * sheet.columns + tile.column, dst, stride);
    else
        clear_cell<TS>(dst, stride);
}

// The sheets the cells of a render are copied from.
struct SheetSet {
    ScaledSheet lower, terrain, upper;
};

}  // namespace

// Where the ids of one layer's cells are: cell (x, y) at data[(y - y0) * stride + x - x0].
struct CellRows {
    const int32_t* data;
    int stride;
    int x0;
    int y0;

    const int32_t* row(int x, int y) const {
        return data + static_cast<ptrdiff_t>(y - y0) * stride + (x - x0);
    }
};

// The cell loop of a rectangle, at one compile-time cell size so that the row copies inline.
template <int TS>
struct CellPainter {
    // Returns how many cells it rendered. A cell already rendered gets only the layers
    // `paint_lower` and `paint_upper` ask for.
    static uint64_t run(const Rect& rect, int column_offset, int row_offset, bool force,
                        int columns, CellRows lower_cells, CellRows upper_cells,
                        const MapCellView& view, std::vector<uint8_t>& drawn, const SheetSet sheets,
                        PixelTarget lower, PixelTarget upper, bool paint_lower, bool paint_upper) {
        uint64_t rendered = 0;
        const LowerNeighbours neighbours(view);
        std::vector<uint8_t> bits(rect.width);
        for (int r = 0; r < rect.height; ++r) {
            const int y = rect.y + r;
            const size_t first = static_cast<size_t>(y) * columns + rect.x;
            const int32_t* lower_ids = lower_cells.row(rect.x, y);
            const int32_t* upper_ids = upper_cells.row(rect.x, y);
            const ptrdiff_t py = static_cast<ptrdiff_t>(r + row_offset) * TS;
            uint8_t* lower_row = lower.data + py * lower.stride;
            uint8_t* upper_row = upper.data + py * upper.stride;
            // The neighbour bits of the row are worked out at its first terrain cell, for it
            // and every cell after it: a row of plain tiles costs nothing of them.
            int bits_from = rect.width;
            for (int c = 0; c < rect.width; ++c) {
                const size_t cell = first + c;
                if (drawn[cell] && !force) continue;
                const ptrdiff_t px =
                    static_cast<ptrdiff_t>(c + column_offset) * TS * BYTES_PER_PIXEL;
                if (drawn[cell] && !paint_lower) {
                    put_upper_cell<TS>(sheets.upper, upper_ids[c], upper_row + px, upper.stride);
                    ++rendered;
                    continue;
                }
                const int32_t id = lower_ids[c];
                uint8_t bits_of_cell = 0;
                if (autotile::is_autotile(id)) {
                    if (c < bits_from) {
                        neighbours.row(lower_ids + c, rect.x + c, y, rect.width - c,
                                       bits.data() + c);
                        bits_from = c;
                    }
                    bits_of_cell = bits[c];
                }
                put_lower_cell<TS>(sheets.lower, sheets.terrain, id, bits_of_cell, lower_row + px,
                                   lower.stride);
                if (!drawn[cell] || paint_upper)
                    put_upper_cell<TS>(sheets.upper, upper_ids[c], upper_row + px, upper.stride);
                drawn[cell] = 1;
                ++rendered;
            }
        }
        return rendered;
    }
};

MapRenderer::MapRenderer() : sheets_(std::make_unique<SheetCache>()) {}
MapRenderer::~MapRenderer() = default;

void MapRenderer::set_tileset(std::shared_ptr<Tileset> tileset) { tileset_ = std::move(tileset); }

void MapRenderer::release_caches() {
    sheets_ = std::make_unique<SheetCache>();
    spare_lower_surface_.clear();
    spare_upper_surface_.clear();
}

void MapRenderer::set_map_size(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // The surfaces show the cells of another map; none of them may be taken as rendered.
    drawn_tiles_.assign(static_cast<size_t>(width_) * height_, 0);
    last_visible_rect_ = Rect{};
}

void MapRenderer::set_scale(Scale scale, const Rect& visible) {
    scale_ = scale;
    clear_surfaces();
    tile_size_ = cell_size(scale);
    if (tile_size_ == 0) return;
    const Rect shown = visible.intersect(Rect{0, 0, width_, height_});
    const int width = shown.width * tile_size_, height = shown.height * tile_size_;
    lower_layer_surface_ = make_surface(Cairo::FORMAT_RGB24, width, height, spare_lower_surface_);
    upper_layer_surface_ = make_surface(Cairo::FORMAT_ARGB32, width, height, spare_upper_surface_);
    drawn_tiles_.assign(static_cast<size_t>(width_) * height_, 0);
    last_visible_rect_ = Rect{};
}

void MapRenderer::set_scale(Scale scale, const ViewportGeometry& view) {
    set_scale(scale, visible_rect(width_, height_, cell_size(scale), view));
}

Rect MapRenderer::visible_rect(int width, int height, int tile_size, const ViewportGeometry& view) {
    if (width <= 0 || height <= 0) return Rect{};
    if (tile_size <= 0) return Rect{0, 0, width, height};
    // The page bounds the cells even when the canvas still has the allocation of an earlier
    // zoom, so that a zoom change never asks for surfaces of the whole enlarged map.
    const long long x1 = std::max(view.hvalue, 0) / tile_size;
    const long long y1 = std::max(view.vvalue, 0) / tile_size;
    const long long x2 =
        (static_cast<long long>(std::max(view.hpage, 0)) + std::max(view.hvalue, 0)) / tile_size;
    const long long y2 =
        (static_cast<long long>(std::max(view.vpage, 0)) + std::max(view.vvalue, 0)) / tile_size;
    const long long max_cells = MAX_SURFACE_SIDE / tile_size;
    const long long left = std::min<long long>(x1, width - 1);
    const long long top = std::min<long long>(y1, height - 1);
    const long long right = std::min({x2, static_cast<long long>(width) - 1, left + max_cells - 1});
    const long long bottom =
        std::min({y2, static_cast<long long>(height) - 1, top + max_cells - 1});
    return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
                static_cast<int>(bottom - top + 1)};
}

bool MapRenderer::render(const Rect& visible, const MapCellView& cells) {
    if (!lower_layer_surface_ || tile_size_ == 0) return false;
    const Rect shown = visible.intersect(Rect{0, 0, width_, height_});
    if (shown == last_visible_rect_) return false;
    update_surfaces(shown);
    clean_surfaces(shown);
    draw_surfaces(shown, cells);
    last_visible_rect_ = shown;
    return true;
}

void MapRenderer::update_surfaces(const Rect& visible) {
    if (tile_size_ == 0) return;
    const bool same_size = lower_layer_surface_ && upper_layer_surface_ &&
                           lower_layer_surface_->get_width() == visible.width * tile_size_ &&
                           lower_layer_surface_->get_height() == visible.height * tile_size_;
    if (same_size)
        shift_surfaces_in_place(visible);
    else
        replace_surfaces(visible);
}

namespace {

// Moves the pixels of `surface` by (dx, dy) pixels; what is uncovered keeps stale pixels,
// which the caller renders over.
void shift_pixels(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int dx, int dy) {
    const int width = surface->get_width(), height = surface->get_height();
    if (std::abs(dx) >= width || std::abs(dy) >= height) return;
    surface->flush();
    uint8_t* data = surface->get_data();
    const int stride = surface->get_stride();
    const size_t bytes = static_cast<size_t>(width - std::abs(dx)) * BYTES_PER_PIXEL;
    const int to_x = std::max(dx, 0) * BYTES_PER_PIXEL, from_x = std::max(-dx, 0) * BYTES_PER_PIXEL;
    auto move_row = [&](int y) {
        std::memmove(data + static_cast<ptrdiff_t>(y) * stride + to_x,
                     data + static_cast<ptrdiff_t>(y - dy) * stride + from_x, bytes);
    };
    if (dy > 0)
        for (int y = height - 1; y >= dy; --y) move_row(y);
    else
        for (int y = 0; y < height + dy; ++y) move_row(y);
    surface->mark_dirty();
}

}  // namespace

void MapRenderer::shift_surfaces_in_place(const Rect& visible) {
    const Rect& last = last_visible_rect_;
    if (is_empty(last) || !last.overlaps(visible)) return;  // everything is rendered afresh
    const int dx = tile_size_ * (last.x - visible.x), dy = tile_size_ * (last.y - visible.y);
    shift_pixels(lower_layer_surface_, dx, dy);
    shift_pixels(upper_layer_surface_, dx, dy);
}

Cairo::RefPtr<Cairo::ImageSurface> MapRenderer::make_surface(
    Cairo::Format format, int width, int height, Cairo::RefPtr<Cairo::ImageSurface>& spare) {
    if (spare && spare->get_width() == width && spare->get_height() == height) {
        Cairo::RefPtr<Cairo::ImageSurface> taken = spare;
        spare.clear();
        return taken;
    }
    return Cairo::ImageSurface::create(format, width, height);
}

void MapRenderer::replace_surfaces(const Rect& visible) {
    const int width = visible.width * tile_size_, height = visible.height * tile_size_;
    auto lower = make_surface(Cairo::FORMAT_RGB24, width, height, spare_lower_surface_);
    auto upper = make_surface(Cairo::FORMAT_ARGB32, width, height, spare_upper_surface_);
    const Rect& last = last_visible_rect_;
    if (lower_layer_surface_ && !is_empty(last) && last.overlaps(visible)) {
        const int dx = tile_size_ * (last.x - visible.x), dy = tile_size_ * (last.y - visible.y);
        for (auto [from, to] :
             {std::pair{lower_layer_surface_, lower}, {upper_layer_surface_, upper}}) {
            auto ctx = Cairo::Context::create(to);
            ctx->set_source(from, dx, dy);
            ctx->paint();
        }
    }
    lower_layer_surface_ = lower;
    upper_layer_surface_ = upper;
}

void MapRenderer::clean_surfaces(const Rect& visible) {
    const Rect& last = last_visible_rect_;
    if (last == Rect{}) return;
    if (!last.overlaps(visible)) {
        clean_tiles_rect(last);
        return;
    }
    const int visible_right = visible.x + visible.width, last_right = last.x + last.width;
    const int visible_bottom = visible.y + visible.height, last_bottom = last.y + last.height;
    if (last.x < visible.x) clean_tiles_rect(Rect{last.x, last.y, visible.x - last.x, last.height});
    if (visible_right < last_right)
        clean_tiles_rect(Rect{visible_right, last.y, last_right - visible_right, last.height});
    if (last.y < visible.y) clean_tiles_rect(Rect{last.x, last.y, last.width, visible.y - last.y});
    if (visible_bottom < last_bottom)
        clean_tiles_rect(Rect{last.x, visible_bottom, last.width, last_bottom - visible_bottom});
}

void MapRenderer::clean_tiles_rect(const Rect& rect) {
    if (drawn_tiles_.size() != static_cast<size_t>(width_) * height_) return;
    const Rect cells = rect.intersect(Rect{0, 0, width_, height_});
    for (int y = cells.y; y < cells.y + cells.height; ++y)
        std::fill_n(drawn_tiles_.begin() + static_cast<ptrdiff_t>(y) * width_ + cells.x,
                    cells.width, 0);
}

void MapRenderer::draw_surfaces(const Rect& visible, const MapCellView& cells) {
    const Rect& last = last_visible_rect_;
    if (last == Rect{} || !last.overlaps(visible)) {
        draw_tiles_rect(visible, 0, 0, cells);
        return;
    }
    const int visible_right = visible.x + visible.width, last_right = last.x + last.width;
    const int visible_bottom = visible.y + visible.height, last_bottom = last.y + last.height;
    if (visible.x < last.x)
        draw_tiles_rect(Rect{visible.x, visible.y, last.x - visible.x, visible.height}, 0, 0,
                        cells);
    if (last_right < visible_right) {
        const int w = visible_right - last_right;
        draw_tiles_rect(Rect{last_right, visible.y, w, visible.height}, visible.width - w, 0,
                        cells);
    }
    if (visible.y < last.y)
        draw_tiles_rect(Rect{visible.x, visible.y, visible.width, last.y - visible.y}, 0, 0, cells);
    if (last_bottom < visible_bottom) {
        const int h = visible_bottom - last_bottom;
        draw_tiles_rect(Rect{visible.x, last_bottom, visible.width, h}, 0, visible.height - h,
                        cells);
    }
}

void MapRenderer::draw_tiles_rect(const Rect& rect, int column_offset, int row_offset,
                                  const MapCellView& cells) {
    paint_cells(rect, column_offset, row_offset, false, cells);
}

bool MapRenderer::fits(const MapCellView& view) const {
    const size_t cells = static_cast<size_t>(width_) * height_;
    const TileGrid* lower = view.record(LAYER_TYPE_LOWER);
    const TileGrid* upper = view.record(LAYER_TYPE_UPPER);
    const auto fitting = [&](const TileGrid* grid) {
        return grid && grid->columns == width_ && grid->rows == height_ &&
               grid->cells.size() == cells;
    };
    return fitting(lower) && fitting(upper) && drawn_tiles_.size() == cells;
}

void MapRenderer::paint_cells(const Rect& rect, int column_offset, int row_offset, bool force,
                              const MapCellView& view, bool lower_layer, bool upper_layer) {
    if (!lower_layer_surface_ || !upper_layer_surface_ || tile_size_ == 0) return;
    // Cells of another map, or of another size, are never drawn as this one's.
    if (!fits(view)) return;
    // Keep to cells of the map that land on the surfaces.
    const int surface_columns = lower_layer_surface_->get_width() / tile_size_;
    const int surface_rows = lower_layer_surface_->get_height() / tile_size_;
    Rect cells = rect.intersect(Rect{0, 0, width_, height_});
    cells = cells.intersect(
        Rect{rect.x - column_offset, rect.y - row_offset, surface_columns, surface_rows});
    if (is_empty(cells)) return;
    column_offset += cells.x - rect.x;
    row_offset += cells.y - rect.y;

    const SheetSet sheets{sheets_->get(tileset_.get(), LAYER_TYPE_LOWER, scale_),
                          sheets_->get_terrain(tileset_.get(), scale_),
                          sheets_->get(tileset_.get(), LAYER_TYPE_UPPER, scale_)};
    lower_layer_surface_->flush();
    upper_layer_surface_->flush();
    const PixelTarget lower{lower_layer_surface_->get_data(), lower_layer_surface_->get_stride()};
    const PixelTarget upper{upper_layer_surface_->get_data(), upper_layer_surface_->get_stride()};
    const auto rows_of = [this](const TileGrid* grid) {
        return CellRows{grid->cells.data(), width_, 0, 0};
    };
    const CellRows lower_record = rows_of(view.record(LAYER_TYPE_LOWER));
    const CellRows upper_record = rows_of(view.record(LAYER_TYPE_UPPER));
    const auto run = [&](const Rect& area, int columns_in, int rows_in, bool again,
                         CellRows lower_cells, CellRows upper_cells) {
        const auto go = [&](auto painter) {
            cells_rendered_ += decltype(painter)::run(
                area, columns_in, rows_in, again, width_, lower_cells, upper_cells, view,
                drawn_tiles_, sheets, lower, upper, lower_layer, upper_layer);
        };
        switch (tile_size_) {
            case 32:
                go(CellPainter<32>{});
                break;
            case 16:
                go(CellPainter<16>{});
                break;
            case 8:
                go(CellPainter<8>{});
                break;
            case 4:
                go(CellPainter<4>{});
                break;
        }
    };
    // A tool's preview shows in place of the record's cells it covers: those cells are rendered
    // from the preview, the others from the record, each cell once.
    const CellPreview* preview = view.preview();
    const bool previewed =
        preview && (preview->layer == LAYER_TYPE_LOWER || preview->layer == LAYER_TYPE_UPPER);
    const Rect covered = previewed ? cells.intersect(preview->area()) : Rect{};
    if (is_empty(covered)) {
        run(cells, column_offset, row_offset, force, lower_record, upper_record);
    } else {
        const int right = cells.x + cells.width, bottom = cells.y + cells.height;
        const int covered_right = covered.x + covered.width;
        const int covered_bottom = covered.y + covered.height;
        const Rect around[] = {
            {cells.x, cells.y, cells.width, covered.y - cells.y},
            {cells.x, covered_bottom, cells.width, bottom - covered_bottom},
            {cells.x, covered.y, covered.x - cells.x, covered.height},
            {covered_right, covered.y, right - covered_right, covered.height},
        };
        for (const Rect& part : around)
            if (!is_empty(part))
                run(part, column_offset + part.x - cells.x, row_offset + part.y - cells.y, force,
                    lower_record, upper_record);
        const CellBlock& b = preview->block;
        const CellRows block{b.ids.cells.data(), b.ids.columns, b.x, b.y};
        const bool lower_previewed = preview->layer == LAYER_TYPE_LOWER;
        run(covered, column_offset + covered.x - cells.x, row_offset + covered.y - cells.y, true,
            lower_previewed ? block : lower_record, lower_previewed ? upper_record : block);
    }
    lower_layer_surface_->mark_dirty();
    upper_layer_surface_->mark_dirty();
}

bool MapRenderer::is_drawn(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const size_t cell = static_cast<size_t>(y) * width_ + x;
    return cell < drawn_tiles_.size() && drawn_tiles_[cell];
}

Cairo::RefPtr<Cairo::ImageSurface> MapRenderer::get_layer_surface(LayerType layer) const {
    switch (layer) {
        case LAYER_TYPE_LOWER:
            return lower_layer_surface_;
        case LAYER_TYPE_UPPER:
            return upper_layer_surface_;
        default:
            return {};
    }
}

Rect MapRenderer::redraw_cells(const Rect& cells, const MapCellView& view) {
    return redraw(cells, view, true, true);
}

Rect MapRenderer::redraw_cells(const Rect& cells, LayerType layer, const MapCellView& view) {
    if (layer == LAYER_TYPE_UPPER) return redraw(cells, view, false, true);
    if (layer == LAYER_TYPE_LOWER) return redraw(cells, view, true, false);
    return redraw(cells, view, true, true);
}

Rect MapRenderer::redraw(const Rect& cells, const MapCellView& view, bool lower, bool upper) {
    const Rect map{0, 0, view.width(), view.height()};
    const Rect changed = cells.intersect(map);
    if (is_empty(changed)) return Rect{};
    // Cells on the surfaces get their pixels now; the others when they come into view. Every
    // cell of the last visible rectangle is on the surfaces once render() has run.
    const auto repaint = [&](const Rect& area, bool lower_too, bool upper_too) {
        const Rect shown = area.intersect(last_visible_rect_);
        if (!is_empty(shown))
            paint_cells(shown, shown.x - last_visible_rect_.x, shown.y - last_visible_rect_.y, true,
                        view, lower_too, upper_too);
    };
    repaint(changed, lower, upper);
    // Without a change of the lower layer the terrain around keeps its look.
    if (!lower) return changed;
    // Of the ring around them, only the terrain cells take another look: each run of terrain
    // cells along a side of the ring is rendered again, and nothing else of the ring.
    Rect affected = changed;
    const Rect ring = grown_by_one(changed).intersect(map);
    const auto side = [&](Point from, Point step, int count) {
        const auto terrain_at = [&](int i) {
            return autotile::is_autotile(
                view.at(LAYER_TYPE_LOWER, from.x + i * step.x, from.y + i * step.y));
        };
        for (int i = 0; i < count; ++i) {
            if (!terrain_at(i)) continue;
            const int first = i;
            while (i + 1 < count && terrain_at(i + 1)) ++i;
            const Rect run{from.x + first * step.x, from.y + first * step.y,
                           step.x * (i - first) + 1, step.y * (i - first) + 1};
            repaint(run, true, false);  // its upper cells are as they were
            affected = affected.unite(run);
        }
    };
    const int right = changed.x + changed.width, bottom = changed.y + changed.height;
    if (ring.y < changed.y) side(Point{ring.x, ring.y}, Point{1, 0}, ring.width);
    if (ring.y + ring.height > bottom) side(Point{ring.x, bottom}, Point{1, 0}, ring.width);
    if (ring.x < changed.x) side(Point{ring.x, changed.y}, Point{0, 1}, changed.height);
    if (ring.x + ring.width > right) side(Point{right, changed.y}, Point{0, 1}, changed.height);
    return affected;
}

void MapRenderer::clear_surfaces() {
    if (lower_layer_surface_ && upper_layer_surface_) {
        spare_lower_surface_ = lower_layer_surface_;
        spare_upper_surface_ = upper_layer_surface_;
    }
    lower_layer_surface_.clear();
    upper_layer_surface_.clear();
}
