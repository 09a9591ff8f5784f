/*
 * Keeps the status bar's text in step with the map cell under the pointer. Pointer events store a
 * screen position, and refresh() turns it into a canvas pixel, has text_at() describe it and
 * passes the result to show(). Scrolling and redrawing call refresh() as well, with the stored
 * position, so the text changes even when the pointer rests.
 */
#include "ui/map_pointer_status.h"

#include <cmath>

#include "ui/map_drawing_area.h"

MapPointerStatus::MapPointerStatus(MapDrawingArea& canvas, Gtk::ScrolledWindow& scrolled_window,
                                   Gtk::Statusbar& statusbar)
    : canvas(canvas),
      statusbar(statusbar),
      hadjustment(scrolled_window.get_hadjustment()),
      vadjustment(scrolled_window.get_vadjustment()) {
    // The view scrolled under a resting pointer: the pointer is over another canvas pixel.
    hadjustment->signal_value_changed().connect(sigc::mem_fun(*this, &MapPointerStatus::refresh));
    vadjustment->signal_value_changed().connect(sigc::mem_fun(*this, &MapPointerStatus::refresh));
    // GDK delivers only the event kinds a widget has asked for, and the three handlers below
    // depend on these.
    canvas.add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::ENTER_NOTIFY_MASK);
    canvas.signal_motion_notify_event().connect(
        [this](GdkEventMotion* event) { return pointer_at(event->x_root, event->y_root); }, false);
    canvas.signal_enter_notify_event().connect(
        [this](GdkEventCrossing* event) { return pointer_at(event->x_root, event->y_root); },
        false);
    canvas.signal_leave_notify_event().connect(
        [this](GdkEventCrossing*) {
            inside = false;
            refresh();
            return false;
        },
        false);
    // Before the canvas's own drawing, which ends the emission.
    canvas.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>&) {
            refresh();
            return false;
        },
        false);
}

bool MapPointerStatus::pointer_at(double root_x, double root_y) {
    inside = true;
    pointer_root_x = root_x;
    pointer_root_y = root_y;
    refresh();
    return false;
}

Glib::ustring MapPointerStatus::text_at(double x, double y) const {
    const int size = canvas.get_tile_size();
    // Negative positions must be refused here: a floor of -1 would pass the upper limits tested
    // below.
    if (size <= 0 || !canvas.is_draw_enabled() || x < 0 || y < 0) return "";
    // With 16-pixel cells, pixel (200, 120) is 12.5 and 7.5 cells in, hence "x 12, y 7".
    const int cell_x = static_cast<int>(std::floor(x / size));
    const int cell_y = static_cast<int>(std::floor(y / size));
    if (cell_x >= canvas.get_map_width() || cell_y >= canvas.get_map_height()) return "";
    Glib::ustring text = Glib::ustring::compose("x %1, y %2", cell_x, cell_y);
    const LayerType layer = canvas.get_current_layer();
    if (layer == LAYER_TYPE_EVENT) {
        // Calling an empty std::function throws, so an unset label counts as no event.
        const Glib::ustring event = event_label ? event_label(cell_x, cell_y) : Glib::ustring();
        return event.empty() ? text : text + " · " + event;
    }
    // The tile as the canvas shows it: the record's, or a tool's preview in its place.
    const MapCellView cells = canvas.session().cell_view();
    // The view has its own size, tested apart from the canvas's, so at() is asked only for cells
    // inside both.
    if (cell_x >= cells.width() || cell_y >= cells.height()) return text;
    return text + Glib::ustring::compose(" · tile %1", cells.at(layer, cell_x, cell_y));
}

void MapPointerStatus::refresh() {
    Glib::ustring text;
    if (auto window = canvas.get_window(); inside && window) {
        int origin_x = 0, origin_y = 0;
        // The origin is read anew each time because scrolling moves the canvas's window: screen x
        // 500 is pixel 200 with the origin at 300, and 216 once it has moved to 284.
        window->get_origin(origin_x, origin_y);
        text = text_at(pointer_root_x - origin_x, pointer_root_y - origin_y);
    }
    const Glib::ustring extra = extra_ ? extra_() : Glib::ustring();
    if (!extra.empty()) text = text.empty() ? extra : text + " · " + extra;
    show(text);
}

void MapPointerStatus::show(const Glib::ustring& text) {
    // refresh() runs on each redraw, so an unchanged text must leave the status bar alone.
    if (text == shown) return;
    shown = text;
    // A status bar stacks its messages; without this each push would leave the older ones beneath.
    statusbar.remove_all_messages();
    if (!text.empty()) statusbar.push(text);
}
