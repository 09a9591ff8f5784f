#pragma once

#include <gtkmm.h>

#include "core/rect.h"

// A framed area of a fixed size showing a still picture: a part of a sheet (an actor's face),
// scaled to fit. Empty until a picture is shown.
class ImageFrame : public Gtk::AspectFrame {
  public:
    // The size of the picture area, in pixels.
    ImageFrame(int width, int height);

    int get_image_width() const { return width; }
    int get_image_height() const { return height; }

    // Shows the part `source` (pixels) of `sheet`; a null sheet shows nothing.
    void show_picture(const Cairo::RefPtr<Cairo::ImageSurface>& sheet, const Rect& source);
    void clear() { show_picture({}, {}); }
    bool has_picture() const { return static_cast<bool>(sheet); }
    Gtk::DrawingArea& get_drawing_area() { return drawing_area; }

  private:
    bool on_draw_picture(const Cairo::RefPtr<Cairo::Context>& cr);

    int width;
    int height;
    Gtk::DrawingArea drawing_area;
    Cairo::RefPtr<Cairo::ImageSurface> sheet;
    Rect source;
};
