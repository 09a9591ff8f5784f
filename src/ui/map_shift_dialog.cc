/*
 * Collects a direction and an amount from four arrow toggles and a spin button. Each toggle calls
 * updateDirection, which sets all four again, and each change of the number goes through
 * on_amount_changed, so both choices are stored as the user makes them. A response only commits
 * typed text, records whether it was OK and hides the dialog, which leaves the getters readable
 * after the run.
 */
#include "ui/map_shift_dialog.h"

#include "ui/ok_cancel_dialog.h"

MapShiftDialog::MapShiftDialog(Gtk::Window* parent)
    : amount_spin(Gtk::Adjustment::create(1.0, 1.0, 500.0, 1.0, 10.0, 0.0), 1.0, 0) {
    setup_ok_cancel_dialog(*this, "Map Shift", parent);
    set_default_response(Gtk::RESPONSE_OK);

    amount_spin.set_numeric(true);
    amount_spin.set_activates_default(true);
    // The frame's title stands for its label; a screen reader says it.
    amount_spin.get_accessible()->set_name("Number of Units");

    build_direction_button(up_button, Gtk::Stock::GO_UP, "Up", DIRECTION_UP);
    build_direction_button(down_button, Gtk::Stock::GO_DOWN, "Down", DIRECTION_DOWN);
    build_direction_button(left_button, Gtk::Stock::GO_BACK, "Left", DIRECTION_LEFT);
    build_direction_button(right_button, Gtk::Stock::GO_FORWARD, "Right", DIRECTION_RIGHT);
    // Activates the Up button to match the initial direction; the toggles are already connected,
    // so this relies on the guard in updateDirection.
    updateDirection(dir);

    auto* directions = Gtk::make_managed<Gtk::Table>(3, 3, true);
    directions->attach(up_button, 1, 2, 0, 1);
    directions->attach(left_button, 0, 1, 1, 2);
    directions->attach(right_button, 2, 3, 1, 2);
    directions->attach(down_button, 1, 2, 2, 3);
    auto* direction_frame = Gtk::make_managed<Gtk::Frame>("Direction");
    direction_frame->add(*directions);

    auto* amount_frame = Gtk::make_managed<Gtk::Frame>("Number of Units");
    amount_spin.set_valign(Gtk::ALIGN_CENTER);
    amount_frame->add(amount_spin);

    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    box->set_border_width(5);
    box->pack_start(*direction_frame, true, true);
    box->pack_start(*amount_frame, true, true);
    get_content_area()->pack_start(*box, true, true);

    // The spin button starts at 1, as `amount` does, so nothing has to be copied before the first
    // change.
    amount_spin.signal_value_changed().connect(
        sigc::mem_fun(*this, &MapShiftDialog::on_amount_changed));
    show_all();
}

void MapShiftDialog::build_direction_button(Gtk::ToggleButton& button, const Gtk::StockID& stock,
                                            const char* accessible_name, Direction direction) {
    button.set_image(*Gtk::make_managed<Gtk::Image>(stock, Gtk::ICON_SIZE_BUTTON));
    // The buttons show only an arrow; assistive technology needs a name for each.
    button.get_accessible()->set_name(accessible_name);
    // "toggled" also fires when a button goes off: clicking the active arrow lands here with its
    // own direction, which switches it on again.
    button.signal_toggled().connect([this, direction] { updateDirection(direction); });
}

void MapShiftDialog::updateDirection(Direction direction) {
    // set_active emits "toggled" at once, so the calls nested in the lines below end here.
    // Changing Up to Left, switching Up off calls updateDirection(DIRECTION_UP), which must not
    // win over Left.
    if (dir == DIRECTION_NONE) return;
    set_dir(DIRECTION_NONE);
    up_button.set_active(direction == DIRECTION_UP);
    down_button.set_active(direction == DIRECTION_DOWN);
    left_button.set_active(direction == DIRECTION_LEFT);
    right_button.set_active(direction == DIRECTION_RIGHT);
    // Comes last, as it reopens the guard. `direction` must be a real one: DIRECTION_NONE would
    // block each later call.
    set_dir(direction);
}

void MapShiftDialog::on_amount_changed() { set_amount(amount_spin.get_value_as_int()); }

void MapShiftDialog::on_response(int response_id) {
    // Text typed into the spin button counts even when OK is pressed before it was committed.
    if (response_id == Gtk::RESPONSE_OK) amount_spin.update();
    // Set on each response, so a cancelled second run does not keep an earlier OK. Cancel leaves
    // the direction and amount as last chosen.
    was_confirmed = response_id == Gtk::RESPONSE_OK;
    hide();
}
