/*
 * Keeps a sheet and a source rectangle, and draws that part whenever the drawing area asks to be
 * redrawn.
 */
#include "ui/image_frame.h"

#include "render/sheet_pictures.h"

ImageFrame::ImageFrame(int width_, int height_) : width(width_), height(height_) {
    drawing_area.set_size_request(width, height);
    drawing_area.signal_draw().connect(sigc::mem_fun(*this, &ImageFrame::on_draw_picture));
    add(drawing_area);
}

void ImageFrame::show_picture(const Cairo::RefPtr<Cairo::ImageSurface>& sheet_,
                              const Rect& source_) {
    sheet = sheet_;
    source = source_;
    drawing_area.queue_draw();
}

bool ImageFrame::on_draw_picture(const Cairo::RefPtr<Cairo::Context>& cr) {
    // Uses the size the area really got, as the size set in the constructor is only a minimum.
    sheet_pictures::draw_part(cr, sheet, source, drawing_area.get_allocated_width(),
                              drawing_area.get_allocated_height());
    return true;
}
