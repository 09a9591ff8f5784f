/*
 * Turns pointer and key events on the map canvas, with positions already worked out as map cells,
 * into calls on the session's event tool. Opening an event is left to whoever listens to
 * signal_open_event_, which a double-click, Enter and the New and Edit items emit with a cell. The
 * menu's items run later than the click that opened it, so prepare_menu() stores the cell in
 * menu_cell_ and the handlers read it when they are activated. Both ways of opening the menu
 * cancel a drag first and set the items' sensitivity just before the popup.
 */
#include "ui/event_layer_input.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/accellabel.h>
#include <gtkmm/separatormenuitem.h>

#include <optional>

#include "core/map_session.h"
#include "ui/arrow_keys.h"

EventLayerInput::EventLayerInput(MapSession& session, Gtk::Widget& canvas)
    : session_(session),
      canvas_(canvas),
      new_item_("_New Event…", true),
      edit_item_("_Edit Event…", true),
      cut_item_("Cu_t", true),
      copy_item_("_Copy", true),
      paste_item_("_Paste", true),
      delete_item_("_Delete", true),
      start_item_("Set _Start Position", true) {
    build_menu();
}

void EventLayerInput::build_menu() {
    new_item_.signal_activate().connect([this] { signal_open_event_.emit(menu_cell_); });
    // Edit goes by the selected event's own cell, not by menu_cell_: opened from the keyboard, the
    // menu may stand at another cell than the selection. With nothing selected no signal is sent.
    edit_item_.signal_activate().connect([this] {
        if (const MapEvent* event = session_.events().selected_event())
            signal_open_event_.emit(Point{event->x, event->y});
    });
    cut_item_.signal_activate().connect([this] { session_.events().cut(); });
    copy_item_.signal_activate().connect([this] { session_.events().copy(); });
    paste_item_.signal_activate().connect([this] { session_.events().paste(menu_cell_); });
    delete_item_.signal_activate().connect([this] { session_.events().delete_selected(); });
    const std::pair<Gtk::MenuItem*, std::pair<guint, Gdk::ModifierType>> keys[] = {
        {&cut_item_, {GDK_KEY_x, Gdk::CONTROL_MASK}},
        {&copy_item_, {GDK_KEY_c, Gdk::CONTROL_MASK}},
        {&paste_item_, {GDK_KEY_v, Gdk::CONTROL_MASK}},
        {&delete_item_, {GDK_KEY_Delete, Gdk::ModifierType(0)}}};
    // The keys are the canvas's own (see key()); the labels only show them.
    for (const auto& [item, key] : keys)
        if (auto* label = dynamic_cast<Gtk::AccelLabel*>(item->get_child()))
            label->set_accel(key.first, key.second);
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        const auto kind = game_file::start_kind(i);
        start_items_[i].set_label(game_file::start_label(kind));
        // `kind` is captured by value, so each item keeps its own start kind after the loop ends;
        // the cell is read from menu_cell_ only on activation.
        start_items_[i].signal_activate().connect(
            [this, kind] { session_.events().set_start(kind, menu_cell_); });
        start_menu_.append(start_items_[i]);
    }
    start_item_.set_submenu(start_menu_);
    for (Gtk::MenuItem* item :
         {&new_item_, &edit_item_, &cut_item_, &copy_item_, &paste_item_, &delete_item_})
        menu_.append(*item);
    menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
    menu_.append(start_item_);
    menu_.show_all();
}

// Must run after any change of selection that belongs to the same click, since Edit, Cut, Copy and
// Delete follow the selection while New and Paste follow the cell.
void EventLayerInput::prepare_menu(Point cell) {
    EventLayerTool& tool = session_.events();
    menu_cell_ = cell;
    const bool free = tool.is_free(cell);
    const bool selected = tool.selected() != 0;
    new_item_.set_sensitive(free);
    edit_item_.set_sensitive(selected);
    cut_item_.set_sensitive(selected);
    copy_item_.set_sensitive(selected);
    delete_item_.set_sensitive(selected);
    paste_item_.set_sensitive(tool.can_paste(cell));
}

bool EventLayerInput::press(const GdkEventButton* event, Point cell, bool on_map) {
    EventLayerTool& tool = session_.events();
    if (!on_map) return false;
    // GTK reports a double-click after an ordinary press for each of its two clicks, so the tool
    // has already had them and may be dragging; that is cancelled before the event is opened.
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
        tool.cancel();
        signal_open_event_.emit(cell);
        return true;
    }
    if (event->type != GDK_BUTTON_PRESS) return false;
    if (event->button == 1) return tool.press(cell);
    if (event->button != 3) return false;
    tool.cancel();
    // The right button selects what it opens the menu for, as a left click would.
    tool.press(cell);
    // The press above may have begun a drag. It is ended here because the menu takes over the
    // pointer; the selection is what prepare_menu() then reads.
    tool.cancel();
    prepare_menu(cell);
    // A menu can be attached to one widget only and GTK warns on a second try, so this happens
    // just on the first popup.
    if (!menu_.get_attach_widget()) menu_.attach_to_widget(canvas_);
    menu_.popup_at_pointer(reinterpret_cast<const GdkEvent*>(event));
    return true;
}

bool EventLayerInput::motion(Point cell, bool on_map) {
    return on_map && session_.events().motion(cell);
}

// Unlike motion(), a release off the map is still passed on, with `on_map` telling the tool so,
// and a drag does not stay open.
bool EventLayerInput::release(unsigned button, Point cell, bool on_map) {
    return button == 1 && session_.events().release(cell, on_map);
}

bool EventLayerInput::key(const GdkEventKey* event, Point pointer, bool on_map) {
    EventLayerTool& tool = session_.events();
    // The mask drops Caps Lock and Num Lock from the state, so the comparisons below hold with
    // either of them on.
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (modifiers == 0 && event->keyval == GDK_KEY_Delete) return tool.delete_selected();
    // Escape ends a drag, else it clears the selection.
    if (modifiers == 0 && event->keyval == GDK_KEY_Escape) {
        if (tool.dragging())
            tool.cancel();
        else
            tool.select(0);
        return true;
    }
    if (modifiers == 0 && on_map) {
        switch (event->keyval) {
            case GDK_KEY_space:
                return tool.select_at(pointer);
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
                tool.cancel();
                signal_open_event_.emit(pointer);
                return true;
            default:
                break;
        }
    }
    if (modifiers != GDK_CONTROL_MASK) return false;
    const Point step = arrow_step(event->keyval);
    if (step.x != 0 || step.y != 0) {
        const std::optional<Point> to = tool.step_target(step.x, step.y);
        if (!to) return true;  // no event selected, or its way is blocked: nothing moves
        // The cursor goes first, so that what is said of the move names the cell it is on.
        session_.set_cursor(*to);
        tool.move_selected_by(step.x, step.y);
        return true;
    }
    // With Caps Lock on, Ctrl+C arrives as a capital C, hence the lower case. Ctrl+Shift+C never
    // gets here, as the modifiers must be Control alone.
    switch (gdk_keyval_to_lower(event->keyval)) {
        case GDK_KEY_c:
            return tool.copy();
        case GDK_KEY_x:
            return tool.cut();
        case GDK_KEY_v:
            return on_map && tool.paste(pointer);
        default:
            return false;
    }
}

void EventLayerInput::cancel() { session_.events().cancel(); }

// Leaves the selection as it is, unlike a right click, so Cut or Copy may act on an event in
// another cell.
void EventLayerInput::popup_menu_at_cell(Point cell, int cell_size) {
    session_.events().cancel();
    prepare_menu(cell);
    if (!menu_.get_attach_widget()) menu_.attach_to_widget(canvas_);
    // Cell (3, 2) with 32-pixel cells gives a 32-pixel square at (96, 64); the menu's top-left
    // corner is then set to the square's bottom-right one, (128, 96).
    const Gdk::Rectangle place(cell.x * cell_size, cell.y * cell_size, cell_size, cell_size);
    menu_.popup_at_rect(canvas_.get_window(), place, Gdk::GRAVITY_SOUTH_EAST,
                        Gdk::GRAVITY_NORTH_WEST, nullptr);
}
