/*
 * Shows the session's map and turns pointer and key input into calls on the session's tools. Input
 * is converted from pixels to cells and then goes to the event input on the event layer, or to the
 * map tools on the tile layers. Changes come back as session signals, whose handlers render the
 * affected cells again and queue their area for redrawing. Drawing composes the rendered surfaces
 * with the floating stamp and the hover rectangle, then adds events or selection frames and the
 * cursor. The hover rectangle `tile_selector_` is shared by both directions: it sizes the preview
 * on screen, tells whether the pointer is on the map, and gives some keys their cell.
 */
#include "ui/map_drawing_area.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>

#include "core/autotile.h"
#include "core/cell_description.h"
#include "core/history_step.h"
#include "core/map.h"
#include "core/map_tools.h"
#include "render/canvas_composer.h"
#include "render/event_painter.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "ui/tile_palette_drawing_area.h"

// The handlers on the session's signals are collected in `followed_` so that the destructor can
// cut them. Those on the widget's own signals need no such list, as they end with the widget.
MapDrawingArea::MapDrawingArea(const Gtk::ScrolledWindow& scrolled_window,
                               TilePaletteDrawingArea& palette, MapSession& session)
    : TiledMapDrawingArea(scrolled_window), palette_(palette), session_(session) {
    add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON1_MOTION_MASK | Gdk::BUTTON3_MOTION_MASK |
               Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::LEAVE_NOTIFY_MASK |
               Gdk::KEY_PRESS_MASK);
    set_can_focus(true);
    // Connected ahead of the default handler, so a key used here goes no further.
    signal_key_press_event().connect(sigc::mem_fun(*this, &MapDrawingArea::on_key_press), false);
    get_accessible()->set_name("Map");
    followed_ = {
        session_.signal_selection_changed().connect([this](const Rect& before, const Rect& now) {
            // The old place is redrawn to remove the frame and the new place to show it; leaving
            // out either would leave a stale or a missing frame.
            queue_cells_redraw(before);
            queue_cells_redraw(now);
        }),
        session_.signal_view_changed().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_view_changed)),
        session_.signal_preview_changed().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_preview_changed)),
        session_.document().signal_cells_changed().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_cells_changed)),
        session_.tools().signal_pick_changed().connect([this](const Rect& before, const Rect& now) {
            queue_cells_redraw(before);
            queue_cells_redraw(now);
        }),
        session_.tools().signal_stamp_picked().connect(
            sigc::mem_fun(*this, &MapDrawingArea::pick_stamp)),
        session_.events().signal_frames_changed().connect([this](const std::vector<Point>& cells) {
            for (const Point& cell : cells) queue_cells_redraw(Rect{cell.x, cell.y, 1, 1});
        }),
        session_.signal_cursor_changed().connect(
            sigc::mem_fun(*this, &MapDrawingArea::on_cursor_changed)),
        // What the tools did, for a screen reader.
        session_.tools().signal_edited().connect(sigc::mem_fun(keyboard_, &MapKeyboard::announce)),
        session_.tools().signal_reported().connect(
            sigc::mem_fun(keyboard_, &MapKeyboard::announce)),
        session_.events().signal_reported().connect(
            sigc::mem_fun(keyboard_, &MapKeyboard::announce)),
        session_.tools().signal_selected().connect(
            sigc::mem_fun(keyboard_, &MapKeyboard::announce)),
        session_.document().signal_history_stepped().connect(
            [this](int map_id, const HistoryStep& step) {
                // A step taken back on another map changes nothing the user can see here, so it is
                // not announced.
                if (map_id == session_.shown_map())
                    keyboard_.announce(cell_description::of_history_step(step));
            }),
    };
    // The cursor shows while the canvas has the keyboard focus.
    const auto redraw_cursor = [this](GdkEventFocus*) {
        // One handler serves both focus signals: the cell must be redrawn whether the cursor frame
        // appears or goes, but only gaining the focus gives a reason to read the cell out.
        queue_cells_redraw(Rect{session_.cursor().x, session_.cursor().y, 1, 1});
        if (has_focus()) keyboard_.describe();
        return false;
    };
    signal_focus_in_event().connect(redraw_cursor);
    signal_focus_out_event().connect(redraw_cursor);
}

MapDrawingArea::~MapDrawingArea() {
    // The session can go on emitting after this widget is gone, and a lambda that captured `this`
    // is not disconnected automatically.
    for (sigc::connection& connection : followed_) connection.disconnect();
}

// May be called repeatedly, as `on_view_changed` does. The check before each connection matters: a
// handler connected twice would treat one press as two.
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
    // With the handlers disconnected no release would arrive to end a drag in progress, so both
    // kinds of input are cancelled here.
    session_.tools().cancel();
    event_input_.cancel();
    clear_selector();
}

// A width of 0 stands for no map; `show_map` sets it when the document has none.
bool MapDrawingArea::map_shown() const { return is_draw_enabled() && get_map_width() > 0; }

// Rebuilds the view for the session's current map and zoom. The map's size is set before the scale
// because the visible cells and the widget's size are worked out from it.
void MapDrawingArea::show_map() {
    const Map* map = session_.document().map(session_.shown_map());
    renderer_.clear_surfaces();
    renderer_.set_map_size(map ? map->get_width() : 0, map ? map->get_height() : 0);
    const Scale scale = session_.zoom();
    TiledMapDrawingArea::set_current_scale(scale);
    const int size = cell_size(scale);
    // Without a map the scale is still recorded, but there is nothing to size or paint.
    if (size == 0 || get_map_width() == 0) return;
    renderer_.set_scale(scale, visible_rect_at(size));
    // The scrolled window takes its range from this request: a map of 20 by 15 cells at 32 pixels
    // asks for 640 by 480.
    set_size_request(get_map_width() * size, get_map_height() * size);
    update_painting();
    queue_draw();
}

void MapDrawingArea::on_view_changed() {
    // Only a new zoom changes the size of the cells and needs the surfaces rebuilt. A change of
    // layer or tool gets by with the redraw below.
    if (session_.zoom() != get_current_scale()) {
        if (get_map_width() > 0) {
            show_map();
        } else {
            // With no map there is nothing to rebuild, but the scale is kept so that the next map
            // opens at it.
            TiledMapDrawingArea::set_current_scale(session_.zoom());
        }
    }
    // A drag of an event ends with the layer or the tool it began with.
    event_input_.cancel();
    if (map_shown()) enable_tile_selection();
    // The hover rectangle takes the new tool's size at the next motion.
    queue_draw();
    // A screen reader hears the cell from the new layer.
    if (has_focus()) keyboard_.describe();
}

void MapDrawingArea::set_tileset(std::shared_ptr<Tileset> tileset) {
    // The event painter was built with the old tileset. `draw_events` makes a new one when it
    // finds none.
    event_painter_.reset();
    TiledMapDrawingArea::set_tileset(std::move(tileset));
    update_painting();
}

void MapDrawingArea::forget_character_sheets() {
    event_painter_.reset();
    queue_draw();
}

void MapDrawingArea::clear() {
    session_.tools().cancel();
    event_input_.cancel();
    event_painter_.reset();
    clear_selector();
    TiledMapDrawingArea::clear();
    painting_ = Painting();
    // Withdraws the size that `show_map` requested, so that no scrolling range remains for a map
    // that is gone.
    set_size_request(-1, -1);
    queue_draw();
}

void MapDrawingArea::set_tile_selector(const Rect& selector) {
    // Motion within one cell ends here and causes no redraw.
    if (selector == tile_selector_) return;
    queue_selector_redraw(*this, tile_selector_, get_tile_size());
    // The pending painting is drawn only while the selector is not empty, so its cells change on
    // screen when the selector appears or goes. They are queued on both sides of the assignment.
    queue_selector_redraw(*this, painting_cells(), get_tile_size());
    tile_selector_ = selector;
    queue_selector_redraw(*this, tile_selector_, get_tile_size());
    queue_selector_redraw(*this, painting_cells(), get_tile_size());
}

Rect MapDrawingArea::painting_cells() const {
    if (!is_painting_pending()) return Rect{};
    return session_.preview().area();
}

// Keeps the image of the floating stamp in step with the session's preview. The image is reused
// while nothing that shapes it has changed, because this runs at each change of the preview,
// including plain movement of the pointer.
void MapDrawingArea::update_painting() {
    const CellPreview& preview = session_.preview();
    const auto& tileset = get_tileset();
    // Other kinds of preview have no floating image; their cells are rendered onto the surfaces.
    if (preview.kind != CellPreview::STAMP || !tileset) {
        painting_.surface.clear();
        return;
    }
    const int size = cell_size(get_current_scale());
    const TileGrid& ids = preview.block.ids;
    const Point at{preview.block.x, preview.block.y};
    // Terrain on the lower layer is shown as it will look where it would be written, joined
    // to the map around it: its image follows the stamp's place.
    const TileGrid* lower = session_.cell_view().record(LAYER_TYPE_LOWER);
    const bool joined = preview.layer == LAYER_TYPE_LOWER && lower &&
                        std::any_of(ids.cells.begin(), ids.cells.end(), autotile::is_autotile);
    // A stamp that is not joined looks the same anywhere, so moving it from cell (3,4) to (4,4)
    // keeps the image. A joined one is made again, since its borders depend on the neighbours at
    // the new place.
    if (painting_.surface && painting_.tiles == ids && painting_.tile_size == size &&
        painting_layer_ == preview.layer && (!joined || painting_at_ == at))
        return;
    SheetCache& sheets = renderer_.sheets();
    painting_ =
        joined ? make_joined_painting(*tileset, ids, get_current_scale(), *lower, at, sheets)
               : make_painting_of_ids(*tileset, preview.layer, ids, get_current_scale(), sheets);
    // Layer and place are remembered beside the image for the comparison above at the next call.
    painting_layer_ = preview.layer;
    painting_at_ = at;
}

void MapDrawingArea::on_preview_changed(const MapSession::PreviewChange& change) {
    // Has to be read before `update_painting` replaces the image, or a stamp that has just gone
    // would never be wiped from the screen.
    const bool stamp_before = !painting_.empty();
    update_painting();
    const MapCellView view = session_.canvas_view();
    // A change that names its layer renders that layer alone; otherwise the cells are rendered
    // without singling one out. The rectangle that comes back is what must be redrawn on screen.
    if (change.changed_cells.width > 0)
        queue_cells_redraw(change.layer
                               ? renderer_.redraw_cells(change.changed_cells, *change.layer, view)
                               : renderer_.redraw_cells(change.changed_cells, view));
    // Cells shown in place of the record's are all in changed_cells; only a floating stamp,
    // shown or gone, asks for more.
    if (stamp_before || !painting_.empty()) {
        // A floating stamp is drawn over the surfaces where it is.
        queue_cells_redraw(change.before);
        queue_cells_redraw(change.now);
    }
}

// Follows edits of the document, which may concern any map and may reach past the edge of this
// one, so the area is first matched to the shown map and cut to its bounds.
void MapDrawingArea::on_cells_changed(int map_id, LayerType layer, const Rect& cells) {
    if (map_id != session_.shown_map() || get_map_width() == 0) return;
    const Rect area = cells.intersect(Rect{0, 0, get_map_width(), get_map_height()});
    if (area.width <= 0 || area.height <= 0) return;
    // Cells under a preview of their layer show the preview, whatever the record holds: a tool
    // writing what it previewed (the Pen's stamp on the lower layer included) changes nothing
    // on screen.
    const MapCellView view = session_.canvas_view();
    const CellPreview* shown = view.preview();
    // The intersection equals the area only if the preview covers it fully: cell (2,2) inside a 3
    // by 3 preview at (1,1) qualifies. An area that is partly covered is rendered as usual.
    if (shown && shown->layer == layer && area.intersect(shown->area()) == area) return;
    // Only the changed cells are rendered again, with the terrain around them that follows
    // them; on the lower layer the cells around them are redrawn on screen, as any of them
    // may be terrain that joins them or parts from them.
    renderer_.redraw_cells(area, layer, view);
    // A lower-layer change of the single cell (5,5) redraws the 3 by 3 block starting at (4,4); on
    // another layer only the cell itself is redrawn.
    queue_cells_redraw(layer == LAYER_TYPE_LOWER
                           ? Rect{area.x - 1, area.y - 1, area.width + 2, area.height + 2}
                           : area);
}

// Chooses the cells the surfaces must hold for this draw: the last ones if they suffice, otherwise
// the visible page together with what the clip asks for. It divides by the tile size, which
// `draw_area` has checked to be positive.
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
    // Right and bottom are exclusive. With 32-pixel cells a clip from 100 to 200 gives 3 (3.125
    // rounded down) and 7 (6.25 rounded up), so columns 3 to 6. A page 10 wide starting at column
    // 20 limits the range to 10 up to 40.
    int right = std::min(
        {static_cast<int>(std::ceil(x2 / size)), page.x + 2 * page.width, get_map_width()});
    int bottom = std::min(
        {static_cast<int>(std::ceil(y2 / size)), page.y + 2 * page.height, get_map_height()});
    // Nothing of the map lies within the clip, so the last cells are asked for again and the
    // surfaces need not move.
    if (right <= left || bottom <= top) return renderer_.last_visible_rect();
    Rect asked{left, top, right - left, bottom - top};
    // Cells already on the surfaces are drawn from there; moving the surfaces for every small
    // redraw would only render strips again.
    const Rect& last = renderer_.last_visible_rect();
    if (!(last == Rect{}) && asked.x >= last.x && asked.y >= last.y &&
        asked.x + asked.width <= last.x + last.width &&
        asked.y + asked.height <= last.y + last.height)
        return last;
    // The page is included even if the clip is a strip beyond it, so that the surfaces go on
    // covering what is on screen.
    return page.unite(asked);
}

// The order of the steps is the order of stacking. The surfaces are brought up to date first, then
// composed, and the frames are drawn over them with the cursor on top.
bool MapDrawingArea::draw_area(const Cairo::RefPtr<Cairo::Context>& ctx) {
    // No surface or no tile size means that no map is set up yet.
    if (!renderer_.get_layer_surface(LAYER_TYPE_LOWER) || get_tile_size() <= 0) return false;
    renderer_.render(cells_to_render(ctx), session_.canvas_view());
    // A pending painting shows only where the pointer is: not while it is off the map.
    const bool show_painting = is_painting_pending() && !(tile_selector_ == Rect{});
    if (!compose_canvas(ctx, renderer_, get_current_layer(), tile_selector_,
                        show_painting ? &painting_ : nullptr))
        return false;
    // Events belong to their own layer's view, while the selection and the rectangle being picked
    // show on the tile layers.
    if (get_current_layer() == LAYER_TYPE_EVENT) {
        draw_events(ctx);
    } else {
        draw_selection_frame(ctx, session_.selection(), get_tile_size());
        draw_selection_frame(ctx, session_.tools().pick_rect(), get_tile_size());
    }
    if (has_focus()) draw_cursor_frame(ctx, session_.cursor(), get_tile_size());
    return true;
}

// Draws what lies over the tiles on the event layer, limited to the cells within the clip so that
// a small redraw does not paint the events of the whole map.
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
    // The width is the rounded-up right edge less the left one: a clip from 70 to 130 with
    // 32-pixel cells gives columns 2 to 5, so a width of 3.
    const Rect cells{left, top, static_cast<int>(std::ceil(x2 / size)) - left,
                     static_cast<int>(std::ceil(y2 / size)) - top};
    // Made at the first draw that needs it, and again after `set_tileset`,
    // `forget_character_sheets` or `clear` has dropped it.
    if (!event_painter_)
        event_painter_ = std::make_unique<EventPainter>(document.get_project_path(), get_tileset());
    event_painter_->draw_events(ctx, map->get_events(), cells, size);
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        const StartPosition start = document.get_start(game_file::start_kind(i));
        // A start position may be on another map, so its map is compared before its cell.
        if (start.map_id == map_id && start.x >= cells.x && start.y >= cells.y &&
            start.x < cells.x + cells.width && start.y < cells.y + cells.height)
            EventPainter::draw_start_flag(ctx, game_file::start_kind(i), start.x, start.y, size);
    }
    const EventLayerTool& events = session_.events();
    // Drawn after the events and flags so that the frames are not covered by them. During a drag
    // the target's cell gets a frame as well as the selected event's.
    if (const MapEvent* selected = events.selected_event())
        EventPainter::draw_selected(ctx, selected->x, selected->y, size);
    if (const auto target = events.drag_target())
        EventPainter::draw_selected(ctx, target->x, target->y, size);
}

// Fills `cell` even if the point is outside the map, and the result tells the two apart; callers
// hand both on. Without a tile size `cell` is left as it was.
bool MapDrawingArea::cell_at(double x, double y, Point& cell) const {
    int size = get_tile_size();
    if (size <= 0) return false;
    // Rounds down rather than towards zero: 5 pixels left of the map, -5 / 32 becomes -1 and is
    // rejected, where a plain cast would give column 0.
    cell.x = static_cast<int>(std::floor(x / size));
    cell.y = static_cast<int>(std::floor(y / size));
    return cell.x >= 0 && cell.y >= 0 && cell.x < get_map_width() && cell.y < get_map_height();
}

bool MapDrawingArea::hover_at(double x, double y) {
    Point cell;
    // Off the map the rectangle stays where it was; taking it away is left to `on_pointer_leave`.
    if (!cell_at(x, y, cell)) return false;
    const Rect block = hover_block();
    set_tile_selector(Rect{cell.x, cell.y, block.width, block.height});
    return true;
}

// The size of the hover rectangle from the first source that has one: what the tools hold afloat,
// then a stamp picked from the map, then the palette's block. Only width and height count, as
// `hover_at` supplies the place.
Rect MapDrawingArea::hover_block() const {
    const Rect floating = session_.tools().floating_size();
    if (floating.width > 0) return floating;
    if (has_picked_stamp()) {
        const TileGrid& picked = session_.picked_stamp();
        return Rect{0, 0, picked.columns, picked.rows};
    }
    Rect block = palette_.get_tile_selector();
    block.normalize();
    // The eraser needs no tiles: without a palette block it erases one cell at a time.
    if (get_current_drawing_tool() == DRAWING_TOOL_ERASER &&
        (block.width == 0 || block.height == 0))
        return Rect{0, 0, 1, 1};
    return block;
}

bool MapDrawingArea::has_picked_stamp() const {
    // Asks with the palette's present block, because `pick_stamp` stored the stamp together with
    // the block that was shown then.
    return session_.has_picked_stamp(palette_.get_tile_selector());
}

TileGrid MapDrawingArea::stamp() const {
    if (has_picked_stamp()) return session_.picked_stamp();
    Rect block = palette_.get_tile_selector();
    block.normalize();
    const LayerType layer = get_current_layer();
    // The number of rows depends on the layer, so a block chosen on a taller sheet may reach past
    // this one. The part outside is cut off, and an empty grid is returned if nothing remains.
    block = block.intersect(Rect{0, 0, Tileset::SHEET_COLUMNS, Tileset::get_sheet_rows(layer)});
    if (block.width <= 0 || block.height <= 0) return {};
    return Tileset::get_tiles_ids(block);
}

void MapDrawingArea::pick_stamp(const TileGrid& ids) {
    if (ids.empty()) return;
    // The palette has to be set first: the next line reads its block back and stores it with the
    // stamp, and `has_picked_stamp` later asks with the palette's block.
    palette_.set_tile_selector(Tileset::get_sheet_rect(ids, get_current_layer()));
    session_.set_picked_stamp(ids, palette_.get_tile_selector());
    // An empty selector means that the pointer is off the map. Otherwise the rectangle takes the
    // stamp's size at once, keeping its corner.
    if (tile_selector_ != Rect{})
        set_tile_selector(Rect{tile_selector_.x, tile_selector_.y, ids.columns, ids.rows});
}

void MapDrawingArea::queue_cells_redraw(const Rect& cells) {
    queue_selector_redraw(*this, cells, get_tile_size());
}

// Starts a painting from a given palette block as if button 1 had been pressed at the hover
// rectangle; `apply_painted_tiles` supplies the matching release. The block is cut to the layer's
// sheet as in `stamp`.
void MapDrawingArea::paint_with_pencil(Rect selector) {
    selector.normalize();
    const LayerType layer = get_current_layer();
    selector =
        selector.intersect(Rect{0, 0, Tileset::SHEET_COLUMNS, Tileset::get_sheet_rows(layer)});
    TileGrid ids;
    if (selector.width > 0 && selector.height > 0) ids = Tileset::get_tiles_ids(selector);
    // Ends any unfinished stroke first, so that the press below starts a new one.
    session_.tools().cancel();
    // Off the map the point passed on is (0,0), and this flag is what keeps it from being taken
    // for the first cell.
    const bool on_map = !(tile_selector_ == Rect{});
    session_.tools().press(1, Point{tile_selector_.x, tile_selector_.y}, on_map, ids);
}

void MapDrawingArea::apply_painted_tiles(LayerType layer) {
    // A painting begun on another layer is left pending instead of being written to the wrong one.
    if (!is_painting_pending() || layer != session_.preview().layer) return;
    const bool on_map = !(tile_selector_ == Rect{});
    session_.tools().release(1, Point{tile_selector_.x, tile_selector_.y}, on_map);
}

void MapDrawingArea::cancel_painting() {
    if (is_painting_pending()) session_.tools().cancel();
}

bool MapDrawingArea::on_pointer_motion(GdkEventMotion* event) {
    Point cell;
    const bool on_map = cell_at(event->x, event->y, cell);
    // The pointer takes over from the keys again, so event keys act at its cell until the cursor
    // next moves.
    keys_moved_cursor_ = false;
    // Computed before the returns below: placed after the `||`, it would be skipped whenever the
    // tool used the motion, and the rectangle would lag behind.
    const bool hovered = hover_at(event->x, event->y);
    if (get_current_layer() == LAYER_TYPE_EVENT)
        return event_input_.motion(cell, on_map) || hovered;
    return session_.tools().move(cell, on_map) || hovered;
}

bool MapDrawingArea::on_pointer_leave(GdkEventCrossing*) {
    clear_selector();
    session_.tools().pointer_left();
    return true;
}

bool MapDrawingArea::on_button_press(GdkEventButton* event) {
    if (get_current_layer() == LAYER_TYPE_EVENT) {
        if (event->button == 1 || event->button == 3) grab_focus();
        Point cell;
        const bool on_map = cell_at(event->x, event->y, cell);
        if (on_map) hover_at(event->x, event->y);
        // The whole event is handed over here, so presses of any type reach the event input,
        // unlike on the tile layers below.
        return event_input_.press(event, cell, on_map);
    }
    // The toolkit sends a double click as two ordinary presses plus an extra event of another
    // type. Letting that one through would make the tool act a third time.
    if (event->type != GDK_BUTTON_PRESS) return false;
    if (event->button == 1 || event->button == 3) grab_focus();
    Point cell;
    const bool on_map = cell_at(event->x, event->y, cell);
    // The press itself places the hover rectangle, in case no motion came before it.
    if (on_map) hover_at(event->x, event->y);
    switch (session_.tools().press(event->button, cell, on_map, stamp())) {
        case MapTools::Response::IGNORED:
            return false;
        case MapTools::Response::USED:
            // The stamp that now follows the pointer sizes the hover rectangle.
            if (on_map) hover_at(event->x, event->y);
            return true;
        case MapTools::Response::ZOOM_IN:
            // The pointer's position in pixels goes along with the step, for the receiver to use.
            signal_zoom_requested_.emit(+1, event->x, event->y);
            return true;
        case MapTools::Response::ZOOM_OUT:
            signal_zoom_requested_.emit(-1, event->x, event->y);
            return true;
        case MapTools::Response::MENU:
            tools_.popup_menu(event);
            return true;
    }
    return false;
}

bool MapDrawingArea::on_button_release(GdkEventButton* event) {
    Point cell;
    const bool on_map = cell_at(event->x, event->y, cell);
    if (get_current_layer() == LAYER_TYPE_EVENT)
        return event_input_.release(event->button, cell, on_map);
    if (!session_.tools().release(event->button, cell, on_map)) return false;
    // The release may have ended a floating block, so the rectangle is sized anew.
    if (on_map) hover_at(event->x, event->y);
    return true;
}

// Offers a key to one handler after another until one uses it. On the event layer the order is
// plain arrows, event keys, menu keys, then the general keyboard; on the tile layers the keyboard
// comes before the tools.
bool MapDrawingArea::on_key_press(GdkEventKey* event) {
    if (!map_shown()) return false;
    if (get_current_layer() == LAYER_TYPE_EVENT) {
        // The arrows move the cursor; the event keys act at it.
        const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
        const bool arrow = event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_Right ||
                           event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_Down;
        if (arrow && modifiers == 0) return keyboard_.key(event);
        // The keys act where the user last went: the pointer's cell, or the cursor's once the
        // keys moved it.
        const bool at_pointer = !keys_moved_cursor_ && tile_selector_ != Rect{};
        const Point cell =
            at_pointer ? Point{tile_selector_.x, tile_selector_.y} : session_.cursor();
        if (event_input_.key(event, cell, true)) return true;
        const bool menu_key = event->keyval == GDK_KEY_Menu ||
                              (event->keyval == GDK_KEY_F10 && modifiers == GDK_SHIFT_MASK);
        if (menu_key) {
            event_input_.popup_menu_at_cell(cell, get_tile_size());
            return true;
        }
        return keyboard_.key(event);
    }
    if (keyboard_.key(event)) return true;
    return tools_.key(event);
}

void MapDrawingArea::on_cursor_changed(Point before, Point now) {
    // Stays set until the next pointer motion and makes the event keys act at the cursor
    // meanwhile.
    keys_moved_cursor_ = true;
    queue_cells_redraw(Rect{before.x, before.y, 1, 1});
    queue_cells_redraw(Rect{now.x, now.y, 1, 1});
}
