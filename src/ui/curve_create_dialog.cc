/*
 * Builds a form of two number fields and a shape list, and hands the choices back through getters
 * without touching a curve. The kShapes table holds it together: a row's position in the list is
 * its index in the table, so get_shape and set_values both depend on the constructor filling the
 * list in table order.
 */
#include "ui/curve_create_dialog.h"

#include "ui/ok_cancel_dialog.h"

namespace {

using Shape = ParameterCurve::Shape;

// The shapes in the order the choice lists them, with their labels.
const std::pair<Shape, const char*> kShapes[] = {
    {Shape::EVEN, "Steady, a little slower at first"},
    {Shape::STRAIGHT, "Straight line"},
    {Shape::EARLY, "Fast early, slow late"},
    {Shape::LATE, "Slow early, fast late"},
};

// A spin button stops at the upper bound less the page size, so MAX_VALUE + 1 with a page size of
// 1 makes MAX_VALUE the highest number that can be chosen.
Glib::RefPtr<Gtk::Adjustment> value_adjustment(int value) {
    return Gtk::Adjustment::create(value, ParameterCurve::MIN_VALUE, ParameterCurve::MAX_VALUE + 1,
                                   1, 10, 1);
}

}  // namespace

CurveCreateDialog::CurveCreateDialog(Gtk::Window* parent, int first, int last)
    : first_spin(value_adjustment(first)), last_spin(value_adjustment(last)) {
    setup_ok_cancel_dialog(*this, "Create Curve", parent);
    set_default_response(Gtk::RESPONSE_OK);
    for (const auto& [shape, label] : kShapes) shape_combo.append(label);
    shape_combo.set_active(0);
    first_spin.get_accessible()->set_name("Level 1");
    last_spin.get_accessible()->set_name("Level 99");
    shape_combo.get_accessible()->set_name("Shape");

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(6);
    grid->set_column_spacing(12);
    grid->set_border_width(8);
    const std::pair<const char*, Gtk::Widget*> rows[] = {{"Value at level 1:", &first_spin},
                                                         {"Value at level 99:", &last_spin},
                                                         {"Shape:", &shape_combo}};
    int row = 0;
    for (const auto& [text, widget] : rows) {
        auto* label = Gtk::make_managed<Gtk::Label>(text);
        label->set_halign(Gtk::ALIGN_START);
        label->set_mnemonic_widget(*widget);
        grid->attach(*label, 0, row);
        grid->attach(*widget, 1, row++);
    }
    // Enter in either number field then gives the default response, OK.
    first_spin.set_activates_default(true);
    last_spin.set_activates_default(true);
    get_content_area()->pack_start(*grid, true, true, 0);
    show_all_children();
}

// The row number is -1 while nothing is selected; that case, like an index past the table, gives
// EVEN.
Shape CurveCreateDialog::get_shape() const {
    const int active = shape_combo.get_active_row_number();
    return active >= 0 && active < int(std::size(kShapes)) ? kShapes[active].first : Shape::EVEN;
}

void CurveCreateDialog::set_values(int first, int last, Shape shape) {
    first_spin.set_value(first);
    last_spin.set_value(last);
    // A shape with no entry in kShapes would leave the selection as it was.
    for (size_t i = 0; i < std::size(kShapes); ++i)
        if (kShapes[i].first == shape) shape_combo.set_active(int(i));
}
