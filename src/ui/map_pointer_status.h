#pragma once

#include <gtkmm.h>

#include <functional>

class MapDrawingArea;

// Shows in a status bar the map cell under the pointer and its tile id on the current layer
// ("x 12, y 7 · tile 19"; on the event layer the cell and the event there, "x 4, y 7 · Door
// (event 3)"); nothing while the pointer is off
// the map or no map is shown. It follows the pointer, the scrolling of the view and every redraw
// of the canvas, so a painting, a zoom, a scroll or a change of layer under a resting pointer
// shows at once.
class MapPointerStatus {
  public:
    // `scrolled_window` shows `canvas`; all must outlive this object.
    MapPointerStatus(MapDrawingArea& canvas, Gtk::ScrolledWindow& scrolled_window,
                     Gtk::Statusbar& statusbar);

    // On the event layer, what stands at map cell (x, y) ("Door (event 3)"; "" for nothing),
    // added to the cell's text.
    void set_event_label(std::function<Glib::ustring(int x, int y)> label) {
        event_label = std::move(label);
    }

    // What is added to the text while it returns something ("6 × 4 cells" while selecting),
    // also when the pointer is off the map.
    void set_extra(std::function<Glib::ustring()> extra) { extra_ = std::move(extra); }

    // The text for canvas pixel (x, y) as the canvas shows the map now; "" off the map.
    Glib::ustring text_at(double x, double y) const;
    // What the status bar shows.
    const Glib::ustring& get_text() const { return shown; }

    // Shows the text anew, after something it depends on changed.
    void refresh();

  private:
    // The pointer is over the canvas at screen pixel (root_x, root_y); lets the event go on to
    // the canvas.
    bool pointer_at(double root_x, double root_y);
    void show(const Glib::ustring& text);

    MapDrawingArea& canvas;
    Gtk::Statusbar& statusbar;
    bool inside = false;
    // Screen pixels: the canvas moves under a resting pointer when the view scrolls, and when a
    // map smaller than the view, which lies in its middle, changes its size.
    double pointer_root_x = 0.0, pointer_root_y = 0.0;
    Glib::RefPtr<Gtk::Adjustment> hadjustment, vadjustment;
    Glib::ustring shown;
    std::function<Glib::ustring(int, int)> event_label;
    std::function<Glib::ustring()> extra_;
};
