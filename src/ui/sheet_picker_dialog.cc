/*
 * Draws the sheet enlarged on a drawing area and turns clicks and arrow keys into an index into
 * the list of cells. The mouse and keyboard handlers both change the pick through select(), which
 * stores the index, queues a redraw and updates the accessible text together. An index outside the
 * list stands for no pick: the outline is then left out, and the caller can read the index back
 * after the dialog has answered.
 */
#include "ui/sheet_picker_dialog.h"

#include <algorithm>
#include <string>

#include "ui/arrow_keys.h"
#include "ui/ok_cancel_dialog.h"

SheetPickerDialog::SheetPickerDialog(Gtk::Window* parent, const Glib::ustring& title,
                                     const Cairo::RefPtr<Cairo::ImageSurface>& sheet_,
                                     std::vector<Rect> cells_, int selected_)
    : sheet(sheet_), cells(std::move(cells_)), selected(selected_) {
    setup_ok_cancel_dialog(*this, title, parent);
    set_default_response(Gtk::RESPONSE_OK);
    drawing_area.set_size_request(sheet->get_width() * SCALE, sheet->get_height() * SCALE);
    drawing_area.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK);
    drawing_area.set_can_focus(true);
    drawing_area.get_accessible()->set_name("Sheet");
    drawing_area.signal_draw().connect(sigc::mem_fun(*this, &SheetPickerDialog::on_sheet_draw));
    drawing_area.signal_button_press_event().connect(
        sigc::mem_fun(*this, &SheetPickerDialog::on_sheet_press));
    // Connected ahead of the default handler: a handled arrow stops here, so the window does not
    // also use it to move the focus.
    drawing_area.signal_key_press_event().connect(
        sigc::mem_fun(*this, &SheetPickerDialog::on_sheet_key), false);
    get_content_area()->pack_start(drawing_area, false, false, 6);
    show_all_children();
    // Goes through select() although the member is already set, because the accessible description
    // is written there.
    select(selected);
    drawing_area.grab_focus();
}

void SheetPickerDialog::select(int index) {
    selected = index;
    drawing_area.queue_draw();
    const int count = static_cast<int>(cells.size());
    drawing_area.get_accessible()->set_description(index >= 0 && index < count
                                                       ? "Picture " + std::to_string(index + 1) +
                                                             " of " + std::to_string(count)
                                                       : std::string("No picture picked"));
}

bool SheetPickerDialog::on_sheet_key(GdkEventKey* event) {
    const Point step = arrow_step(event->keyval);
    const int count = static_cast<int>(cells.size());
    // Returning early for an empty list also keeps the clamp below valid, as its upper bound would
    // be -1.
    if ((step.x == 0 && step.y == 0) || count == 0) return false;
    // The pictures lie in rows of as many as the first row holds, in their numbering order.
    int columns = 1;
    while (columns < count && cells[columns].y == cells[0].y) ++columns;
    const int now = std::clamp(selected, 0, count - 1);
    const int next = now + step.x + step.y * columns;
    // With 8 cells in rows of 4, Right from index 3 gives 4, which is in row 1 instead of row 0,
    // so the pick stays. Down from 3 gives 7 and is taken.
    const bool same_row = next / columns == now / columns;
    if (next >= 0 && next < count && (step.x == 0 || same_row))
        select(next);
    else if (selected < 0)
        select(now);
    return true;
}

bool SheetPickerDialog::pick_at(double x, double y) {
    const Point point{int(x / SCALE), int(y / SCALE)};
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].contains(point)) continue;
        select(static_cast<int>(i));
        return true;
    }
    return false;
}

bool SheetPickerDialog::on_sheet_press(GdkEventButton* event) {
    // A press beside the cells keeps the old pick, and a double click there does not close the
    // dialog.
    if (event->button != 1 || !pick_at(event->x, event->y)) return false;
    if (event->type == GDK_2BUTTON_PRESS) response(Gtk::RESPONSE_OK);
    return true;
}

bool SheetPickerDialog::on_sheet_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(0.5, 0.5, 0.5);
    cr->paint();
    cr->save();
    cr->scale(SCALE, SCALE);
    cr->set_source(sheet, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after set_source() and before
    // paint().
    cairo_pattern_set_filter(cr->get_source()->cobj(), CAIRO_FILTER_NEAREST);
    cr->paint();
    cr->restore();
    if (selected >= 0 && selected < static_cast<int>(cells.size())) {
        const Rect& cell = cells[selected];
        cr->set_line_width(3);
        cr->set_source_rgb(1, 1, 1);
        // The inset of 1.5 is half the line width, so the 3-pixel line lies wholly inside the
        // cell. The path is kept for a thin black line along its middle, which shows on light and
        // dark pictures alike.
        cr->rectangle(cell.x * SCALE + 1.5, cell.y * SCALE + 1.5, cell.width * SCALE - 3,
                      cell.height * SCALE - 3);
        cr->stroke_preserve();
        cr->set_line_width(1);
        cr->set_source_rgb(0, 0, 0);
        cr->stroke();
    }
    return true;
}
