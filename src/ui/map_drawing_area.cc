#include "ui/map_drawing_area.h"

#include <algorithm>
#include <cmath>

#include "render/canvas_composer.h"
#include "render/tile_drawing.h"
#include "ui/tile_palette_drawing_area.h"

MapDrawingArea::MapDrawingArea(const Gtk::ScrolledWindow& scrolled_window,
                               const TilePaletteDrawingArea& palette)
    : TiledMapDrawingArea(scrolled_window), palette_(palette) {
    add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON1_MOTION_MASK | Gdk::BUTTON_PRESS_MASK |
               Gdk::BUTTON_RELEASE_MASK | Gdk::LEAVE_NOTIFY_MASK);
    get_accessible()->set_name("Map");
}

void MapDrawingArea::enable_tile_selection() {
    if (!motion_connection_.connected())
        motion_connection_ = signal_motion_notify_event().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_pointer_motion), false);
    if (!leave_connection_.connected())
        leave_connection_ = signal_leave_notify_event().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_pointer_leave), false);
    if (!press_connection_.connected())
        press_connection_ = signal_button_press_event().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_button_press), false);
    if (!release_connection_.connected())
        release_connection_ = signal_button_release_event().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_button_release), false);
}

void MapDrawingArea::disable_tile_selection() {
    motion_connection_.disconnect();
    leave_connection_.disconnect();
    press_connection_.disconnect();
    release_connection_.disconnect();
    cancel_painting();
    clear_selector();
}

bool MapDrawingArea::map_shown() const {
    return is_draw_enabled() && !get_layer_scheme(LAYER_TYPE_LOWER).empty();
}

void MapDrawingArea::set_current_layer(LayerType layer) {
    TiledMapDrawingArea::set_current_layer(layer);
    if (layer != LAYER_TYPE_EVENT && map_shown()) enable_tile_selection();
    queue_draw();
}

void MapDrawingArea::set_current_scale(Scale scale) {
    TiledMapDrawingArea::set_current_scale(scale);
    cancel_painting();
    int size = cell_size(scale);
    renderer_.clear_surfaces();
    if (size == 0 || get_layer_scheme(LAYER_TYPE_LOWER).empty()) return;
    renderer_.set_scale(scale, visible_rect_at(size));
    set_size_request(get_map_width() * size, get_map_height() * size);
    queue_draw();
}

void MapDrawingArea::clear() {
    cancel_painting();
    clear_selector();
    TiledMapDrawingArea::clear();
    painting_ = Painting();
    set_size_request(-1, -1);
    queue_draw();
}

void MapDrawingArea::set_tile_selector(const Rect& selector) {
    if (selector == tile_selector_) return;
    queue_selector_redraw(*this, tile_selector_, get_tile_size());
    queue_selector_redraw(*this, painting_cells(), get_tile_size());
    tile_selector_ = selector;
    queue_selector_redraw(*this, tile_selector_, get_tile_size());
    queue_selector_redraw(*this, painting_cells(), get_tile_size());
}

void MapDrawingArea::set_painting(Painting painting) {
    queue_selector_redraw(*this, painting_cells(), get_tile_size());
    painting_ = std::move(painting);
    queue_selector_redraw(*this, painting_cells(), get_tile_size());
}

Rect MapDrawingArea::painting_cells() const {
    if (!is_painting_pending() || tile_selector_ == Rect{}) return Rect{};
    return Rect{tile_selector_.x, tile_selector_.y, painting_.tiles.columns, painting_.tiles.rows};
}

void MapDrawingArea::on_cells_painted(LayerType layer, int x, int y, const TileGrid& ids) {
    signal_cells_painted_.emit(layer, x, y, ids);
}

void MapDrawingArea::update_cells(LayerType layer, const Rect& cells, const TileGrid& source) {
    const Rect area = cells.intersect(Rect{0, 0, source.columns, source.rows});
    if (area.width <= 0 || area.height <= 0) return;
    TileGrid block(area.height, area.width);
    for (int r = 0; r < area.height; ++r) {
        const int32_t* row = source.cells.data() + source.index(area.x, area.y + r);
        std::copy_n(row, area.width, block.cells.data() + block.index(0, r));
    }
    renderer_.write_cells(layer, area.x, area.y, block);
    queue_selector_redraw(*this, area, get_tile_size());
}

Rect MapDrawingArea::cells_to_render(const Cairo::RefPtr<Cairo::Context>& ctx) const {
    Rect page = get_visible_rect();
    int size = get_tile_size();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ctx->get_clip_extents(x1, y1, x2, y2);
    // The viewport caches its content beyond the page and asks for it to be drawn; such an
    // area must get its cells too, or it would stay empty when scrolled into view. It is held
    // within a page of the shown one, so an unclipped draw never renders the whole map.
    int left = std::max({static_cast<int>(std::floor(x1 / size)), page.x - page.width, 0});
    int top = std::max({static_cast<int>(std::floor(y1 / size)), page.y - page.height, 0});
    int right = std::min(
        {static_cast<int>(std::ceil(x2 / size)), page.x + 2 * page.width, get_map_width()});
    int bottom = std::min(
        {static_cast<int>(std::ceil(y2 / size)), page.y + 2 * page.height, get_map_height()});
    if (right <= left || bottom <= top) return renderer_.last_visible_rect();
    Rect asked{left, top, right - left, bottom - top};
    // Cells already on the surfaces are drawn from there; moving the surfaces for every small
    // redraw would only render strips again.
    const Rect& last = renderer_.last_visible_rect();
    if (!(last == Rect{}) && asked.x >= last.x && asked.y >= last.y &&
        asked.x + asked.width <= last.x + last.width &&
        asked.y + asked.height <= last.y + last.height)
        return last;
    return page.unite(asked);
}

bool MapDrawingArea::draw_area(const Cairo::RefPtr<Cairo::Context>& ctx) {
    if (!renderer_.get_layer_surface(LAYER_TYPE_LOWER) || get_tile_size() <= 0) return false;
    renderer_.render(cells_to_render(ctx));
    // A pending painting shows only where the hover rectangle is: not while the pointer is off
    // the map.
    bool show_painting = is_painting_pending() && !(tile_selector_ == Rect{});
    return compose_canvas(ctx, renderer_, get_current_layer(), tile_selector_,
                          show_painting ? &painting_ : nullptr);
}

bool MapDrawingArea::cell_at(double x, double y, Point& cell) const {
    int size = get_tile_size();
    if (size <= 0) return false;
    cell.x = static_cast<int>(std::floor(x / size));
    cell.y = static_cast<int>(std::floor(y / size));
    return cell.x >= 0 && cell.y >= 0 && cell.x < get_map_width() && cell.y < get_map_height();
}

bool MapDrawingArea::hover_at(double x, double y) {
    Point cell;
    if (!cell_at(x, y, cell)) return false;
    Rect block = palette_.get_tile_selector();
    block.normalize();
    set_tile_selector(Rect{cell.x, cell.y, block.width, block.height});
    return true;
}

bool MapDrawingArea::on_pointer_motion(GdkEventMotion* event) {
    return hover_at(event->x, event->y);
}

bool MapDrawingArea::on_pointer_leave(GdkEventCrossing*) {
    clear_selector();
    return true;
}

bool MapDrawingArea::on_button_press(GdkEventButton* event) {
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
    // The press itself places the hover rectangle, in case no motion came before it.
    if (!hover_at(event->x, event->y)) return false;
    Rect block = palette_.get_tile_selector();
    if (get_current_layer() == LAYER_TYPE_EVENT || get_current_drawing_tool() != DRAWING_TOOL_PEN ||
        block.width == 0 || block.height == 0)
        return false;
    paint_with_pencil(block);
    return true;
}

bool MapDrawingArea::on_button_release(GdkEventButton* event) {
    if (event->button != 1) return false;
    if (!is_painting_pending()) return false;
    // The painting goes where the button is released; off the map it is dropped.
    if (!hover_at(event->x, event->y)) {
        cancel_painting();
        return true;
    }
    apply_painted_tiles(get_current_layer());
    return true;
}
