#pragma once

#include <gtkmm.h>

#include "core/parameter_curve.h"
#include "ui/group_frame.h"
#include "ui/run_dialog.h"

// The editing page of one parameter curve of an actor (maximum hit points by level, for
// example): the curve drawn over the levels in its colour, the level and value spin buttons
// (the value at that level), the ready-made growths "Great", "Good", "Normal" and "Low", and
// "Create ..." for a curve between two chosen ends. Clicking or dragging on the curve sets the
// values under the pointer.
class CurveFrame : public Gtk::Frame {
  public:
    // Where the curve is drawn within the drawing area, in pixels from its edges.
    static constexpr int MARGIN = 6;

    // `color` is the colour the curve is drawn in.
    explicit CurveFrame(const Gdk::RGBA& color);

    const Gdk::RGBA& get_color() const { return color; }

    // Shows `curve` and edits it from now on; nullptr shows nothing. The curve must outlive its
    // time on the page.
    void set_curve(ParameterCurve* curve);
    // How "Create ..." runs its dialog.
    void set_run_dialog(RunDialog run_) { run = std::move(run_); }

    // The level shown in the spin buttons.
    int get_level() const { return level_spin.get_value_as_int(); }
    void set_level(int level) { level_spin.set_value(level); }
    // Sets the curve's value at the drawing area's point (x, y): the level under x, the value at
    // y. Returns the level.
    int set_at(double x, double y);
    // The point of the drawing area where the curve shows `level` at `value`.
    Gdk::Point point_of(int level, int value) const;

    void apply_preset(ParameterCurve::Preset preset);
    // Asks for the values at levels 1 and 99 and a shape, and fills the curve with them.
    void create_curve();

    Gtk::DrawingArea& get_drawing_area() { return drawing_area; }
    Gtk::Button& get_preset_button(ParameterCurve::Preset preset);

  private:
    void build_layout();
    void show_value();
    void changed();
    bool on_curve_draw(const Cairo::RefPtr<Cairo::Context>& cr);
    bool on_curve_press(GdkEventButton* event);
    bool on_curve_motion(GdkEventMotion* event);
    // Sets the levels from the last pointer level up to that under (x, y), so that a fast drag
    // leaves no gaps.
    void drag_to(double x, double y);

    Gdk::RGBA color;
    ParameterCurve* curve = nullptr;
    RunDialog run = run_dialog_modally;
    bool showing = false;
    int drag_level = 0;  // the level the last pointer event set; 0 while not dragging
    GroupFrame curve_group;
    GroupFrame level_group;
    GroupFrame value_group;
    GroupFrame easy_choice_group;
    Gtk::SpinButton level_spin;
    Gtk::SpinButton value_spin;
    Gtk::Button create_button{"Create ..."};
    Gtk::Button great_button{"Great"};
    Gtk::Button good_button{"Good"};
    Gtk::Button normal_button{"Normal"};
    Gtk::Button low_button{"Low"};
    Gtk::DrawingArea drawing_area;
};
