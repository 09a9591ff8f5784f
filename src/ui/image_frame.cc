#include "ui/image_frame.h"

ImageFrame::ImageFrame(int width_, int height_) : width(width_), height(height_) {
    drawing_area.set_size_request(width, height);
    add(drawing_area);
}
