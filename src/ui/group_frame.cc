/*
 * Builds a form group as a chain of containers: the frame holds an alignment that indents, and
 * that holds a box to which the add operations append. Entries and spin buttons share
 * add_columns(), which differs for them only in spacing and widths. The box's orientation decides
 * whether successive additions stand below or beside each other.
 */
#include "ui/group_frame.h"

GroupFrame::GroupFrame(const Glib::ustring& title, Gtk::Orientation orientation)
    : title_label(title), box(orientation, 0) {
    Pango::AttrList attributes;
    auto bold = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
    attributes.insert(bold);
    title_label.set_attributes(attributes);
    set_label_widget(title_label);

    // The padding is in the order top, bottom, left, right: 15 pixels below the content and 12 to
    // its left.
    alignment.set_padding(0, 15, 12, 0);
    alignment.add(box);
    add(alignment);
}

void GroupFrame::add_entries(std::initializer_list<Field> fields) {
    add_columns(fields, 0, 140, 300);
}

void GroupFrame::add_spin_buttons(std::initializer_list<Field> fields) {
    add_columns(fields, 20, 120, 50);
}

void GroupFrame::add_columns(std::initializer_list<Field> fields, int spacing, int label_width,
                             int widget_width) {
    auto* labels = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    labels->set_homogeneous(true);
    labels->set_size_request(label_width, -1);
    auto* widgets = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    widgets->set_size_request(widget_width, -1);
    for (const Field& field : fields) {
        auto* label = Gtk::make_managed<Gtk::Label>(field.label);
        label->set_halign(Gtk::ALIGN_START);
        // Marks the label as the one that names the widget, which accessibility tools use.
        label->set_mnemonic_widget(field.widget);
        labels->pack_start(*label, false, true, 0);
        widgets->pack_start(field.widget, false, true, 2);
    }
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, spacing);
    row->pack_start(*labels, false, true, 0);
    row->pack_start(*widgets, false, true, 0);
    box.pack_start(*row, false, true, 0);
}

void GroupFrame::add_check_buttons(std::initializer_list<Gtk::CheckButton*> buttons) {
    // This holds for the whole box, so anything else added to this group gets an equal share of
    // space too.
    box.set_homogeneous(true);
    for (Gtk::CheckButton* button : buttons) {
        button->set_halign(Gtk::ALIGN_START);
        box.pack_start(*button, false, true, 2);
    }
}

void GroupFrame::add_widget(Gtk::Widget& widget, bool expand, bool fill, int space) {
    box.pack_start(widget, expand, fill, space);
}
