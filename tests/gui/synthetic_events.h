#pragma once

// Input events made by a test and handed to the toolkit as if they came from the X server, so
// that they take the same way through the window (accelerators, focus, grabs) as real ones.

#include <gtkmm.h>

namespace synthetic {

inline GdkEvent* make(GdkEventType type, Gtk::Widget& widget, bool keyboard) {
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    event->any.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    gdk_event_set_device(event,
                         keyboard ? gdk_seat_get_keyboard(seat) : gdk_seat_get_pointer(seat));
    return event;
}

namespace detail {
// Whether the event being handled is one of this file's.
inline bool dispatching = false;
}  // namespace detail

inline void dispatch(GdkEvent* event) {
    detail::dispatching = true;
    gtk_main_do_event(event);
    detail::dispatching = false;
    gdk_event_free(event);
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// While the returned connection is kept, pointer motions and crossings reach `widget` only from
// the events of this file. The X server's own would otherwise come in between: its pointer rests
// somewhere over the window, and the windows of other test programs sharing the display open
// over this one and take the pointer away from it.
inline sigc::connection only_synthetic_pointer(Gtk::Widget& widget) {
    return widget.signal_event().connect(
        [](GdkEvent* event) {
            switch (event->type) {
                case GDK_MOTION_NOTIFY:
                case GDK_ENTER_NOTIFY:
                case GDK_LEAVE_NOTIFY:
                    return !detail::dispatching;
                default:
                    return false;
            }
        },
        false);
}

// While the returned connection is kept, the toplevel `window` gains and loses the keyboard only
// through the events of this file. Without a window manager the X server gives the keyboard to
// whichever window another program on the same display raises, and the window stops being the
// active one, where the toolkit moves the focus with the keys.
inline sigc::connection only_synthetic_focus(Gtk::Window& window) {
    return window.signal_event().connect(
        [](GdkEvent* event) { return event->type == GDK_FOCUS_CHANGE && !detail::dispatching; },
        false);
}

// A press and release of `keyval` with the modifiers `state`, sent to the toplevel window of
// `widget` (realised); the window hands it to its focus widget.
inline void key(Gtk::Widget& widget, guint keyval, guint state = 0) {
    Gtk::Widget& toplevel = *widget.get_toplevel();
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = make(type, toplevel, true);
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = state;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        // Accelerators are looked up by the key's hardware code.
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                              keyval, &keys, &count) &&
            count > 0) {
            event->key.hardware_keycode = keys[0].keycode;
            event->key.group = keys[0].group;
        }
        g_free(keys);
        dispatch(event);
    }
}

// A wheel step over `widget` at its pixel (x, y).
inline void scroll(Gtk::Widget& widget, double x, double y, GdkScrollDirection direction,
                   guint state = 0) {
    GdkEvent* event = make(GDK_SCROLL, widget, false);
    event->scroll.time = GDK_CURRENT_TIME;
    event->scroll.x = x;
    event->scroll.y = y;
    event->scroll.direction = direction;
    event->scroll.state = state;
    dispatch(event);
}

// A button press or release over `widget` at its pixel (x, y); the root position is made up
// from the widget's place on the screen.
inline void button(Gtk::Widget& widget, GdkEventType type, guint number, double x, double y) {
    GdkEvent* event = make(type, widget, false);
    int origin_x = 0, origin_y = 0;
    widget.get_window()->get_origin(origin_x, origin_y);
    event->button.time = GDK_CURRENT_TIME;
    event->button.x = x;
    event->button.y = y;
    event->button.x_root = origin_x + x;
    event->button.y_root = origin_y + y;
    event->button.button = number;
    dispatch(event);
}

// The pointer moved to screen position (root_x, root_y) over `widget`.
inline void motion(Gtk::Widget& widget, double root_x, double root_y, guint state) {
    GdkEvent* event = make(GDK_MOTION_NOTIFY, widget, false);
    int origin_x = 0, origin_y = 0;
    widget.get_window()->get_origin(origin_x, origin_y);
    event->motion.time = GDK_CURRENT_TIME;
    event->motion.x = root_x - origin_x;
    event->motion.y = root_y - origin_y;
    event->motion.x_root = root_x;
    event->motion.y_root = root_y;
    event->motion.state = state;
    dispatch(event);
}

}  // namespace synthetic
