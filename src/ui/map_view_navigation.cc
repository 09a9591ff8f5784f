#include "ui/map_view_navigation.h"

#include <algorithm>

#include "render/tile_drawing.h"
#include "ui/tiled_map_drawing_area.h"

namespace {

// Scrolls `adjustment` to `value`, first making room for content of `content` pixels: the
// viewport learns the canvas's new size only at its next allocation, and would clamp the value
// to the old one.
void place(const Glib::RefPtr<Gtk::Adjustment>& adjustment, double value, double content) {
    const double page = adjustment->get_page_size();
    const double upper = std::max(content, page);
    adjustment->set_upper(upper);
    adjustment->set_value(std::clamp(value, 0.0, upper - page));
}

// Where content of `content` pixels starts in the view of `adjustment`: in the middle of the
// view while it is smaller, as the viewport places the canvas.
int centred_at(const Glib::RefPtr<Gtk::Adjustment>& adjustment, int content) {
    const int page = static_cast<int>(adjustment->get_page_size());
    return content < page ? (page - content) / 2 : 0;
}

}  // namespace

MapViewNavigation::MapViewNavigation(Gtk::ScrolledWindow& scrolled_window,
                                     TiledMapDrawingArea& canvas,
                                     std::function<Scale()> current_scale,
                                     std::function<void(Scale)> set_scale)
    : scrolled_window(scrolled_window),
      canvas(canvas),
      current_scale(std::move(current_scale)),
      set_scale(std::move(set_scale)) {
    canvas.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
                      Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON2_MOTION_MASK);
    canvas.signal_scroll_event().connect(sigc::mem_fun(*this, &MapViewNavigation::on_scroll),
                                         false);
    canvas.signal_button_press_event().connect(
        sigc::mem_fun(*this, &MapViewNavigation::on_button_press), false);
    canvas.signal_button_release_event().connect(
        sigc::mem_fun(*this, &MapViewNavigation::on_button_release), false);
    canvas.signal_motion_notify_event().connect(sigc::mem_fun(*this, &MapViewNavigation::on_motion),
                                                false);
}

Scale MapViewNavigation::stepped(Scale scale, int step) {
    if (step == 0) return SCALE_1_1;
    // Zooming in is towards SCALE_1_1, the lowest value.
    const int value =
        std::clamp(scale_to_int(scale) - step, scale_to_int(SCALE_1_1), scale_to_int(SCALE_1_8));
    return static_cast<Scale>(value);
}

void MapViewNavigation::zoom(int step, double x, double y) {
    zoom_to(stepped(current_scale(), step), x, y);
}

void MapViewNavigation::zoom(int step) {
    const auto h = scrolled_window.get_hadjustment();
    const auto v = scrolled_window.get_vadjustment();
    zoom(step, h->get_value() + h->get_page_size() / 2, v->get_value() + v->get_page_size() / 2);
}

void MapViewNavigation::zoom_to(Scale scale, double x, double y) {
    if (scale == current_scale()) return;
    const auto h = scrolled_window.get_hadjustment();
    const auto v = scrolled_window.get_vadjustment();
    const int old_size = canvas.get_tile_size();
    // A map smaller than the view lies in its middle: the canvas starts that far into it.
    const Gtk::Allocation placed = canvas.get_allocation();
    const double view_x = placed.get_x() + x - h->get_value();
    const double view_y = placed.get_y() + y - v->get_value();
    set_scale(scale);
    const int new_size = canvas.get_tile_size();
    // No map shown, or the window keeps the canvas at its zoom: nothing moved.
    if (old_size == 0 || new_size == old_size) return;
    const double factor = static_cast<double>(new_size) / old_size;
    const int width = canvas.get_map_width() * new_size;
    const int height = canvas.get_map_height() * new_size;
    place(h, centred_at(h, width) + x * factor - view_x, width);
    place(v, centred_at(v, height) + y * factor - view_y, height);
}

bool MapViewNavigation::on_scroll(GdkEventScroll* event) {
    if ((event->state & GDK_CONTROL_MASK) == 0) return false;
    int step = 0;
    switch (event->direction) {
        case GDK_SCROLL_UP:
            step = +1;
            break;
        case GDK_SCROLL_DOWN:
            step = -1;
            break;
        case GDK_SCROLL_SMOOTH:
            // A touchpad sends many small deltas; a wheel notch is a delta of 1.
            pending_scroll += event->delta_y;
            if (pending_scroll <= -1.0) step = +1;
            if (pending_scroll >= 1.0) step = -1;
            if (step != 0) pending_scroll = 0.0;
            break;
        default:
            break;
    }
    if (step != 0) zoom(step, event->x, event->y);
    // Ctrl+wheel never scrolls the view.
    return true;
}

bool MapViewNavigation::on_button_press(GdkEventButton* event) {
    if (event->button != 2 || event->type != GDK_BUTTON_PRESS) return false;
    panning = true;
    pan_root_x = event->x_root;
    pan_root_y = event->y_root;
    pan_value_x = scrolled_window.get_hadjustment()->get_value();
    pan_value_y = scrolled_window.get_vadjustment()->get_value();
    if (auto window = canvas.get_window())
        window->set_cursor(Gdk::Cursor::create(canvas.get_display(), "grabbing"));
    return true;
}

bool MapViewNavigation::on_button_release(GdkEventButton* event) {
    if (event->button != 2 || !panning) return false;
    panning = false;
    if (auto window = canvas.get_window()) window->set_cursor();
    return true;
}

void MapViewNavigation::scroll_towards(double x, double y) {
    const Gtk::Allocation placed = canvas.get_allocation();
    for (auto [adjustment, at] :
         {std::pair{scrolled_window.get_hadjustment(), placed.get_x() + x},
          std::pair{scrolled_window.get_vadjustment(), placed.get_y() + y}}) {
        // `at` in pixels of the scrolled content; the view shows value … value + page.
        const double value = adjustment->get_value(), page = adjustment->get_page_size();
        if (at < value)
            adjustment->set_value(at);
        else if (at > value + page)
            adjustment->set_value(at - page);
    }
}

bool MapViewNavigation::on_motion(GdkEventMotion* event) {
    if (!panning) {
        if ((event->state & GDK_BUTTON1_MASK) && drag_in_progress && drag_in_progress())
            scroll_towards(event->x, event->y);
        return false;
    }
    // Root coordinates: the canvas moves under the pointer while it pans.
    scrolled_window.get_hadjustment()->set_value(pan_value_x - (event->x_root - pan_root_x));
    scrolled_window.get_vadjustment()->set_value(pan_value_y - (event->y_root - pan_root_y));
    return false;  // the hover frame follows the pointer too
}
