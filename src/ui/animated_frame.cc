#include "ui/animated_frame.h"

AnimatedFrame::AnimatedFrame(int width_, int height_) : width(width_), height(height_) {
    drawing_area.set_size_request(width, height);
    add(drawing_area);
}
