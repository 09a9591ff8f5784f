/*
 * Turns presses, moves, releases and keys on the shown map into previews and, at the end, into
 * writes to the document. A press starts an action, a floating stamp, a selection drag or a pick;
 * move() carries it on, and release() finishes or drops it. A paste is the exception: it waits
 * without a button and the next left press places it. Previews go through the session, while cells
 * reach the document through write(), which raises writing_ so that the resulting change signal
 * doesn't cancel the tools' own work. Anything else that changes the shown map's cells ends what
 * is in progress, except the Pen's stamp.
 */
#include "core/map_tools.h"

#include "core/cell_description.h"
#include "core/cell_shapes.h"
#include "core/map.h"
#include "core/map_session.h"
#include "core/tool_edits.h"

namespace {

// The tools whose right-button drag picks a stamp from the map. Select and Zoom give that button
// another use, and the Eraser ignores it.
bool picks(DrawingTool tool) {
    return tool == DRAWING_TOOL_PEN || tool == DRAWING_TOOL_RECTANGLE ||
           tool == DRAWING_TOOL_CIRCLE || tool == DRAWING_TOOL_FILL;
}

}  // namespace

MapTools::MapTools(MapSession& session) : session_(session) {
    cells_connection_ = session_.document().signal_cells_changed().connect(
        [this](int map_id, LayerType, const Rect&) { on_cells_changed(map_id); });
    replaced_connection_ = session_.document().signal_map_replaced().connect(
        [this](int map_id, ProjectDocument::MapChange change) {
            // A map another size or other cells would no longer hold what an action previews.
            if (map_id == session_.shown_map() && change != ProjectDocument::MapChange::SETTINGS)
                reset();
        });
    // The last pointer cell belongs to the map shown before, so it is forgotten too; otherwise a
    // paste could float at a cell the new map doesn't have.
    shown_connection_ = session_.signal_shown_map_changed().connect([this](int) {
        pointer_.reset();
        cancel();
    });
}

// The handlers capture `this`, so they must be gone before the object is.
MapTools::~MapTools() {
    cells_connection_.disconnect();
    replaced_connection_.disconnect();
    shown_connection_.disconnect();
}

// Looked up afresh on each call and null without a shown map, so callers test it before use.
const TileGrid* MapTools::shown_layer() const {
    const Map* map = session_.document().map(session_.shown_map());
    return map ? map->layer(session_.layer()) : nullptr;
}

Rect MapTools::map_rect() const {
    const Map* map = session_.document().map(session_.shown_map());
    return map ? Rect{0, 0, map->get_width(), map->get_height()} : Rect{};
}

Rect MapTools::pick_rect() const {
    return picking_ ? cell_shapes::rect_between(pick_start_, pick_end_) : Rect{};
}

// At most one of the two is set: paste() cancels the Pen's stamp first, and press() places a
// waiting paste before it gets to the Pen.
Rect MapTools::floating_size() const {
    const std::optional<TileGrid>& ids = paste_ ? paste_ : pen_;
    return ids ? Rect{0, 0, ids->columns, ids->rows} : Rect{};
}

MapTools::Response MapTools::press(unsigned button, Point cell, bool on_map,
                                   const TileGrid& stamp) {
    if (session_.shown_map() == 0) return Response::IGNORED;
    if (on_map) pointer_ = cell;
    const DrawingTool tool = session_.tool();
    const bool paintable = session_.on_tile_layer() && shown_layer() != nullptr;
    if (button == 1) {
        if (!on_map) return Response::IGNORED;
        if (paste_) {
            // Moving out of an optional leaves it set, so the reset() below is what ends the
            // paste.
            const TileGrid ids = std::move(*paste_);
            paste_.reset();
            // Written while the stamp still shows where it goes, as a shape tool's block is.
            const int changed = write(session_.layer(), CellBlock{cell.x, cell.y, ids});
            session_.drop_preview();
            signal_edited_.emit(cell_description::of_paste(changed));
            return Response::USED;
        }
        if (tool == DRAWING_TOOL_PEN) {
            if (!paintable || stamp.empty()) return Response::IGNORED;
            // A copy, so the stamp stays the same until release even if the caller's changes.
            // Nothing is written before the button is released.
            pen_ = stamp;
            float_stamp(stamp, cell);
            return Response::USED;
        }
        if (ToolAction::handles(tool)) {
            // The Eraser works without a stamp; a grid of one cell stands in for it below.
            if (!paintable || (stamp.empty() && tool != DRAWING_TOOL_ERASER))
                return Response::IGNORED;
            cancel();
            action_.emplace(tool, session_.layer(), cell, stamp.empty() ? TileGrid(1, 1) : stamp,
                            map_rect());
            update_action_preview();
            return Response::USED;
        }
        // The press leaves the selection as it is: only move() or release() can tell a drag from a
        // click.
        if (tool == DRAWING_TOOL_SELECT) {
            selecting_ = true;
            select_moved_ = false;
            select_start_ = cell;
            return Response::USED;
        }
        return tool == DRAWING_TOOL_ZOOM ? Response::ZOOM_IN : Response::IGNORED;
    }
    if (button == 3) {
        if (tool == DRAWING_TOOL_SELECT) {
            cancel();
            return Response::MENU;
        }
        if (tool == DRAWING_TOOL_ZOOM) return Response::ZOOM_OUT;
        // Refused during an action, so a drawing drag can't turn into a pick. A Pen stamp still
        // floating is given up instead, and the later release of the left button then writes
        // nothing.
        if (picks(tool) && on_map && paintable && !action_) {
            if (pen_) {
                pen_.reset();
                session_.drop_preview();
            }
            picking_ = true;
            pick_start_ = pick_end_ = cell;
            signal_pick_changed_.emit(Rect{}, pick_rect());
            return Response::USED;
        }
    }
    return Response::IGNORED;
}

bool MapTools::move(Point cell, bool on_map) {
    // Off the map pointer_ keeps the last cell on it, and a drag keeps its last extent.
    if (!on_map) return false;
    pointer_ = cell;
    if (pen_ || paste_) {
        float_stamp(pen_ ? *pen_ : *paste_, cell);
        // A paste follows the pointer without a button; the motion is the view's too.
        return pen_.has_value();
    }
    if (action_) {
        if (action_->move_to(cell)) update_action_preview();
        return true;
    }
    if (picking_ && cell != pick_end_) {
        set_pick_end(cell);
        return true;
    }
    // Once the drag has left its start cell, select_moved_ stays set, so coming back there selects
    // from that cell to itself instead of counting as a click.
    if (selecting_ && (select_moved_ || cell != select_start_)) {
        select_moved_ = true;
        session_.set_selection(cell_shapes::rect_between(select_start_, cell));
        return true;
    }
    return false;
}

bool MapTools::release(unsigned button, Point cell, bool on_map) {
    if (button == 1 && action_) {
        if (on_map) {
            // The release may come at a cell no move reported, so the action is brought there
            // before its block is worked out.
            action_->move_to(cell);
            finish_action();
        } else {
            cancel();
        }
        return true;
    }
    if (button == 1 && selecting_) {
        selecting_ = false;
        // A drag released on the map ends at that cell and is announced. One released off the map
        // keeps the selection move() last set, unannounced, and a plain click clears the
        // selection.
        if (on_map && (select_moved_ || cell != select_start_)) {
            session_.set_selection(cell_shapes::rect_between(select_start_, cell));
            signal_selected_.emit(cell_description::of_selection(session_.selection()));
        } else if (!select_moved_)
            session_.set_selection(Rect{});
        return true;
    }
    if (button == 3 && picking_) {
        if (on_map)
            finish_pick(cell);
        else
            cancel();
        return true;
    }
    if (button == 1 && pen_) {
        // The stamp goes where the button is released, on the layer shown then; off the map
        // it is dropped. It is written while it still shows, as an action's block is: where it
        // shows in place of the map's cells, neither the writing nor its going renders again.
        const TileGrid ids = std::move(*pen_);
        pen_.reset();
        const int written = on_map ? write(session_.layer(), CellBlock{cell.x, cell.y, ids}) : 0;
        session_.drop_preview();
        if (on_map) signal_edited_.emit(cell_description::of_action(DRAWING_TOOL_PEN, written));
        return true;
    }
    return false;
}

// Only the preview goes: the stamp or paste is kept and floats again at the next move on the map.
// An action's preview stays.
void MapTools::pointer_left() {
    pointer_.reset();
    if (pen_ || paste_) session_.drop_preview();
}

bool MapTools::key(Key key) {
    if (session_.shown_map() == 0) return false;
    if (key == Key::ESCAPE) {
        // Asked before cancel() clears the answer. Escape works with every tool, the other keys
        // only with Select.
        const bool had_something = busy() || paste_ || !(session_.selection() == Rect{});
        cancel();
        if (session_.tool() == DRAWING_TOOL_SELECT) session_.set_selection(Rect{});
        return had_something;
    }
    if (session_.tool() != DRAWING_TOOL_SELECT) return false;
    switch (key) {
        case Key::DELETE:
            erase_selection();
            break;
        case Key::COPY:
            copy();
            break;
        case Key::CUT:
            cut();
            break;
        case Key::PASTE:
            paste();
            break;
        case Key::SELECT_ALL:
            select_all();
            break;
        case Key::ESCAPE:
            break;
    }
    // Used even when the command had nothing to act on, such as Copy without a selection.
    return true;
}

void MapTools::cancel() {
    // Noted before the resets, so that the preview is dropped only if one of these three could
    // have set it.
    const bool previewing = action_ || pen_ || paste_;
    action_.reset();
    pen_.reset();
    paste_.reset();
    if (previewing) session_.drop_preview();
    if (picking_) {
        // Taken while picking_ still holds, since pick_rect() is empty afterwards and listeners
        // need the old frame.
        const Rect frame = pick_rect();
        picking_ = false;
        signal_pick_changed_.emit(frame, Rect{});
    }
    selecting_ = false;
}

void MapTools::layer_changed() {
    // Set aside so that cancel() ends everything but the Pen's stamp. The session must already
    // hold the new layer here, as float_stamp() reads it from there.
    std::optional<TileGrid> pen = std::move(pen_);
    pen_.reset();
    cancel();
    if (!pen || !session_.on_tile_layer()) return;
    pen_ = std::move(pen);
    if (pointer_) float_stamp(*pen_, *pointer_);
}

// For a map whose size or cells were replaced: the selection may no longer fit it, so it goes as
// well, which cancel() alone would not do.
void MapTools::reset() {
    cancel();
    session_.set_selection(Rect{});
}

void MapTools::update_action_preview() {
    const TileGrid* layer = shown_layer();
    if (!layer) return;
    // The block is always worked out from the record's cells, never from a preview.
    session_.set_preview(CellPreview{CellPreview::CELLS, action_->layer(), action_->block(*layer)});
}

void MapTools::finish_action() {
    const TileGrid* layer = shown_layer();
    const CellBlock block = layer ? action_->block(*layer) : CellBlock{};
    // Layer and tool are read before the reset destroys the action.
    const LayerType layer_type = action_->layer();
    const DrawingTool tool = action_->tool();
    action_.reset();
    // Written while the preview still shows the block: the view then looks the same before
    // and after, so neither the writing nor dropping the preview needs a repaint.
    const int changed = write(layer_type, block);
    session_.drop_preview();
    signal_edited_.emit(cell_description::of_action(tool, changed));
}

void MapTools::set_pick_end(Point cell) {
    const Rect before = pick_rect();
    pick_end_ = cell;
    signal_pick_changed_.emit(before, pick_rect());
}

void MapTools::finish_pick(Point cell) {
    // The frame is first moved to the release cell, then announced as gone, so listeners see the
    // same rectangle that is copied.
    set_pick_end(cell);
    const Rect rect = pick_rect();
    picking_ = false;
    signal_pick_changed_.emit(rect, Rect{});
    const TileGrid* layer = shown_layer();
    if (!layer) return;
    TileGrid ids = tool_edits::copy(*layer, rect);
    if (!ids.empty()) signal_stamp_picked_.emit(ids);
}

void MapTools::float_stamp(const TileGrid& ids, Point cell) {
    session_.set_preview(
        CellPreview{CellPreview::STAMP, session_.layer(), CellBlock{cell.x, cell.y, ids}});
}

// Paints the block on a tile layer of the shown map and returns how many cells it changes; 0 when
// there is nothing to paint or nowhere to paint it.
int MapTools::write(LayerType layer, const CellBlock& block) {
    if (block.empty() || (layer != LAYER_TYPE_LOWER && layer != LAYER_TYPE_UPPER)) return 0;
    const Map* map = session_.document().map(session_.shown_map());
    const TileGrid* cells = map ? map->layer(layer) : nullptr;
    if (!cells) return 0;
    // Counted before painting, as afterwards the layer already holds the block.
    const int changed = tool_edits::changed_cells(*cells, block);
    writing_ = true;
    session_.document().paint(session_.shown_map(), layer, block.x, block.y, block.ids);
    writing_ = false;
    return changed;
}

// A change on either layer of the shown map counts, since the layer isn't looked at.
void MapTools::on_cells_changed(int map_id) {
    if (writing_ || map_id != session_.shown_map()) return;
    // The map changed under an action in progress (an Undo while dragging): the action would
    // no longer write what it previews. The Pen's stamp writes its own cells and stays.
    if (!pen_ && (busy() || paste_)) cancel();
}

bool MapTools::can_copy() const {
    return !(session_.selection() == Rect{}) && session_.on_tile_layer() && shown_layer();
}

bool MapTools::can_paste() const {
    return !session_.clipboard().empty() && session_.on_tile_layer() && shown_layer() &&
           map_rect().width > 0;
}

bool MapTools::can_select_all() const { return map_rect().width > 0; }

// On failure the clipboard keeps what it held.
bool MapTools::keep_selection() {
    if (!can_copy()) return false;
    TileGrid kept = tool_edits::copy(*shown_layer(), session_.selection());
    if (kept.empty()) return false;
    session_.set_clipboard(std::move(kept));
    return true;
}

// True means there was a selection to empty, not that a cell changed: cells already empty count as
// success.
bool MapTools::empty_selection() {
    if (!can_copy()) return false;
    write(session_.layer(), tool_edits::erase(*shown_layer(), session_.selection()));
    return true;
}

// Singular only for a single cell: "1 × 1 cell", but "1 × 3 cells".
std::string MapTools::size_text(const Rect& cells) {
    const bool one = cells.width == 1 && cells.height == 1;
    return std::to_string(cells.width) + " × " + std::to_string(cells.height) +
           (one ? " cell" : " cells");
}

bool MapTools::copy() {
    if (!keep_selection()) return false;
    signal_reported_.emit("Copied " + size_text(session_.selection()) + ".");
    return true;
}

bool MapTools::cut() {
    const Rect cells = session_.selection();
    // The order matters: the cells are erased only once the clipboard holds them.
    if (!keep_selection() || !empty_selection()) return false;
    signal_reported_.emit("Cut " + size_text(cells) + ".");
    return true;
}

bool MapTools::erase_selection() {
    const Rect cells = session_.selection();
    if (!empty_selection()) return false;
    signal_reported_.emit("Emptied " + size_text(cells) + ".");
    return true;
}

bool MapTools::select_all() {
    if (!can_select_all()) return false;
    session_.set_selection(map_rect());
    return true;
}

// Writes nothing yet: the clipboard's copy floats until a left press places it, and the clipboard
// stays filled for another paste. With no known pointer cell it first shows at the next move on
// the map.
bool MapTools::paste() {
    if (!can_paste()) return false;
    cancel();
    paste_ = session_.clipboard();
    if (pointer_) float_stamp(*paste_, *pointer_);
    return true;
}
