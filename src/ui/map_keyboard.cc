/*
 * Turns key presses on the canvas into the press, move and release calls that the session's tools
 * get from a pointer, at the session's cursor cell. Arrow and paging keys go through move_to(),
 * which with Shift may first press button 1 and so open a drag; Space or Enter then ends that
 * drag, or else makes a whole click. dragging_ ties the two together: while it is set, a press is
 * waiting for its release or cancel. announced_ is cleared before a release, so the plain cell
 * description is written only when no announcement came during it.
 */
#include "ui/map_keyboard.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "core/cell_description.h"
#include "core/map.h"
#include "core/map_session.h"
#include "core/map_tools.h"
#include "ui/map_drawing_area.h"

namespace {

// Tools for which Shift with an arrow may open a drag. For the others move_to() returns false
// before it touches the cursor, so the key counts as unused.
bool extends(DrawingTool tool) {
    return tool == DRAWING_TOOL_RECTANGLE || tool == DRAWING_TOOL_CIRCLE ||
           tool == DRAWING_TOOL_SELECT || tool == DRAWING_TOOL_ERASER;
}

// Tools for which Ctrl+Space becomes a click of button 3. Select and Zoom are left out because
// that button opens a menu or zooms out there.
bool picks(DrawingTool tool) {
    return tool == DRAWING_TOOL_PEN || tool == DRAWING_TOOL_RECTANGLE ||
           tool == DRAWING_TOOL_CIRCLE || tool == DRAWING_TOOL_FILL;
}

}  // namespace

MapKeyboard::MapKeyboard(MapDrawingArea& canvas, MapSession& session)
    : canvas_(canvas), session_(session) {}

bool MapKeyboard::key(const GdkEventKey* event) {
    // The mask drops Caps Lock and Num Lock, which would otherwise defeat the equality tests
    // below. The tests are exact: Ctrl+Shift together is none of shift, control and plain.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    const bool shift = modifiers == GDK_SHIFT_MASK;
    const bool control = modifiers == GDK_CONTROL_MASK;
    const bool plain = modifiers == 0;
    const Rect visible = canvas_.get_visible_rect();
    const Point cursor = session_.cursor();
    switch (event->keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return (plain || shift) && move(-1, 0, shift);
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return (plain || shift) && move(1, 0, shift);
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            return (plain || shift) && move(0, -1, shift);
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            return (plain || shift) && move(0, 1, shift);
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up:
            // One row less than the view, so a row of the old page stays in sight: 15 visible rows
            // move the cursor by 14. The lower limit of 1 keeps the key working in a view of one
            // row or none.
            return (plain || shift) && move(0, -std::max(1, visible.height - 1), shift);
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down:
            return (plain || shift) && move(0, std::max(1, visible.height - 1), shift);
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            if (control) return move_to(Point{0, 0}, false);
            return (plain || shift) && move_to(Point{0, cursor.y}, shift);
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            // 1 << 20 (1048576) merely stands for "past the end"; the code relies on set_cursor()
            // to bring it back to the last cell.
            if (control) return move_to(Point{1 << 20, 1 << 20}, false);
            return (plain || shift) && move_to(Point{1 << 20, cursor.y}, shift);
        case GDK_KEY_space:
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            // The event layer's own keys act there (EventLayerInput).
            if (!session_.on_tile_layer()) return false;
            // Tested before the modifiers, so that during a drag Ctrl+Space ends the drag too,
            // instead of picking a tile in the middle of it.
            if (dragging_) {
                finish_drag();
                return true;
            }
            if (control && event->keyval == GDK_KEY_space) {
                if (!picks(session_.tool())) return false;
                click(3);
                return true;
            }
            if (!plain && !shift) return false;
            // Shift changes the button for Zoom only; with the other tools Shift+Space is the same
            // click as Space.
            click(shift && session_.tool() == DRAWING_TOOL_ZOOM ? 3 : 1);
            return true;
        case GDK_KEY_Escape:
            // Without a drag Escape is reported as unused, which leaves it to whoever handles the
            // key next.
            if (!dragging_) return false;
            dragging_ = false;
            session_.tools().cancel();
            describe();
            return true;
        case GDK_KEY_Menu:
        case GDK_KEY_F10:
            if (event->keyval == GDK_KEY_F10 && !shift) return false;
            if (session_.tool() != DRAWING_TOOL_SELECT) return false;
            canvas_.get_tools().popup_menu_at_cell(cursor);
            return true;
        default:
            return false;
    }
}

bool MapKeyboard::move(int dx, int dy, bool extend) {
    const Point cursor = session_.cursor();
    return move_to(Point{cursor.x + dx, cursor.y + dy}, extend);
}

// The order matters: the press goes to the old cursor cell, then the cursor moves, then the tool
// hears of the new cell. Once a drag is open, every move extends it, whether Shift is still held
// or not.
bool MapKeyboard::move_to(Point cell, bool extend) {
    if (extend && !dragging_) {
        if (!extends(session_.tool()) || !session_.on_tile_layer()) return false;
        // The action starts where the cursor was when Shift went down with an arrow.
        if (session_.tools().press(1, session_.cursor(), true, canvas_.stamp()) ==
            MapTools::Response::IGNORED)
            return false;
        dragging_ = true;
    }
    session_.set_cursor(cell);
    // Reads the cursor back instead of using `cell`, which may lie outside the map, as it does for
    // End.
    if (dragging_) session_.tools().move(session_.cursor(), true);
    scroll_to_cursor();
    describe();
    return true;
}

// Press and release go to the same cell. The zoom and menu responses are complete after the press,
// so they return without a release.
void MapKeyboard::click(unsigned button) {
    if (!session_.document().map(session_.shown_map())) return;
    const Point cell = session_.cursor();
    const auto response = session_.tools().press(button, cell, true, canvas_.stamp());
    switch (response) {
        case MapTools::Response::ZOOM_IN:
        case MapTools::Response::ZOOM_OUT: {
            const int size = canvas_.get_tile_size();
            // The zoom is centred on the middle of the cursor's cell: cell 3 at 16 pixels gives 3
            // × 16 + 8 = 56.
            canvas_.signal_zoom_requested().emit(response == MapTools::Response::ZOOM_IN ? 1 : -1,
                                                 cell.x * size + size / 2.0,
                                                 cell.y * size + size / 2.0);
            scroll_to_cursor();
            describe();
            return;
        }
        case MapTools::Response::MENU:
            canvas_.get_tools().popup_menu_at_cell(cell);
            return;
        default:
            break;
    }
    // A tool that writes announces what it did (announce()); the others leave the cell said.
    announced_ = false;
    session_.tools().release(button, cell, true);
    if (!announced_) describe();
}

// Sends the release that matches the press of button 1 in move_to(). dragging_ is cleared first,
// so dragging() is already false for anything the release sets off.
void MapKeyboard::finish_drag() {
    if (!session_.document().map(session_.shown_map())) return;
    dragging_ = false;
    announced_ = false;
    session_.tools().release(1, session_.cursor(), true);
    if (!announced_) describe();
}

void MapKeyboard::describe(const std::string& before) {
    const Map* map = session_.document().map(session_.shown_map());
    if (!map) return;
    const Point cursor = session_.cursor();
    canvas_.get_accessible()->set_description(
        before + cell_description::of_cell(*map, session_.layer(), cursor.x, cursor.y));
}

void MapKeyboard::announce(const std::string& done) {
    announced_ = true;
    std::string text = done;
    // Takes off one final full stop, so "Filled 240 cells." and "Filled 240 cells" both read
    // "Filled 240 cells. " before the cell.
    if (!text.empty() && text.back() == '.') text.pop_back();
    describe(text + ". ");
    // ATK has had the signal since 2.46; the bridge turns it into the bus's announcement.
    AtkObject* accessible = canvas_.get_accessible()->gobj();
    // The lookup gives 0 where the signal does not exist, and emitting it by name would then log a
    // warning; the description set above still tells the result.
    if (g_signal_lookup("announcement", G_OBJECT_TYPE(accessible)) != 0)
        g_signal_emit_by_name(accessible, "announcement", text.c_str());
}

void MapKeyboard::scroll_to_cursor() {
    auto* scroller =
        dynamic_cast<Gtk::ScrolledWindow*>(canvas_.get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    const int size = canvas_.get_tile_size();
    if (!scroller || size <= 0) return;
    // The canvas may sit away from the viewport's corner, so its own position is added: placed at
    // 100 with 16-pixel cells, cursor column 3 spans 148 to 164. clamp_page() scrolls only if that
    // span is not already in view.
    const Gtk::Allocation place = canvas_.get_allocation();
    const Point cursor = session_.cursor();
    scroller->get_hadjustment()->clamp_page(place.get_x() + cursor.x * size,
                                            place.get_x() + (cursor.x + 1) * size);
    scroller->get_vadjustment()->clamp_page(place.get_y() + cursor.y * size,
                                            place.get_y() + (cursor.y + 1) * size);
}
