#pragma once

#include <gtkmm.h>

#include <vector>

#include "core/rect.h"

// A framed area of a fixed size showing an animated picture: parts of a sheet (a character's
// walking frames) one after the other in a loop, scaled to fit. The loop runs only while the
// area is on the screen. Empty until frames are shown.
class AnimatedFrame : public Gtk::AspectFrame {
  public:
    // The size of the picture area, in pixels.
    AnimatedFrame(int width, int height);
    ~AnimatedFrame() override;

    int get_image_width() const { return width; }
    int get_image_height() const { return height; }

    // Shows the parts `frames` (pixels) of `sheet` in turn, each for `interval_ms`; a null sheet
    // or no frames show nothing.
    void show_frames(const Cairo::RefPtr<Cairo::ImageSurface>& sheet, std::vector<Rect> frames,
                     int interval_ms);
    void clear() { show_frames({}, {}, 0); }
    bool has_picture() const { return sheet && !frames.empty(); }
    // The frame shown now (an index into the frames), and whether the loop runs.
    int get_current_frame() const { return current; }
    bool is_animating() const { return timer.connected(); }
    Gtk::DrawingArea& get_drawing_area() { return drawing_area; }

  protected:
    void on_map() override;
    void on_unmap() override;

  private:
    bool on_draw_picture(const Cairo::RefPtr<Cairo::Context>& cr);
    void restart();
    bool on_tick();

    int width;
    int height;
    Gtk::DrawingArea drawing_area;
    Cairo::RefPtr<Cairo::ImageSurface> sheet;
    std::vector<Rect> frames;
    int interval_ms = 0;
    int current = 0;
    sigc::connection timer;
};
