/*
 * Routes key presses to actions and handlers in three ways. Menu accelerators are registered with
 * the toolkit, which activates their actions itself. Control combinations for undo, redo and zoom
 * are caught on the window before its default handling and go to the handlers given by the owner.
 * Single keys are caught on the attached widgets and looked up in a table that also supplies the
 * tooltips' key labels.
 */
#include "ui/main_window_keys.h"

#include <gdk/gdkkeysyms.h>

namespace {

struct MenuKey {
    const char* action;
    const char* accelerator;
};

// The constructor uses the looked-up action without testing it, so each name here has to be a row
// of the action table.
constexpr MenuKey kMenuKeys[] = {
    {"ActionNew", "<Control>n"},  {"ActionOpen", "<Control>o"}, {"ActionClose", "<Control>w"},
    {"ActionQuit", "<Control>q"}, {"ActionSave", "<Control>s"}, {"ActionContent", "F1"},
};

struct FocusKey {
    guint keyval;  // lower case
    guint keypad;  // the same key on the keypad, or 0
    const char* action;
    const char* label;
};

// Key values are compared after lowering, hence the lower-case letters. The keypad digits have
// values of their own and need the second column; with Num Lock off the keypad sends other values,
// which match no row.
constexpr FocusKey kFocusKeys[] = {
    {GDK_KEY_s, 0, "ActionSelect", "S"},
    {GDK_KEY_z, 0, "ActionZoom", "Z"},
    {GDK_KEY_p, 0, "ActionPen", "P"},
    {GDK_KEY_e, 0, "ActionEraserNormal", "E"},
    {GDK_KEY_r, 0, "ActionRectangle", "R"},
    {GDK_KEY_c, 0, "ActionCircle", "C"},
    {GDK_KEY_f, 0, "ActionFill", "F"},
    {GDK_KEY_1, GDK_KEY_KP_1, "ActionLowerLayer", "1"},
    {GDK_KEY_2, GDK_KEY_KP_2, "ActionUpperLayer", "2"},
    {GDK_KEY_3, GDK_KEY_KP_3, "ActionEventLayer", "3"},
};

// Modifiers that make a key press another command; Shift and the lock keys do not count.
constexpr guint kCommandModifiers =
    GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;

}  // namespace

// `actions` is kept as a reference and the signal connections point to this object, so the action
// set must outlive it, and it must outlive the window's and the attached widgets' key events.
MainWindowKeys::MainWindowKeys(Gtk::Window& window, const MainWindowActions& actions,
                               Handlers handlers)
    : actions(actions), handlers(std::move(handlers)), accel_group(Gtk::AccelGroup::create()) {
    window.add_accel_group(accel_group);
    for (const MenuKey& key : kMenuKeys) {
        auto action = actions.get(key.action);
        guint keyval = 0;
        Gdk::ModifierType modifiers;
        Gtk::AccelGroup::parse(key.accelerator, keyval, modifiers);
        const Glib::ustring path = Glib::ustring("<Actions>/MainWindow/") + key.action;
        // The accelerator map is shared by the whole process. An entry already there, for instance
        // from an earlier window, keeps its key instead of being added again.
        if (!Gtk::AccelMap::lookup_entry(path)) Gtk::AccelMap::add_entry(path, keyval, modifiers);
        action->set_accel_path(path);
        action->set_accel_group(accel_group);
        // Takes effect only once the action has both its path and its group, so it comes after the
        // two calls above.
        action->connect_accelerator();
    }
    // Before the default handler, which would hand Ctrl+Z to a focused widget first.
    window.signal_key_press_event().connect(
        sigc::mem_fun(*this, &MainWindowKeys::on_window_key_press), false);
}

void MainWindowKeys::attach_focus_keys(Gtk::Widget& widget) {
    // A drawing area does not accept the focus by default, and `grab_focus` would then do nothing.
    widget.set_can_focus(true);
    widget.add_events(Gdk::KEY_PRESS_MASK | Gdk::BUTTON_PRESS_MASK);
    widget.signal_button_press_event().connect(
        [&widget](GdkEventButton*) {
            widget.grab_focus();
            // The click is not used up: it goes on to the widget's own handlers after moving the
            // focus.
            return false;
        },
        false);
    widget.signal_key_press_event().connect(
        sigc::mem_fun(*this, &MainWindowKeys::on_focus_key_press), false);
}

bool MainWindowKeys::activate(const char* name) {
    auto action = actions.get(name);
    // The test covers the action's group too, so while "OpenGroup" is off a tool key changes
    // nothing.
    if (!action || !action->is_sensitive()) return false;
    action->activate();
    return true;
}

bool MainWindowKeys::on_window_key_press(GdkEventKey* event) {
    const guint modifiers = event->state & kCommandModifiers;
    // An exact comparison: Ctrl+Alt+Z leaves two bits set and is passed on. Shift is outside the
    // mask and is read separately below.
    if (modifiers != GDK_CONTROL_MASK) return false;
    const bool shift = (event->state & GDK_SHIFT_MASK) != 0;
    // With Shift or Caps Lock the key arrives as a capital Z; lowering it lets one case serve
    // both.
    const guint keyval = gdk_keyval_to_lower(event->keyval);
    const bool zoom_usable = actions.scale_action->is_sensitive();
    switch (keyval) {
        case GDK_KEY_z:
            if (shift) {
                if (handlers.can_redo()) handlers.redo();
            } else if (handlers.can_undo()) {
                handlers.undo();
            }
            // Reported as handled even with nothing to undo, so that a focused text field does not
            // act on the key instead.
            return true;
        case GDK_KEY_y:
            if (handlers.can_redo()) handlers.redo();
            return true;
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add:
            if (zoom_usable) handlers.zoom(+1);
            return true;
        case GDK_KEY_minus:
        case GDK_KEY_underscore:
        case GDK_KEY_KP_Subtract:
            if (zoom_usable) handlers.zoom(-1);
            return true;
        case GDK_KEY_0:
        case GDK_KEY_parenright:  // Ctrl+Shift+0 on many layouts
        case GDK_KEY_KP_0:
        // The keypad's 0 sends this value while Num Lock is off.
        case GDK_KEY_KP_Insert:
            if (zoom_usable) handlers.zoom(0);
            return true;
        default:
            return false;
    }
}

bool MainWindowKeys::on_focus_key_press(GdkEventKey* event) {
    if ((event->state & kCommandModifiers) != 0) return false;
    const guint keyval = gdk_keyval_to_lower(event->keyval);
    for (const FocusKey& key : kFocusKeys) {
        if (keyval == key.keyval || (key.keypad != 0 && keyval == key.keypad)) {
            activate(key.action);
            // A listed key is used up even if its action was insensitive and nothing happened.
            return true;
        }
    }
    return false;
}

Glib::ustring MainWindowKeys::focus_key_label(const Glib::ustring& action_name) {
    for (const FocusKey& key : kFocusKeys) {
        if (action_name == key.action) return key.label;
    }
    return "";
}

Glib::ustring MainWindowKeys::tool_tooltip(const Glib::RefPtr<Gtk::Action>& action) {
    const Glib::ustring tooltip = action->property_tooltip();
    const Glib::ustring key = focus_key_label(action->get_name());
    if (key.empty()) return tooltip;
    // For ActionPen this gives "Draw using a Pen tool (Normal) (P)"; ActionUndo has no single key
    // and keeps its plain tooltip.
    return tooltip + " (" + key + ")";
}
