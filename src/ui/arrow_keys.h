#pragma once

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include "core/point.h"

// The step of an arrow key (main or keypad) in cells: (-1, 0) for Left and so on; (0, 0) for
// any other key.
inline Point arrow_step(guint keyval) {
    switch (keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return Point{-1, 0};
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return Point{1, 0};
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            return Point{0, -1};
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            return Point{0, 1};
        default:
            return Point{0, 0};
    }
}
