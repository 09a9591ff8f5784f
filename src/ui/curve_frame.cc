#include "ui/curve_frame.h"

namespace {

Glib::RefPtr<Gtk::Adjustment> make_adjustment(double upper) {
    return Gtk::Adjustment::create(1.0, 1.0, upper, 1.0, 1.0, 1.0);
}

}  // namespace

CurveFrame::CurveFrame(const Gdk::RGBA& color_)
    : color(color_),
      curve_group("Curve", Gtk::ORIENTATION_VERTICAL),
      level_group("Level", Gtk::ORIENTATION_VERTICAL),
      value_group("Value", Gtk::ORIENTATION_VERTICAL),
      easy_choice_group("Easy choice", Gtk::ORIENTATION_VERTICAL),
      level_spin(make_adjustment(100.0)),
      value_spin(make_adjustment(1000.0)) {
    level_group.add_widget(level_spin, false, true, 0);
    value_group.add_widget(value_spin, false, true, 0);
    // The groups are not placed on the page until curves can be edited: the database holds
    // no actor data yet, and an empty page says so more honestly than fields that do nothing.
}
