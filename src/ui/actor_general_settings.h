#pragma once

#include <gtkmm.h>

#include "ui/group_frame.h"

// The "General" page of an actor: identification, levelling and miscellaneous flags.
class ActorGeneralSettings : public Gtk::Frame {
  public:
    ActorGeneralSettings();

  private:
    void build_profession_group();

    Gtk::Box vbox{Gtk::ORIENTATION_VERTICAL, 3};

    GroupFrame identification_group{"Identification", Gtk::ORIENTATION_VERTICAL};
    Gtk::Entry name_entry;
    Gtk::Entry title_entry;

    GroupFrame levelling_group{"Levelling", Gtk::ORIENTATION_VERTICAL};
    Gtk::SpinButton initial_level_spin;
    Gtk::SpinButton maximum_level_spin;

    GroupFrame miscellaneous_group{"Miscellaneous", Gtk::ORIENTATION_VERTICAL};
    Gtk::CheckButton dual_weapon_check{"Dual weapon mode"};
    Gtk::CheckButton fixed_equipment_check{"Use fixed equipment"};
    Gtk::CheckButton ai_control_check{"AI - Control"};
    Gtk::CheckButton strong_defense_check{"Strong defense"};
    Gtk::CheckButton critical_chance_check{"Critical chance:"};
    Glib::RefPtr<Gtk::Adjustment> critical_chance_adjustment;
    Gtk::SpinButton critical_chance_spin;

    // Built for the profession choice, which is not offered on the page yet.
    GroupFrame profession_group{"Profession", Gtk::ORIENTATION_VERTICAL};
    Gtk::ComboBox profession_combo;
    Gtk::Button profession_apply_button{Gtk::Stock::APPLY};
};
