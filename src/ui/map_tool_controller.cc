#include "ui/map_tool_controller.h"

#include <gdk/gdkkeysyms.h>

#include "core/cell_shapes.h"
#include "core/map_session.h"
#include "core/tool_edits.h"
#include "ui/map_drawing_area.h"

namespace {

constexpr guint kCommandModifiers =
    GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;

bool picks(DrawingTool tool) {
    return tool == DRAWING_TOOL_PEN || tool == DRAWING_TOOL_RECTANGLE ||
           tool == DRAWING_TOOL_CIRCLE || tool == DRAWING_TOOL_FILL;
}

}  // namespace

MapToolController::MapToolController(MapDrawingArea& canvas)
    : canvas_(canvas),
      copy_item_("_Copy", true),
      cut_item_("Cu_t", true),
      delete_item_("_Delete", true),
      select_all_item_("Select _All", true),
      paste_item_("_Paste", true) {
    build_menu();
}

void MapToolController::build_menu() {
    struct Item {
        Gtk::MenuItem& item;
        guint key;
        Gdk::ModifierType modifiers;
        bool (MapToolController::*command)();
    };
    for (const Item& i :
         {Item{cut_item_, GDK_KEY_x, Gdk::CONTROL_MASK, &MapToolController::cut},
          Item{copy_item_, GDK_KEY_c, Gdk::CONTROL_MASK, &MapToolController::copy},
          Item{paste_item_, GDK_KEY_v, Gdk::CONTROL_MASK, &MapToolController::paste},
          Item{delete_item_, GDK_KEY_Delete, Gdk::ModifierType(0),
               &MapToolController::erase_selection},
          Item{select_all_item_, GDK_KEY_a, Gdk::CONTROL_MASK, &MapToolController::select_all}}) {
        // The keys are the canvas's own (see key()); the labels only show them.
        if (auto* label = dynamic_cast<Gtk::AccelLabel*>(i.item.get_child()))
            label->set_accel(i.key, i.modifiers);
        auto command = i.command;
        i.item.signal_activate().connect([this, command] { (this->*command)(); });
        menu_.append(i.item);
    }
    menu_.show_all();
}

const Rect& MapToolController::selection() const { return canvas_.session().selection(); }

bool MapToolController::on_paintable_layer() const {
    const LayerType layer = canvas_.get_current_layer();
    return layer == LAYER_TYPE_LOWER || layer == LAYER_TYPE_UPPER;
}

Rect MapToolController::pick_rect() const {
    return picking_ ? cell_shapes::rect_between(pick_start_, pick_end_) : Rect{};
}

bool MapToolController::press(unsigned button, Point cell, bool on_map,
                              const GdkEventButton* event) {
    const DrawingTool tool = canvas_.get_current_drawing_tool();
    if (button == 1) {
        if (!on_map) return false;
        if (paste_pending_) {
            paste_pending_ = false;
            const Rect hover = canvas_.get_tile_selector();
            const TileGrid ids = canvas_.get_painting().tiles;
            canvas_.cancel_painting();
            canvas_.emit_cells(canvas_.get_current_layer(), CellBlock{hover.x, hover.y, ids});
            return true;
        }
        if (ToolAction::handles(tool)) {
            if (!on_paintable_layer()) return false;
            const TileGrid stamp = canvas_.stamp();
            if (stamp.empty() && tool != DRAWING_TOOL_ERASER) return false;
            cancel();
            action_.emplace(tool, canvas_.get_current_layer(), cell,
                            stamp.empty() ? TileGrid(1, 1) : stamp,
                            Rect{0, 0, canvas_.get_map_width(), canvas_.get_map_height()});
            update_preview();
            return true;
        }
        if (tool == DRAWING_TOOL_SELECT) {
            selecting_ = true;
            select_moved_ = false;
            select_start_ = cell;
            return true;
        }
        if (tool == DRAWING_TOOL_ZOOM && event) {
            canvas_.request_zoom(+1, event->x, event->y);
            return true;
        }
        return false;
    }
    if (button == 3) {
        if (tool == DRAWING_TOOL_SELECT) {
            popup_menu(event);
            return true;
        }
        if (tool == DRAWING_TOOL_ZOOM && event) {
            canvas_.request_zoom(-1, event->x, event->y);
            return true;
        }
        if (picks(tool) && on_map && on_paintable_layer() && !action_) {
            canvas_.cancel_painting();
            picking_ = true;
            pick_start_ = pick_end_ = cell;
            canvas_.queue_cells_redraw(pick_rect());
            return true;
        }
    }
    return false;
}

bool MapToolController::motion(Point cell, bool on_map) {
    if (!on_map) return false;
    if (action_) {
        if (action_->move_to(cell)) update_preview();
        return true;
    }
    if (picking_ && cell != pick_end_) {
        canvas_.queue_cells_redraw(pick_rect());
        pick_end_ = cell;
        canvas_.queue_cells_redraw(pick_rect());
        return true;
    }
    if (selecting_ && (select_moved_ || cell != select_start_)) {
        select_moved_ = true;
        set_selection(cell_shapes::rect_between(select_start_, cell));
        return true;
    }
    return false;
}

bool MapToolController::release(unsigned button, Point cell, bool on_map) {
    if (button == 1 && action_) {
        if (on_map) {
            action_->move_to(cell);
            finish_action();
        } else {
            cancel();
        }
        return true;
    }
    if (button == 1 && selecting_) {
        selecting_ = false;
        if (on_map && (select_moved_ || cell != select_start_))
            set_selection(cell_shapes::rect_between(select_start_, cell));
        else if (!select_moved_)
            set_selection(Rect{});
        return true;
    }
    if (button == 3 && picking_) {
        if (on_map)
            finish_pick(cell);
        else
            cancel();
        return true;
    }
    return false;
}

bool MapToolController::key(const GdkEventKey* event) {
    const guint modifiers = event->state & kCommandModifiers;
    const guint keyval = gdk_keyval_to_lower(event->keyval);
    if (keyval == GDK_KEY_Escape && modifiers == 0) {
        const bool had_something = busy() || paste_pending_ || !(selection() == Rect{});
        cancel();
        if (canvas_.get_current_drawing_tool() == DRAWING_TOOL_SELECT) set_selection(Rect{});
        return had_something;
    }
    if (canvas_.get_current_drawing_tool() != DRAWING_TOOL_SELECT) return false;
    if (modifiers == 0 && (keyval == GDK_KEY_Delete || keyval == GDK_KEY_KP_Delete)) {
        erase_selection();
        return true;
    }
    if (modifiers != GDK_CONTROL_MASK) return false;
    switch (keyval) {
        case GDK_KEY_c:
            copy();
            return true;
        case GDK_KEY_x:
            cut();
            return true;
        case GDK_KEY_v:
            paste();
            return true;
        case GDK_KEY_a:
            select_all();
            return true;
        default:
            return false;
    }
}

void MapToolController::cancel() {
    if (action_) {
        action_.reset();
        canvas_.drop_preview();
    }
    if (picking_) {
        canvas_.queue_cells_redraw(pick_rect());
        picking_ = false;
    }
    selecting_ = false;
    if (paste_pending_) {
        paste_pending_ = false;
        canvas_.cancel_painting();
    }
}

void MapToolController::reset() {
    cancel();
    set_selection(Rect{});
}

void MapToolController::set_selection(const Rect& selection) {
    canvas_.session().set_selection(selection);
}

void MapToolController::update_preview() {
    // The block is always taken from the layer as the record has it, not as last previewed.
    const CellBlock block = action_->block(canvas_.unpreviewed_layer(action_->layer()));
    canvas_.show_preview(action_->layer(), block);
}

void MapToolController::finish_action() {
    const CellBlock block = action_->block(canvas_.unpreviewed_layer(action_->layer()));
    const LayerType layer = action_->layer();
    action_.reset();
    canvas_.drop_preview();
    canvas_.emit_cells(layer, block);
}

void MapToolController::finish_pick(Point cell) {
    pick_end_ = cell;
    const Rect rect = pick_rect();
    canvas_.queue_cells_redraw(rect);
    picking_ = false;
    canvas_.pick_stamp(
        tool_edits::copy(canvas_.get_layer_scheme(canvas_.get_current_layer()), rect));
}

bool MapToolController::can_copy() const {
    return !(selection() == Rect{}) && on_paintable_layer();
}

bool MapToolController::can_paste() const {
    return !canvas_.session().clipboard().empty() && on_paintable_layer() &&
           canvas_.get_map_width() > 0;
}

bool MapToolController::can_select_all() const { return canvas_.get_map_width() > 0; }

bool MapToolController::copy() {
    if (!can_copy()) return false;
    TileGrid kept =
        tool_edits::copy(canvas_.get_layer_scheme(canvas_.get_current_layer()), selection());
    if (kept.empty()) return false;
    canvas_.session().set_clipboard(std::move(kept));
    return true;
}

bool MapToolController::cut() {
    if (!copy()) return false;
    return erase_selection();
}

bool MapToolController::erase_selection() {
    if (!can_copy()) return false;
    const LayerType layer = canvas_.get_current_layer();
    canvas_.emit_cells(layer, tool_edits::erase(canvas_.get_layer_scheme(layer), selection()));
    return true;
}

bool MapToolController::select_all() {
    if (!can_select_all()) return false;
    set_selection(Rect{0, 0, canvas_.get_map_width(), canvas_.get_map_height()});
    return true;
}

bool MapToolController::paste() {
    if (!can_paste()) return false;
    cancel();
    if (!canvas_.start_paste(canvas_.session().clipboard())) return false;
    paste_pending_ = true;
    return true;
}

void MapToolController::popup_menu(const GdkEventButton* event) {
    cancel();
    copy_item_.set_sensitive(can_copy());
    cut_item_.set_sensitive(can_copy());
    delete_item_.set_sensitive(can_copy());
    select_all_item_.set_sensitive(can_select_all());
    paste_item_.set_sensitive(can_paste());
    if (!menu_.get_attach_widget()) menu_.attach_to_widget(canvas_);
    menu_.popup_at_pointer(reinterpret_cast<const GdkEvent*>(event));
}
