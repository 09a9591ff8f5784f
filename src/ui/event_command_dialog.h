#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "core/event_command.h"
#include "ui/event_dialog_sources.h"

// Edits one command of an event page: its kind, and a field for each of the kind's parameters
// as the command table describes them. A Teleport's target map is chosen from the project's
// maps and its cell on a small picture of that map, bounded by its size.
class EventCommandDialog : public Gtk::Dialog {
  public:
    EventCommandDialog(Gtk::Window* parent, const EventCommand& command,
                       const EventDialogSources& sources);

    // The command as the fields say.
    EventCommand get_command() const;

    // For tests and the accessibility bus: the kind chooser and the fields.
    Gtk::ComboBoxText& kind_combo() { return kind_; }
    // The field of a parameter by its name; nullptr when the kind has none.
    Gtk::Widget* field(const std::string& param);

  private:
    struct Field {
        const CommandParam* param = nullptr;
        Gtk::Widget* widget = nullptr;  // the value's widget, managed, inside fields_
        Glib::RefPtr<Gtk::TextBuffer> text;
    };

    void build_fields(const EventCommand& command);
    Gtk::Widget* make_field(const CommandParam& param, const EventCommand& command, size_t index,
                            Field& field);
    void on_kind_changed();
    // Bounds the cell fields by the chosen target map and redraws its picture.
    void on_target_changed();
    bool draw_target(const Cairo::RefPtr<Cairo::Context>& ctx);
    bool on_target_press(GdkEventButton* event);
    const EventDialogSources::MapChoice* target_map() const;
    Gtk::SpinButton* spin(ParamType type) const;
    // Pixels per cell of the target's picture.
    double target_scale() const;

    const EventDialogSources& sources_;
    Gtk::ComboBoxText kind_;
    // Rebuilt when the kind changes.
    std::unique_ptr<Gtk::Grid> fields_;
    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 6};
    std::vector<Field> field_list_;
    Gtk::DrawingArea* target_ = nullptr;
    Cairo::RefPtr<Cairo::ImageSurface> target_picture_;
};
