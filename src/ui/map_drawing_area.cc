#include "ui/map_drawing_area.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>

#include "core/map.h"
#include "core/map_session.h"
#include "core/tool_edits.h"
#include "render/canvas_composer.h"
#include "render/event_painter.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "ui/tile_palette_drawing_area.h"

MapDrawingArea::MapDrawingArea(const Gtk::ScrolledWindow& scrolled_window,
                               TilePaletteDrawingArea& palette, MapSession& session)
    : TiledMapDrawingArea(scrolled_window), palette_(palette), session_(session) {
    session_.signal_selection_changed().connect(
        sigc::mem_fun(*this, &MapDrawingArea::on_selection_changed));
    session_.events().signal_frames_changed().connect([this](const std::vector<Point>& cells) {
        for (const Point& cell : cells) queue_cells_redraw(Rect{cell.x, cell.y, 1, 1});
    });
    add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON1_MOTION_MASK | Gdk::BUTTON3_MOTION_MASK |
               Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::LEAVE_NOTIFY_MASK |
               Gdk::KEY_PRESS_MASK);
    set_can_focus(true);
    signal_key_press_event().connect(sigc::mem_fun(*this, &MapDrawingArea::on_key_press), false);
    get_accessible()->set_name("Map");
}

MapDrawingArea::~MapDrawingArea() = default;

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
    tools_.cancel();
    event_input_.cancel();
    cancel_painting();
    clear_selector();
}

bool MapDrawingArea::map_shown() const {
    return is_draw_enabled() && !get_layer_scheme(LAYER_TYPE_LOWER).empty();
}

void MapDrawingArea::set_current_layer(LayerType layer) {
    tools_.cancel();
    event_input_.cancel();
    TiledMapDrawingArea::set_current_layer(layer);
    if (map_shown()) enable_tile_selection();
    queue_draw();
}

void MapDrawingArea::set_tileset(std::shared_ptr<Tileset> tileset) {
    event_painter_.reset();
    TiledMapDrawingArea::set_tileset(std::move(tileset));
}

void MapDrawingArea::set_current_scale(Scale scale) {
    tools_.cancel();
    TiledMapDrawingArea::set_current_scale(scale);
    cancel_painting();
    int size = cell_size(scale);
    renderer_.clear_surfaces();
    if (size == 0 || get_layer_scheme(LAYER_TYPE_LOWER).empty()) return;
    renderer_.set_scale(scale, visible_rect_at(size));
    set_size_request(get_map_width() * size, get_map_height() * size);
    queue_draw();
}

void MapDrawingArea::set_current_drawing_tool(DrawingTool tool) {
    tools_.cancel();
    event_input_.cancel();
    cancel_painting();
    if (tool != DRAWING_TOOL_SELECT) tools_.reset();
    TiledMapDrawingArea::set_current_drawing_tool(tool);
    // The hover rectangle takes the new tool's size at the next motion.
}

void MapDrawingArea::clear() {
    tools_.reset();
    event_input_.cancel();
    event_painter_.reset();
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
    // The map changed under an action in progress (an undo while dragging): the action would
    // no longer write what it previews.
    tools_.cancel();
    const Rect area = cells.intersect(Rect{0, 0, source.columns, source.rows});
    if (area.width <= 0 || area.height <= 0) return;
    TileGrid block(area.height, area.width);
    for (int r = 0; r < area.height; ++r) {
        const int32_t* row = source.cells.data() + source.index(area.x, area.y + r);
        std::copy_n(row, area.width, block.cells.data() + block.index(0, r));
    }
    renderer_.write_cells(layer, area.x, area.y, block);
    queue_written_redraw(layer, area);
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
    if (!compose_canvas(ctx, renderer_, get_current_layer(), tile_selector_,
                        show_painting ? &painting_ : nullptr))
        return false;
    if (get_current_layer() == LAYER_TYPE_EVENT) {
        draw_events(ctx);
        return true;
    }
    draw_selection_frame(ctx, tools_.selection(), get_tile_size());
    draw_selection_frame(ctx, tools_.pick_rect(), get_tile_size());
    return true;
}

void MapDrawingArea::draw_events(const Cairo::RefPtr<Cairo::Context>& ctx) {
    const ProjectDocument& document = session_.document();
    const int map_id = session_.shown_map();
    const Map* map = document.map(map_id);
    const int size = get_tile_size();
    if (map == nullptr || size <= 0) return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ctx->get_clip_extents(x1, y1, x2, y2);
    const int left = std::max(0, static_cast<int>(std::floor(x1 / size)));
    const int top = std::max(0, static_cast<int>(std::floor(y1 / size)));
    const Rect cells{left, top, static_cast<int>(std::ceil(x2 / size)) - left,
                     static_cast<int>(std::ceil(y2 / size)) - top};
    if (!event_painter_)
        event_painter_ = std::make_unique<EventPainter>(document.get_project_path(), get_tileset());
    event_painter_->draw_events(ctx, map->get_events(), cells, size);
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        const StartPosition start = document.get_start(game_file::start_kind(i));
        if (start.map_id == map_id && start.x >= cells.x && start.y >= cells.y &&
            start.x < cells.x + cells.width && start.y < cells.y + cells.height)
            EventPainter::draw_start_flag(ctx, game_file::start_kind(i), start.x, start.y, size);
    }
    const EventLayerTool& events = session_.events();
    if (const MapEvent* selected = events.selected_event())
        EventPainter::draw_selected(ctx, selected->x, selected->y, size);
    if (const auto target = events.drag_target())
        EventPainter::draw_selected(ctx, target->x, target->y, size);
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
    const Rect block = hover_block();
    set_tile_selector(Rect{cell.x, cell.y, block.width, block.height});
    return true;
}

Rect MapDrawingArea::hover_block() const {
    if (tools_.is_paste_pending()) return Rect{0, 0, painting_.tiles.columns, painting_.tiles.rows};
    const DrawingTool tool = get_current_drawing_tool();
    if (has_picked_stamp()) {
        const TileGrid& picked = session_.picked_stamp();
        return Rect{0, 0, picked.columns, picked.rows};
    }
    Rect block = palette_.get_tile_selector();
    block.normalize();
    // The eraser needs no tiles: without a palette block it erases one cell at a time.
    if (tool == DRAWING_TOOL_ERASER && (block.width == 0 || block.height == 0))
        return Rect{0, 0, 1, 1};
    return block;
}

bool MapDrawingArea::has_picked_stamp() const {
    return session_.has_picked_stamp(palette_.get_tile_selector());
}

void MapDrawingArea::on_selection_changed(const Rect& before, const Rect& now) {
    queue_cells_redraw(before);
    queue_cells_redraw(now);
}

TileGrid MapDrawingArea::stamp() const {
    if (has_picked_stamp()) return session_.picked_stamp();
    Rect block = palette_.get_tile_selector();
    block.normalize();
    const LayerType layer = get_current_layer();
    block = block.intersect(Rect{0, 0, Tileset::SHEET_COLUMNS, Tileset::get_sheet_rows(layer)});
    if (block.width <= 0 || block.height <= 0) return {};
    return Tileset::get_tiles_ids(block);
}

void MapDrawingArea::pick_stamp(const TileGrid& ids) {
    if (ids.empty()) return;
    palette_.set_tile_selector(Tileset::get_sheet_rect(ids, get_current_layer()));
    session_.set_picked_stamp(ids, palette_.get_tile_selector());
    if (tile_selector_ != Rect{})
        set_tile_selector(Rect{tile_selector_.x, tile_selector_.y, ids.columns, ids.rows});
}

const TileGrid& MapDrawingArea::unpreviewed_layer(LayerType layer) const {
    return preview_.active && preview_.layer == layer ? preview_.original : get_layer_scheme(layer);
}

void MapDrawingArea::show_preview(LayerType layer, const CellBlock& block) {
    if (preview_.active && preview_.layer != layer) drop_preview();
    if (layer != LAYER_TYPE_LOWER && layer != LAYER_TYPE_UPPER) return;
    if (!preview_.active) preview_ = Preview{true, layer, Rect{}, get_layer_scheme(layer)};
    const TileGrid& original = preview_.original;
    const TileGrid& current = get_layer_scheme(layer);
    Rect shown;
    if (!block.empty())
        shown = Rect{block.x, block.y, block.ids.columns, block.ids.rows}.intersect(
            Rect{0, 0, current.columns, current.rows});
    const Rect& old = preview_.area;
    const Rect all = old.width <= 0 ? shown : shown.width <= 0 ? old : old.unite(shown);
    // What each cell of both blocks shows from now on; only the cells that change are
    // written, so that a drag renders the strip it adds, not the whole shape again.
    TileGrid target(all.height, all.width);
    int left = all.width, top = all.height, right = -1, bottom = -1;
    for (int r = 0; r < all.height; ++r) {
        const int y = all.y + r;
        for (int c = 0; c < all.width; ++c) {
            const int x = all.x + c;
            const bool in_block = x >= shown.x && x < shown.x + shown.width && y >= shown.y &&
                                  y < shown.y + shown.height;
            const int32_t id =
                in_block ? block.ids.at(x - block.x, y - block.y) : original.at(x, y);
            target.at(c, r) = id;
            if (id == current.at(x, y)) continue;
            left = std::min(left, c);
            right = std::max(right, c);
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    }
    preview_.area = shown;
    if (right < 0) return;
    const Rect changed{left, top, right - left + 1, bottom - top + 1};
    renderer_.write_cells(layer, all.x + changed.x, all.y + changed.y,
                          tool_edits::copy(target, changed));
    queue_written_redraw(layer,
                         Rect{all.x + changed.x, all.y + changed.y, changed.width, changed.height});
}

void MapDrawingArea::drop_preview() {
    if (!preview_.active) return;
    const Rect area = preview_.area;
    if (area.width > 0) {
        renderer_.write_cells(preview_.layer, area.x, area.y,
                              tool_edits::copy(preview_.original, area));
        queue_written_redraw(preview_.layer, area);
    }
    preview_ = Preview{};
}

void MapDrawingArea::emit_cells(LayerType layer, const CellBlock& block) {
    if (block.empty() || (layer != LAYER_TYPE_LOWER && layer != LAYER_TYPE_UPPER)) return;
    signal_cells_painted_.emit(layer, block.x, block.y, block.ids);
}

bool MapDrawingArea::start_paste(const TileGrid& ids) {
    const auto& tileset = get_tileset();
    if (!tileset || ids.empty()) return false;
    Painting painting =
        make_painting_of_ids(*tileset, get_current_layer(), ids, get_current_scale());
    if (painting.empty()) return false;
    set_painting(std::move(painting));
    if (tile_selector_ != Rect{})
        set_tile_selector(Rect{tile_selector_.x, tile_selector_.y, ids.columns, ids.rows});
    return true;
}

void MapDrawingArea::queue_cells_redraw(const Rect& cells) {
    queue_selector_redraw(*this, cells, get_tile_size());
}

void MapDrawingArea::queue_written_redraw(LayerType layer, const Rect& cells) {
    // Terrain around written lower cells may join them or part from them.
    queue_cells_redraw(layer == LAYER_TYPE_LOWER
                           ? Rect{cells.x - 1, cells.y - 1, cells.width + 2, cells.height + 2}
                           : cells);
}

bool MapDrawingArea::on_pointer_motion(GdkEventMotion* event) {
    Point cell;
    const bool on_map = cell_at(event->x, event->y, cell);
    const bool hovered = hover_at(event->x, event->y);
    if (get_current_layer() == LAYER_TYPE_EVENT)
        return event_input_.motion(cell, on_map) || hovered;
    return tools_.motion(cell, on_map) || hovered;
}

bool MapDrawingArea::on_pointer_leave(GdkEventCrossing*) {
    clear_selector();
    return true;
}

bool MapDrawingArea::on_button_press(GdkEventButton* event) {
    if (get_current_layer() == LAYER_TYPE_EVENT) {
        if (event->button == 1 || event->button == 3) grab_focus();
        Point cell;
        const bool on_map = cell_at(event->x, event->y, cell);
        if (on_map) hover_at(event->x, event->y);
        return event_input_.press(event, cell, on_map);
    }
    if (event->type != GDK_BUTTON_PRESS) return false;
    if (event->button == 1 || event->button == 3) grab_focus();
    Point cell;
    const bool on_map = cell_at(event->x, event->y, cell);
    // The press itself places the hover rectangle, in case no motion came before it.
    if (on_map) hover_at(event->x, event->y);
    if (get_current_drawing_tool() != DRAWING_TOOL_PEN || tools_.is_paste_pending() ||
        event->button == 3)
        return tools_.press(event->button, cell, on_map, event);
    if (event->button != 1 || !on_map) return false;
    if (get_current_layer() == LAYER_TYPE_EVENT) return false;
    if (has_picked_stamp()) {
        const auto& tileset = get_tileset();
        if (!tileset) return false;
        set_painting(make_painting_of_ids(*tileset, get_current_layer(), session_.picked_stamp(),
                                          get_current_scale()));
        return is_painting_pending();
    }
    Rect block = palette_.get_tile_selector();
    if (block.width == 0 || block.height == 0) return false;
    paint_with_pencil(block);
    return true;
}

bool MapDrawingArea::on_button_release(GdkEventButton* event) {
    Point cell;
    const bool on_map = cell_at(event->x, event->y, cell);
    if (get_current_layer() == LAYER_TYPE_EVENT)
        return event_input_.release(event->button, cell, on_map);
    if (tools_.release(event->button, cell, on_map)) {
        if (on_map) hover_at(event->x, event->y);
        return true;
    }
    if (event->button != 1) return false;
    if (!is_painting_pending() || tools_.is_paste_pending()) return false;
    // The painting goes where the button is released; off the map it is dropped.
    if (!hover_at(event->x, event->y)) {
        cancel_painting();
        return true;
    }
    apply_painted_tiles(get_current_layer());
    return true;
}

bool MapDrawingArea::on_key_press(GdkEventKey* event) {
    if (!map_shown()) return false;
    if (get_current_layer() == LAYER_TYPE_EVENT)
        return event_input_.key(event, Point{tile_selector_.x, tile_selector_.y},
                                tile_selector_ != Rect{});
    // Escape also drops the Pen's painting while its button is held.
    if (event->keyval == GDK_KEY_Escape && is_painting_pending() && !tools_.is_paste_pending()) {
        cancel_painting();
        return true;
    }
    return tools_.key(event);
}
