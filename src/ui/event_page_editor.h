#pragma once

#include <gtkmm.h>

#include <memory>

#include "core/map_event.h"
#include "ui/event_dialog_sources.h"

class EventGraphicPicker;

// One page of the Event dialog: its condition, graphic, trigger, priority and command list
// (Add, Edit, Remove, Up, Down; Add and Edit open the command's own dialog).
class EventPageEditor : public Gtk::Box {
  public:
    EventPageEditor(Gtk::Window* parent, const EventPage& page, const EventDialogSources& sources);
    ~EventPageEditor() override;

    EventPage get_page() const;

    // For tests.
    Gtk::CheckButton& condition_check() { return condition_; }
    Gtk::SpinButton& condition_switch() { return switch_; }
    EventGraphicPicker& graphic() { return *graphic_; }
    Gtk::ComboBoxText& trigger_combo() { return trigger_; }
    Gtk::ComboBoxText& priority_combo() { return priority_; }
    Gtk::TreeView& command_list() { return list_; }
    Gtk::Button& add_button() { return add_; }
    Gtk::Button& edit_button() { return edit_; }
    Gtk::Button& remove_button() { return remove_; }
    Gtk::Button& up_button() { return up_; }
    Gtk::Button& down_button() { return down_; }
    const std::vector<EventCommand>& commands() const { return commands_; }
    // The selected command's position; -1 for none.
    int selected();
    void select(int index);

  private:
    void on_add();
    void on_edit();
    void on_remove();
    void move_selected(int by);
    void refill_list(int selected);
    void update_buttons();
    // Runs the command's dialog; false when cancelled.
    bool edit_command(EventCommand& command);

    Gtk::Window* parent_;
    const EventDialogSources& sources_;
    std::vector<EventCommand> commands_;
    Gtk::CheckButton condition_{"_Switch", true};
    Gtk::SpinButton switch_;
    std::unique_ptr<EventGraphicPicker> graphic_;
    Gtk::ComboBoxText trigger_;
    Gtk::ComboBoxText priority_;
    Gtk::TreeModelColumnRecord columns_;
    Gtk::TreeModelColumn<Glib::ustring> summary_column_;
    Glib::RefPtr<Gtk::ListStore> store_;
    Gtk::TreeView list_;
    Gtk::ScrolledWindow list_scroller_;
    Gtk::Button add_{"_Add…", true};
    Gtk::Button edit_{"_Edit…", true};
    Gtk::Button remove_{"_Remove", true};
    Gtk::Button up_{"_Up", true};
    Gtk::Button down_{"_Down", true};
};
