/*
 * Plays parts of a sheet in a loop by a timer that advances the current index and requests a
 * redraw. The timer runs only while the widget is mapped and there are at least two frames to
 * alternate.
 */
#include "ui/animated_frame.h"

#include "render/sheet_pictures.h"

AnimatedFrame::AnimatedFrame(int width_, int height_) : width(width_), height(height_) {
    drawing_area.set_size_request(width, height);
    drawing_area.signal_draw().connect(sigc::mem_fun(*this, &AnimatedFrame::on_draw_picture));
    add(drawing_area);
}

AnimatedFrame::~AnimatedFrame() { timer.disconnect(); }

void AnimatedFrame::show_frames(const Cairo::RefPtr<Cairo::ImageSurface>& sheet_,
                                std::vector<Rect> frames_, int interval_ms_) {
    sheet = sheet_;
    frames = std::move(frames_);
    interval_ms = interval_ms_;
    // The old index could lie beyond the end of a shorter new list.
    current = 0;
    restart();
    drawing_area.queue_draw();
}

void AnimatedFrame::restart() {
    // Dropping the old timer first keeps two from running at once.
    timer.disconnect();
    if (get_mapped() && has_picture() && frames.size() > 1 && interval_ms > 0) {
        timer = Glib::signal_timeout().connect(sigc::mem_fun(*this, &AnimatedFrame::on_tick),
                                               interval_ms);
    }
}

bool AnimatedFrame::on_tick() {
    // Wraps at the end: with 4 frames, 3 is followed by 0.
    current = (current + 1) % static_cast<int>(frames.size());
    drawing_area.queue_draw();
    return true;
}

void AnimatedFrame::on_map() {
    // The base class marks the widget as mapped, which restart() checks.
    Gtk::AspectFrame::on_map();
    restart();
}

void AnimatedFrame::on_unmap() {
    timer.disconnect();
    Gtk::AspectFrame::on_unmap();
}

bool AnimatedFrame::on_draw_picture(const Cairo::RefPtr<Cairo::Context>& cr) {
    if (!has_picture()) return true;
    sheet_pictures::draw_part(cr, sheet, frames[current], drawing_area.get_allocated_width(),
                              drawing_area.get_allocated_height());
    return true;
}
