/*
 * Keeps one tile id in step with three views of it: the button's picture, its texts and the frame
 * drawn on the popover's sheet. Clicks and arrow keys are turned into sheet positions, checked
 * against the sheet's size and passed to set_tile_id(), which refreshes the views and then emits
 * the signal. Picking takes effect at once, so closing the popover neither confirms nor undoes
 * anything.
 */
#include "ui/tile_chooser.h"

#include <gdkmm/general.h>

#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "ui/arrow_keys.h"

namespace {

// A tile at twice its pixels, for the button.
Glib::RefPtr<Gdk::Pixbuf> tile_picture(const Tileset& tileset, int tile_id, LayerType layer) {
    auto tile = tileset.get_tile(tile_id, layer);
    auto big = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 32, 32);
    auto cr = Cairo::Context::create(big);
    // Scaling by 2 makes a 16-pixel tile fill the 32-pixel surface.
    cr->scale(2, 2);
    set_fast_source(cr, tile, 0, 0);
    cr->paint();
    return Gdk::Pixbuf::create(Cairo::RefPtr<Cairo::Surface>(big), 0, 0, 32, 32);
}

}  // namespace

TileChooser::TileChooser(std::shared_ptr<Tileset> tileset, LayerType layer, int tile_id)
    : tileset_(std::move(tileset)),
      layer_(layer),
      tile_id_(tile_id),
      popover_(Gtk::make_managed<Gtk::Popover>()) {
    set_image(image_);
    // Without this the desktop's setting for button images could hide the tile.
    set_always_show_image(true);
    const int rows = Tileset::get_sheet_rows(layer_);
    sheet_.set_size_request(Tileset::SHEET_COLUMNS * CELL, rows * CELL);
    sheet_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK);
    sheet_.set_can_focus(true);
    sheet_.get_accessible()->set_name("Tiles");
    sheet_.signal_draw().connect(sigc::mem_fun(*this, &TileChooser::draw_sheet));
    sheet_.signal_button_press_event().connect(sigc::mem_fun(*this, &TileChooser::on_sheet_press));
    sheet_.signal_key_press_event().connect(sigc::mem_fun(*this, &TileChooser::on_sheet_key),
                                            false);
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // Up to 16 rows show in full; a sheet of 30 rows needs 480 pixels, so it asks for 256 and
    // scrolls.
    scroller_.set_min_content_height(std::min(rows * CELL, 256));
    scroller_.add(sheet_);
    scroller_.show_all();
    popover_->add(scroller_);
    set_popover(*popover_);
    // Shows the first tile without set_tile_id(), so construction emits no change.
    show_tile();
}

// An id that is not valid for the layer is ignored without a signal. Choosing the current tile
// again does emit.
void TileChooser::set_tile_id(int tile_id) {
    if (!Tileset::is_valid_tile_id(tile_id, layer_)) return;
    tile_id_ = tile_id;
    show_tile();
    sheet_.queue_draw();
    changed_.emit();
}

void TileChooser::show_tile() {
    image_.set(tile_picture(*tileset_, tile_id_, layer_));
    const std::string name = "Tile " + std::to_string(tile_id_);
    set_tooltip_text(name);
    get_accessible()->set_description(name);
    sheet_.get_accessible()->set_description(name);
}

bool TileChooser::on_sheet_key(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
        event->keyval == GDK_KEY_space) {
        popover_->popdown();
        return true;
    }
    const Point step = arrow_step(event->keyval);
    if (step.x == 0 && step.y == 0) return false;
    const Point at = Tileset::get_tile_position(tile_id_);
    const int x = at.x + step.x, y = at.y + step.y;
    // At an edge the pick stays, yet the key still counts as handled, so the focus does not leave
    // the sheet.
    if (x >= 0 && x < Tileset::SHEET_COLUMNS && y >= 0 && y < Tileset::get_sheet_rows(layer_)) {
        set_tile_id(Tileset::get_tile_id(x, y));
        auto vertical = scroller_.get_vadjustment();
        // Scrolls no further than needed to show the row. Row 20 spans 320 to 336, so a 256-pixel
        // view at 0 moves to 80.
        vertical->clamp_page(y * CELL, (y + 1) * CELL);
    }
    return true;
}

bool TileChooser::draw_sheet(const Cairo::RefPtr<Cairo::Context>& ctx) {
    ctx->set_source_rgb(0, 0, 0);
    ctx->paint();
    // If there is no sheet for the layer, the background stays black and the frame is still drawn.
    if (auto sheet = tileset_->get_layer_tiles(layer_)) {
        set_fast_source(ctx, sheet, 0, 0);
        ctx->paint();
    }
    const Point at = Tileset::get_tile_position(tile_id_);
    draw_selector(ctx, Rect{at.x, at.y, 1, 1}, CELL);
    return true;
}

bool TileChooser::on_sheet_press(GdkEventButton* event) {
    if (event->button != 1) return false;
    // A press at (37, 20) gives column 2, row 1. A press outside the sheet is swallowed and leaves
    // the popover open.
    const int x = int(event->x) / CELL, y = int(event->y) / CELL;
    if (x < 0 || x >= Tileset::SHEET_COLUMNS || y < 0 || y >= Tileset::get_sheet_rows(layer_))
        return true;
    set_tile_id(Tileset::get_tile_id(x, y));
    popover_->popdown();
    return true;
}
