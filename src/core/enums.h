#pragma once

// The editor's shared enumerations. Their integer values are stored in project files; the fixed
// underlying type makes any int a valid value to test, so a bad value read from a file can be
// refused instead of being undefined.

enum LayerType : int { LAYER_TYPE_LOWER = 0, LAYER_TYPE_UPPER = 1, LAYER_TYPE_EVENT = 2 };

// The canvas shows a 16-pixel tile at 32, 16, 8 and 4 pixels.
enum Scale : int { SCALE_1_1 = 0, SCALE_1_2 = 1, SCALE_1_4 = 2, SCALE_1_8 = 3 };

enum DrawingTool : int {
    DRAWING_TOOL_SELECT = 0,
    DRAWING_TOOL_ZOOM = 1,
    DRAWING_TOOL_PEN = 2,
    DRAWING_TOOL_ERASER = 3,
    DRAWING_TOOL_RECTANGLE = 4,
    DRAWING_TOOL_CIRCLE = 5,
    DRAWING_TOOL_FILL = 6
};

enum Direction : int {
    DIRECTION_NONE = 0,
    DIRECTION_UP = 1,
    DIRECTION_DOWN = 2,
    DIRECTION_LEFT = 3,
    DIRECTION_RIGHT = 4
};

// Each returns the member's integer; a value outside the enumeration ends the process.
int layer_type_to_int(LayerType layer);
int scale_to_int(Scale scale);
int drawing_tool_to_int(DrawingTool tool);

// Nicks ("lower", "1-2", "pen", "left"); nullptr for a value outside the enumeration.
const char* layer_type_nick(LayerType layer);
const char* scale_nick(Scale scale);
const char* drawing_tool_nick(DrawingTool tool);
const char* direction_nick(Direction direction);

// Cairo scale factor of a zoom level: 2.0, 1.0, 0.5, 0.25.
double scale_factor(Scale scale);
