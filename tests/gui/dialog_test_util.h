#pragma once

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Helpers shared by the dialog tests: they find widgets in a built dialog and let the main
// loop run without ever blocking in Gtk::Dialog::run().
namespace dialog_test {

inline void pump_events() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until `done` holds or `timeout` passes; returns whether it holds.
inline bool pump_until(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (Gtk::Main::events_pending())
            Gtk::Main::iteration(false);
        else
            Glib::usleep(1000);
    }
    return true;
}

// Every descendant of `root` of type T, in depth-first order.
template <typename T>
void collect(Gtk::Widget& root, std::vector<T*>& found) {
    if (auto* match = dynamic_cast<T*>(&root)) found.push_back(match);
    if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
        for (Gtk::Widget* child : container->get_children()) collect(*child, found);
    }
    if (auto* frame = dynamic_cast<Gtk::Frame*>(&root)) {
        // A frame's label widget is not among its children.
        if (Gtk::Widget* label = frame->get_label_widget()) collect(*label, found);
    }
}

template <typename T>
std::vector<T*> all_of(Gtk::Widget& root) {
    std::vector<T*> found;
    collect(root, found);
    return found;
}

// The label texts under `root`, in depth-first order.
inline std::vector<Glib::ustring> label_texts(Gtk::Widget& root) {
    std::vector<Glib::ustring> texts;
    for (Gtk::Label* label : all_of<Gtk::Label>(root)) texts.push_back(label->get_text());
    return texts;
}

// The dialog's action-area button that gives `response_id`.
inline Gtk::Button* button_for(Gtk::Dialog& dialog, int response_id) {
    return dynamic_cast<Gtk::Button*>(dialog.get_widget_for_response(response_id));
}

// What Escape and the window's close button do: the dialog's "close" key binding asks the
// window to close, which arrives as a delete event.
inline void press_escape(Gtk::Dialog& dialog) {
    g_signal_emit_by_name(dialog.gobj(), "close");
    pump_events();
}

}  // namespace dialog_test

namespace dialog_test {

// The widget that the label with `text` names (its mnemonic widget), or nullptr.
template <typename T>
T* labelled(Gtk::Widget& root, const Glib::ustring& text) {
    for (Gtk::Label* label : all_of<Gtk::Label>(root)) {
        if (label->get_text() == text) return dynamic_cast<T*>(label->get_mnemonic_widget());
    }
    return nullptr;
}

// The first frame titled `title` under `root`, or nullptr.
inline Gtk::Frame* frame_titled(Gtk::Widget& root, const Glib::ustring& title) {
    for (Gtk::Frame* frame : all_of<Gtk::Frame>(root)) {
        if (frame->get_label() == title) return frame;
    }
    return nullptr;
}

// The first button of type T under `root` whose label is `text`, or nullptr.
template <typename T>
T* button_labelled(Gtk::Widget& root, const Glib::ustring& text) {
    for (T* button : all_of<T>(root)) {
        if (button->get_label() == text) return button;
    }
    return nullptr;
}

// The mnemonics (Alt+letter) of the labels that show under `root` (mapped: on the page shown)
// that more than one label uses, as "o: _OK, T_o graphic"; empty when each letter is one
// label's. A shared letter only moves the focus between its widgets and activates none.
inline std::vector<std::string> mnemonic_clashes(Gtk::Widget& root) {
    std::map<guint, std::vector<std::string>> users;
    for (Gtk::Label* label : all_of<Gtk::Label>(root)) {
        const guint key = label->get_mnemonic_keyval();
        if (key == GDK_KEY_VoidSymbol || !label->get_mapped()) continue;
        users[gdk_keyval_to_lower(key)].push_back(label->get_label());
    }
    std::vector<std::string> clashes;
    for (const auto& [key, labels] : users) {
        if (labels.size() < 2) continue;
        std::string text = gdk_keyval_name(key) + std::string(":");
        for (const std::string& label : labels) text += " " + label;
        clashes.push_back(text);
    }
    return clashes;
}

}  // namespace dialog_test
