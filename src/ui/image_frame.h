#pragma once

#include <gtkmm.h>

// A framed area of a fixed size that keeps the place of a still picture (an actor's face) in the
// database form. The form holds no data yet, so the area stays empty.
class ImageFrame : public Gtk::AspectFrame {
  public:
    // The size of the picture area, in pixels.
    ImageFrame(int width, int height);

    int get_image_width() const { return width; }
    int get_image_height() const { return height; }

  private:
    int width;
    int height;
    Gtk::DrawingArea drawing_area;
};
