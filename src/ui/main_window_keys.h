#pragma once

#include <gtkmm.h>

#include <functional>

#include "ui/main_window_actions.h"

// The main window's keyboard.
// - Menu commands carry accelerators shown beside their menu items (Ctrl+N, Ctrl+O, Ctrl+W,
//   Ctrl+Q, Ctrl+S, F1); each acts only while its action is sensitive.
// - Anywhere in the window: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (while the tool buttons
//   are usable); Ctrl+plus (Ctrl+= and the keypad's +) zooms in, Ctrl+minus zooms out, Ctrl+0
//   shows zoom 1/1 (while the zoom actions are sensitive).
// - A single key per drawing tool and per layer, listed in the tool buttons' tooltips, acts only
//   while a widget given to `attach_focus_keys` (the map view, the palette) has the focus.
class MainWindowKeys {
  public:
    struct Handlers {
        std::function<bool()> can_undo, can_redo;
        std::function<void()> undo, redo;
        // Zooms one step in (+1) or out (-1), or to 1/1 (0).
        std::function<void(int)> zoom;
    };

    // Installs the menu accelerators on `actions` into a new accelerator group of `window`.
    // Call before the menu items are made, so that they show their keys.
    MainWindowKeys(Gtk::Window& window, const MainWindowActions& actions, Handlers handlers);

    // Makes `widget` take the focus when clicked and handle the tool and layer keys.
    void attach_focus_keys(Gtk::Widget& widget);

    // The tooltip of a tool button made from `action`: the action's own tooltip, followed by
    // its key in parentheses when it has one.
    static Glib::ustring tool_tooltip(const Glib::RefPtr<Gtk::Action>& action);
    // The single key of a tool or layer action ("P" for ActionPen); empty when it has none.
    static Glib::ustring focus_key_label(const Glib::ustring& action_name);

  private:
    bool on_window_key_press(GdkEventKey* event);
    bool on_focus_key_press(GdkEventKey* event);
    // Activates the action called `name` if it is sensitive; false when it is not.
    bool activate(const char* name);

    const MainWindowActions& actions;
    Handlers handlers;
    Glib::RefPtr<Gtk::AccelGroup> accel_group;
};
