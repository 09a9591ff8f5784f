#pragma once

#include <gtkmm.h>

#include "core/enums.h"

// Asks for a direction and a number of cells by which a map's tiles are to be shifted. It only
// collects the choice; the caller shifts the map.
//
// Use: construct, run(); when confirmed(), read get_dir() and get_amount(). Every button,
// Escape and the window's close button end the run and hide the dialog; only OK confirms.
class MapShiftDialog : public Gtk::Dialog {
  public:
    // `parent` may be null; the dialog is then not transient for any window.
    explicit MapShiftDialog(Gtk::Window* parent);

    // The chosen direction: DIRECTION_UP until the user picks another; never DIRECTION_NONE.
    Direction get_dir() const { return dir; }
    // The chosen number of cells, 1 … 500 (1 until the user changes it).
    int get_amount() const { return amount; }
    // True when the last response was OK (the same as run() returning Gtk::RESPONSE_OK);
    // false after Cancel, Escape or closing the window.
    bool confirmed() const { return was_confirmed; }

    // Makes `direction` the chosen one and its button the only active one. The four buttons
    // thus behave like a radio group in which one direction is always chosen.
    void updateDirection(Direction direction);

  protected:
    void on_response(int response_id) override;

  private:
    void set_dir(Direction value) { dir = value; }
    void set_amount(int value) { amount = value; }
    void on_amount_changed();
    void build_direction_button(Gtk::ToggleButton& button, const Gtk::StockID& stock,
                                const char* accessible_name, Direction direction);

    // DIRECTION_NONE only while updateDirection sets the buttons, so that their "toggled"
    // signals do not start another update.
    Direction dir = DIRECTION_UP;
    int amount = 1;
    bool was_confirmed = false;

    Gtk::ToggleButton up_button;
    Gtk::ToggleButton down_button;
    Gtk::ToggleButton left_button;
    Gtk::ToggleButton right_button;
    Gtk::SpinButton amount_spin;
};
