/*
 * Keeps a tileset reference and the zoom, and switches drawing through one connection whose state
 * is the record of being enabled.
 */
#include "ui/tiled_drawing_area.h"

#include "render/tileset.h"

TiledDrawingArea::TiledDrawingArea() = default;

TiledDrawingArea::~TiledDrawingArea() { draw_connection_.disconnect(); }

void TiledDrawingArea::set_current_scale(Scale scale) { current_scale_ = scale; }

void TiledDrawingArea::set_tileset(std::shared_ptr<Tileset> tileset) {
    tileset_ = std::move(tileset);
}

void TiledDrawingArea::clear() { clear_tileset(); }

void TiledDrawingArea::enable_draw() {
    if (draw_connection_.connected()) return;
    // `false` connects it ahead of the widget's default handler, so a true from draw_area ends the
    // emission.
    draw_connection_ =
        signal_draw().connect(sigc::mem_fun(*this, &TiledDrawingArea::draw_area), false);
    queue_draw();
}

void TiledDrawingArea::disable_draw() {
    if (!draw_connection_.connected()) return;
    draw_connection_.disconnect();
    queue_draw();
}
