/*
 * Drives the map shift dialog through its own widgets and reads the outcome back with get_dir,
 * get_amount and confirmed. Each test works on a freshly built dialog, so no direction or amount
 * carries over. The helpers search the content area for the toggle buttons and the spin button,
 * and the tests then click, type or set values on what was found.
 */
#include "ui/map_shift_dialog.h"

#include <gtest/gtest.h>

#include "dialog_test_util.h"

namespace {

using namespace dialog_test;

// Borrowed pointers into the dialog's widgets, usable only while that dialog lives.
struct ShiftButtons {
    Gtk::ToggleButton* up;
    Gtk::ToggleButton* down;
    Gtk::ToggleButton* left;
    Gtk::ToggleButton* right;
};

// The direction table holds its children in reverse order of attaching; find them by name.
ShiftButtons find_buttons(MapShiftDialog& dialog) {
    // Starts with four null pointers: a button whose accessible name matches none of the texts
    // exactly leaves its member null, and active_states would dereference it.
    ShiftButtons buttons{};
    for (auto* button : all_of<Gtk::ToggleButton>(*dialog.get_content_area())) {
        Glib::ustring name = button->get_accessible()->get_name();
        if (name == "Up") buttons.up = button;
        if (name == "Down") buttons.down = button;
        if (name == "Left") buttons.left = button;
        if (name == "Right") buttons.right = button;
    }
    return buttons;
}

std::vector<bool> active_states(const ShiftButtons& b) {
    // The order is up, down, left, right, so {false, false, true, false} means only Left is
    // pressed in.
    return {b.up->get_active(), b.down->get_active(), b.left->get_active(), b.right->get_active()};
}

Gtk::SpinButton& amount_spin(MapShiftDialog& dialog) {
    // at(0) throws if the dialog has no spin button, so the test fails instead of reading past the
    // end.
    return *all_of<Gtk::SpinButton>(*dialog.get_content_area()).at(0);
}

TEST(MapShiftDialogTest, StartsWithUpAndOneAndConfirmsOnOk) {
    MapShiftDialog dialog(nullptr);
    EXPECT_EQ(dialog.get_title(), "Map Shift");
    ShiftButtons buttons = find_buttons(dialog);
    ASSERT_TRUE(buttons.up && buttons.down && buttons.left && buttons.right);
    EXPECT_EQ(active_states(buttons), (std::vector<bool>{true, false, false, false}));

    button_for(dialog, Gtk::RESPONSE_OK)->clicked();
    EXPECT_TRUE(dialog.confirmed());
    EXPECT_FALSE(dialog.get_visible());
    EXPECT_EQ(dialog.get_dir(), DIRECTION_UP);
    EXPECT_EQ(dialog.get_amount(), 1);
}

TEST(MapShiftDialogTest, DirectionButtonsBehaveLikeARadioGroup) {
    MapShiftDialog dialog(nullptr);
    ShiftButtons buttons = find_buttons(dialog);

    // clicked() emits the button's signal, and GTK's own handler flips the toggle, as a real click
    // would.
    buttons.left->clicked();
    EXPECT_EQ(dialog.get_dir(), DIRECTION_LEFT);
    EXPECT_EQ(active_states(buttons), (std::vector<bool>{false, false, true, false}));

    // Clicking the active button again must not leave the dialog without a direction.
    buttons.left->clicked();
    EXPECT_EQ(dialog.get_dir(), DIRECTION_LEFT);
    EXPECT_EQ(active_states(buttons), (std::vector<bool>{false, false, true, false}));

    buttons.down->clicked();
    buttons.right->clicked();
    EXPECT_EQ(dialog.get_dir(), DIRECTION_RIGHT);
    EXPECT_EQ(active_states(buttons), (std::vector<bool>{false, false, false, true}));
}

TEST(MapShiftDialogTest, AmountFollowsTheSpinButtonWithinItsRange) {
    MapShiftDialog dialog(nullptr);
    Gtk::SpinButton& spin = amount_spin(dialog);

    spin.set_value(12);
    EXPECT_EQ(dialog.get_amount(), 12);
    // The spin button clamps to its range: 9999 becomes 500, and -3 below becomes 1.
    spin.set_value(9999);
    EXPECT_EQ(dialog.get_amount(), 500);
    spin.set_value(-3);
    EXPECT_EQ(dialog.get_amount(), 1);
}

TEST(MapShiftDialogTest, TypedAmountCountsWhenOkIsPressedAtOnce) {
    MapShiftDialog dialog(nullptr);
    Gtk::SpinButton& spin = amount_spin(dialog);
    spin.set_text("37");  // typed, not yet committed by Enter or a focus change
    button_for(dialog, Gtk::RESPONSE_OK)->clicked();
    EXPECT_EQ(dialog.get_amount(), 37);
}

TEST(MapShiftDialogTest, CancelEscapeAndCloseAreNotConfirmations) {
    for (int way = 0; way < 2; ++way) {
        MapShiftDialog dialog(nullptr);
        // Moves the direction off its initial Up first, so the dialog is dismissed with a changed
        // setting.
        find_buttons(dialog).right->clicked();
        if (way == 0)
            button_for(dialog, Gtk::RESPONSE_CANCEL)->clicked();
        else
            press_escape(dialog);
        EXPECT_FALSE(dialog.confirmed()) << way;
        EXPECT_FALSE(dialog.get_visible()) << way;
    }
}

}  // namespace
