#pragma once

#include <gtkmm.h>

#include <vector>

#include "core/rect.h"

// Shows a sheet of pictures (the 16 faces of a face sheet, the 8 characters of a character
// sheet) at twice its size and lets the user pick one: a click selects the picture under the
// pointer, a double click or OK takes it. With the keyboard: the sheet has the focus, the arrows
// move the pick, Enter takes it; its accessible description says which is picked.
class SheetPickerDialog : public Gtk::Dialog {
  public:
    static constexpr int SCALE = 2;

    // `cells` are the pictures' places on `sheet`, in pixels, in their numbering order;
    // `selected` is the one picked first.
    SheetPickerDialog(Gtk::Window* parent, const Glib::ustring& title,
                      const Cairo::RefPtr<Cairo::ImageSurface>& sheet, std::vector<Rect> cells,
                      int selected);

    int get_selected() const { return selected; }
    // Picks the picture under the point (x, y) of the drawing area; false when none is there.
    bool pick_at(double x, double y);
    Gtk::DrawingArea& get_drawing_area() { return drawing_area; }

  private:
    bool on_sheet_draw(const Cairo::RefPtr<Cairo::Context>& cr);
    bool on_sheet_press(GdkEventButton* event);
    bool on_sheet_key(GdkEventKey* event);
    void select(int index);

    Cairo::RefPtr<Cairo::ImageSurface> sheet;
    std::vector<Rect> cells;
    int selected;
    Gtk::DrawingArea drawing_area;
};
