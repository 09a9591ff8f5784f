/*
 * Shows a tile sheet and keeps a rectangular selection on it, set by mouse drag or arrow keys. The
 * selection is an anchor cell with a signed extent: a negative width or height means the block
 * runs left or up from the anchor, and the anchor cell is counted in. Mouse and keyboard handlers
 * compute the far corner, clamp it to the sheet and hand the result to set_tile_selector(), which
 * redraws and updates the accessible text. They are connected by enable_tile_selection() and work
 * on whatever sheet load_tiles() last stored.
 */
#include "ui/tile_palette_drawing_area.h"

#include <algorithm>
#include <cmath>

#include "core/cell_description.h"
#include "render/canvas_composer.h"
#include "render/tileset.h"
#include "ui/arrow_keys.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

namespace {

constexpr int kEmptyPaletteWidth = Tileset::SHEET_COLUMNS * PALETTE_TILE_SIZE;

// The sheet cell under a palette pixel position.
int cell_at(double pixel) { return static_cast<int>(std::floor(pixel / PALETTE_TILE_SIZE)); }

// `selection` (anchor and signed extent) cut to a sheet of `columns` × `rows` cells, keeping
// the anchor where it still lies on the sheet; (0, 0, 0, 0) when nothing of it is left.
Rect fit_to_sheet(const Rect& selection, int columns, int rows) {
    // An all-zero rectangle means no selection and must not be turned into a cell.
    if (selection == Rect{}) return selection;
    Rect block = selection;
    block.normalize();
    const Rect kept = block.intersect(Rect{0, 0, columns, rows});
    if (kept.width == 0) return Rect{};
    const int left = kept.x, top = kept.y;
    const int right = kept.x + kept.width - 1, bottom = kept.y + kept.height - 1;
    // If the kept columns are 5 to 6 and the anchor was at 8 with a negative width, the anchor
    // moves to 6 and the far corner is 5. The result has x 6 and width -2, so the direction
    // survives the cut.
    int ax = std::clamp(selection.x, left, right);
    int ay = std::clamp(selection.y, top, bottom);
    int cx = selection.width < 0 ? left : right;
    int cy = selection.height < 0 ? top : bottom;
    int w = std::abs(cx - ax) + 1;
    int h = std::abs(cy - ay) + 1;
    return Rect{ax, ay, cx < ax ? -w : w, cy < ay ? -h : h};
}

}  // namespace

TilePaletteDrawingArea::TilePaletteDrawingArea() {
    // Motion is asked for with button 1 held, which is all a drag needs.
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON1_MOTION_MASK);
    set_size_request(kEmptyPaletteWidth, -1);
    get_accessible()->set_name("Tile palette");
    get_accessible()->set_description(describe_selection());
}

void TilePaletteDrawingArea::load_tiles(LayerType layer) {
    // Without a tileset or a sheet for the layer, the sheet shown before stays.
    if (!get_tileset()) return;
    auto sheet = get_tileset()->get_layer_tiles(layer);
    if (!sheet) return;
    tiles_ = sheet;
    // A new sheet may be smaller than the last, so the selection is cut to it before the redraw.
    tile_selector_ = fit_to_sheet(tile_selector_, sheet_columns(), sheet_rows());
    set_size_request(tiles_->get_width() * 2, tiles_->get_height() * 2);
    queue_draw();
}

void TilePaletteDrawingArea::enable_tile_selection() {
    // The checks make repeated calls harmless; a second key handler could otherwise move the
    // selection twice for one key.
    if (!press_connection_.connected())
        press_connection_ = signal_button_press_event().connect(
            sigc::mem_fun(*this, &TilePaletteDrawingArea::on_selection_press), false);
    if (!motion_connection_.connected())
        motion_connection_ = signal_motion_notify_event().connect(
            sigc::mem_fun(*this, &TilePaletteDrawingArea::on_selection_motion), false);
    if (!key_connection_.connected())
        key_connection_ = signal_key_press_event().connect(
            sigc::mem_fun(*this, &TilePaletteDrawingArea::on_key), false);
}

void TilePaletteDrawingArea::disable_tile_selection() {
    press_connection_.disconnect();
    motion_connection_.disconnect();
    key_connection_.disconnect();
    // Ends a drag in progress, so that motion after enabling again does not continue it.
    dragging_ = false;
    clear_selector();
}

void TilePaletteDrawingArea::set_tile_selector(const Rect& selector) {
    if (selector == tile_selector_) return;
    // Both the old and the new place need a redraw, one to erase the frame and one to draw it. The
    // early return spares this while a drag stays within one cell.
    queue_selector_redraw(*this, tile_selector_, PALETTE_TILE_SIZE);
    tile_selector_ = selector;
    queue_selector_redraw(*this, tile_selector_, PALETTE_TILE_SIZE);
    get_accessible()->set_description(describe_selection());
}

std::string TilePaletteDrawingArea::describe_selection() const {
    // Works on a copy, since the stored selection must keep its signs to remember the anchor.
    Rect block = tile_selector_;
    block.normalize();
    return cell_description::of_tiles(block, Tileset::SHEET_COLUMNS);
}

bool TilePaletteDrawingArea::on_key(GdkEventKey* event) {
    const Point step = arrow_step(event->keyval);
    const int dx = step.x, dy = step.y;
    if (dx == 0 && dy == 0) return false;
    // The mask drops Caps Lock and Num Lock, which would otherwise count as modifiers. Arrows with
    // Ctrl or Alt are left to other handlers.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if ((modifiers & ~GDK_SHIFT_MASK) != 0 || sheet_columns() == 0) return false;
    // With nothing selected, the first arrow picks the top left cell, whichever way it points.
    if (tile_selector_ == Rect{}) {
        set_tile_selector(Rect{0, 0, 1, 1});
        scroll_to_cell(0, 0);
        return true;
    }
    const int last_x = sheet_columns() - 1, last_y = sheet_rows() - 1;
    if (modifiers & GDK_SHIFT_MASK) {
        // The corner opposite the anchor moves; the anchor stays.
        const int ax = tile_selector_.x, ay = tile_selector_.y;
        // The far corner is the anchor plus the extent, less one step towards the anchor. With the
        // anchor at 5, width 3 puts it at 7 and width -3 at 3. From width 1, Shift+Left moves it
        // to 4, giving width -2.
        const int cx = std::clamp(
            ax + tile_selector_.width + (tile_selector_.width < 0 ? 1 : -1) + dx, 0, last_x);
        const int cy = std::clamp(
            ay + tile_selector_.height + (tile_selector_.height < 0 ? 1 : -1) + dy, 0, last_y);
        const int w = std::abs(cx - ax) + 1, h = std::abs(cy - ay) + 1;
        set_tile_selector(Rect{ax, ay, cx < ax ? -w : w, cy < ay ? -h : h});
        scroll_to_cell(cx, cy);
    } else {
        // A plain arrow steps from the anchor, not from the far corner, and shrinks a larger block
        // to one cell.
        const int x = std::clamp(tile_selector_.x + dx, 0, last_x);
        const int y = std::clamp(tile_selector_.y + dy, 0, last_y);
        set_tile_selector(Rect{x, y, 1, 1});
        scroll_to_cell(x, y);
    }
    return true;
}

// Scrolls just far enough to show the cell, and does nothing when the palette is not inside a
// scrolled window.
void TilePaletteDrawingArea::scroll_to_cell(int x, int y) {
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    if (!scroller) return;
    scroller->get_vadjustment()->clamp_page(y * PALETTE_TILE_SIZE, (y + 1) * PALETTE_TILE_SIZE);
    scroller->get_hadjustment()->clamp_page(x * PALETTE_TILE_SIZE, (x + 1) * PALETTE_TILE_SIZE);
}

void TilePaletteDrawingArea::clear() {
    TiledDrawingArea::clear();
    // Keeps asking for the width of a full sheet, so the empty palette does not collapse; -1 sets
    // no height.
    set_size_request(kEmptyPaletteWidth, -1);
    queue_draw();
}

// Zero when no sheet is loaded; the handlers test for this before they clamp, as the upper bound
// would be -1.
int TilePaletteDrawingArea::sheet_columns() const {
    return tiles_ ? tiles_->get_width() / Tileset::TILE_SIZE : 0;
}

int TilePaletteDrawingArea::sheet_rows() const {
    return tiles_ ? tiles_->get_height() / Tileset::TILE_SIZE : 0;
}

bool TilePaletteDrawingArea::on_selection_press(GdkEventButton* event) {
    // A double click also sends a GDK_2BUTTON_PRESS event, which is passed over here. dragging_ is
    // decided anew at each accepted press.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
    int cx = cell_at(event->x);
    int cy = cell_at(event->y);
    // The palette can be wider than its sheet; a click beside the sheet picks nothing.
    dragging_ = cx >= 0 && cy >= 0 && cx < sheet_columns() && cy < sheet_rows();
    if (!dragging_) return false;
    set_tile_selector(Rect{cx, cy, 1, 1});
    return true;
}

bool TilePaletteDrawingArea::on_selection_motion(GdkEventMotion* event) {
    // A drag needs an anchor to grow from, so it pauses if the selection has been emptied
    // meanwhile.
    if (!dragging_ || tile_selector_ == Rect{} || sheet_columns() == 0) return false;
    int ax = tile_selector_.x;
    int ay = tile_selector_.y;
    // With the button held the pointer may leave the palette; the block stays on the sheet.
    int cx = std::clamp(cell_at(event->x), 0, sheet_columns() - 1);
    int cy = std::clamp(cell_at(event->y), 0, sheet_rows() - 1);
    // The anchor cell counts too: from anchor 4 to pointer cell 1 the distance is 3 and the width
    // 4, stored as -4.
    int w = std::abs(cx - ax) + 1;
    int h = std::abs(cy - ay) + 1;
    set_tile_selector(Rect{ax, ay, cx < ax ? -w : w, cy < ay ? -h : h});
    return true;
}

bool TilePaletteDrawingArea::draw_area(const Cairo::RefPtr<Cairo::Context>& ctx) {
    return draw_palette(ctx, tiles_, tile_selector_);
}
