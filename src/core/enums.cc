/*
 * Turns the editor's enumerations into integers, short names and a zoom factor, with two ways of
 * meeting a value outside the enumeration. The _to_int functions end the process through g_error,
 * while the _nick functions check the range and return nullptr. scale_factor goes through
 * scale_to_int and so takes the strict way.
 */
#include "core/enums.h"

#include <glib.h>

int layer_type_to_int(LayerType layer) {
    switch (layer) {
        case LAYER_TYPE_LOWER:
        case LAYER_TYPE_UPPER:
        case LAYER_TYPE_EVENT:
            return static_cast<int>(layer);
    }
    // g_error aborts, so no return value is needed after it. With no default case, the compiler
    // can warn when a new member is missing from the switch.
    g_error("enum:33: Unknown layer: %d", static_cast<int>(layer));
}

int scale_to_int(Scale scale) {
    switch (scale) {
        case SCALE_1_1:
        case SCALE_1_2:
        case SCALE_1_4:
        case SCALE_1_8:
            return static_cast<int>(scale);
    }
    g_error("enum:55: Unknown scale: %d", static_cast<int>(scale));
}

int drawing_tool_to_int(DrawingTool tool) {
    switch (tool) {
        case DRAWING_TOOL_SELECT:
        case DRAWING_TOOL_ZOOM:
        case DRAWING_TOOL_PEN:
        case DRAWING_TOOL_ERASER:
        case DRAWING_TOOL_RECTANGLE:
        case DRAWING_TOOL_CIRCLE:
        case DRAWING_TOOL_FILL:
            return static_cast<int>(tool);
    }
    g_error("enum:86: Unknown drawing tool: %d", static_cast<int>(tool));
}

const char* layer_type_nick(LayerType layer) {
    static const char* const nicks[] = {"lower", "upper", "event"};
    int i = static_cast<int>(layer);
    // The table is indexed by the member's integer, so a new member needs both an entry and a
    // higher bound.
    return i >= 0 && i < 3 ? nicks[i] : nullptr;
}

const char* scale_nick(Scale scale) {
    static const char* const nicks[] = {"1-1", "1-2", "1-4", "1-8"};
    int i = static_cast<int>(scale);
    return i >= 0 && i < 4 ? nicks[i] : nullptr;
}

const char* drawing_tool_nick(DrawingTool tool) {
    static const char* const nicks[] = {"select",    "zoom",   "pen", "eraser",
                                        "rectangle", "circle", "fill"};
    int i = static_cast<int>(tool);
    return i >= 0 && i < 7 ? nicks[i] : nullptr;
}

const char* direction_nick(Direction direction) {
    static const char* const nicks[] = {"none", "up", "down", "left", "right"};
    int i = static_cast<int>(direction);
    return i >= 0 && i < 5 ? nicks[i] : nullptr;
}

double scale_factor(Scale scale) {
    static const double factors[] = {2.0, 1.0, 0.5, 0.25};
    // scale_to_int has already refused bad values, so the index is 0 to 3.
    return factors[scale_to_int(scale)];
}
