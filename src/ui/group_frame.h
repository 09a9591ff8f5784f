#pragma once

#include <gtkmm.h>

#include <initializer_list>

// A titled group of a form: a frame with a bold title whose rows are indented under it.
// Widgets handed to the add operations stay owned by the caller (or are managed).
class GroupFrame : public Gtk::Frame {
  public:
    // One labelled field of a column layout.
    struct Field {
        Glib::ustring label;
        Gtk::Widget& widget;
    };

    GroupFrame(const Glib::ustring& title, Gtk::Orientation orientation);

    // A row of labels 140 pixels wide beside their entries, 300 pixels wide.
    void add_entries(std::initializer_list<Field> fields);
    // A row of labels 120 pixels wide beside their spin buttons, 50 pixels wide.
    void add_spin_buttons(std::initializer_list<Field> fields);
    // Check buttons, one per row of equal height, left-aligned.
    void add_check_buttons(std::initializer_list<Gtk::CheckButton*> buttons);
    // `space` is the padding around the widget in pixels.
    void add_widget(Gtk::Widget& widget, bool expand, bool fill, int space);

  private:
    void add_columns(std::initializer_list<Field> fields, int spacing, int label_width,
                     int widget_width);

    Gtk::Label title_label;
    Gtk::Alignment alignment{0.0f, 0.0f, 0.0f, 0.0f};
    Gtk::Box box;
};
