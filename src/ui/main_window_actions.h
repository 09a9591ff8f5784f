#pragma once

#include <gtkmm.h>

#include <map>
#include <vector>

// Every command of the main window as a toolkit action, with its label, tooltip and icon, joined
// into the layer, zoom and tool radio groups and into the two action groups that govern
// sensitivity: "OpenGroup" (usable while a project is open) and "ClosedGroup" (while none is).
// Quit, Content and About belong to neither and are always usable.
class MainWindowActions {
  public:
    MainWindowActions();

    // The action called `name` ("ActionSave"); nullptr for an unknown name.
    Glib::RefPtr<Gtk::Action> get(const Glib::ustring& name) const;
    // All actions in the order of creation.
    const std::vector<Glib::RefPtr<Gtk::Action>>& all() const { return actions; }

    Glib::RefPtr<Gtk::RadioAction> layer_action;         // ActionLowerLayer
    Glib::RefPtr<Gtk::RadioAction> scale_action;         // Action11Scale
    Glib::RefPtr<Gtk::RadioAction> drawing_tool_action;  // ActionSelect
    Glib::RefPtr<Gtk::ToggleAction> fullscreen_action;
    Glib::RefPtr<Gtk::ToggleAction> show_title_action;
    Glib::RefPtr<Gtk::ActionGroup> open_group;
    Glib::RefPtr<Gtk::ActionGroup> closed_group;

  private:
    void create_actions();

    Gtk::RadioAction::Group layer_group;
    Gtk::RadioAction::Group scale_group;
    Gtk::RadioAction::Group tool_group;
    std::vector<Glib::RefPtr<Gtk::Action>> actions;
    std::map<Glib::ustring, Glib::RefPtr<Gtk::Action>> by_name;
};
