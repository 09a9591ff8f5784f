#pragma once

#include <gtkmm.h>

#include "core/parameter_curve.h"

// Asks for a parameter curve's values at levels 1 and 99 and the shape of its climb between
// them ("Create ..." on a curve page).
class CurveCreateDialog : public Gtk::Dialog {
  public:
    // The fields start at `first` and `last`, the shape at the one the presets use.
    CurveCreateDialog(Gtk::Window* parent, int first, int last);

    int get_first() const { return first_spin.get_value_as_int(); }
    int get_last() const { return last_spin.get_value_as_int(); }
    ParameterCurve::Shape get_shape() const;

    void set_values(int first, int last, ParameterCurve::Shape shape);

  private:
    Gtk::SpinButton first_spin;
    Gtk::SpinButton last_spin;
    Gtk::ComboBoxText shape_combo;
};
