#pragma once

#include <gtkmm.h>

// A framed area of a fixed size that keeps the place of an animated picture (a map sprite or a
// battle animation) in the database form. The form holds no data yet, so the area stays empty.
class AnimatedFrame : public Gtk::AspectFrame {
  public:
    // The size of the picture area, in pixels.
    AnimatedFrame(int width, int height);

    int get_image_width() const { return width; }
    int get_image_height() const { return height; }

  private:
    int width;
    int height;
    Gtk::DrawingArea drawing_area;
};
