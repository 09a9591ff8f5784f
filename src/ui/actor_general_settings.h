#pragma once

#include <gtkmm.h>

#include "core/actor.h"
#include "ui/group_frame.h"

// The "General" page of an actor: identification, levelling and miscellaneous flags. Every
// field edits the actor the page was given.
class ActorGeneralSettings : public Gtk::Frame {
  public:
    ActorGeneralSettings();

    // Shows `actor` and edits it from now on; nullptr shows nothing. The actor must outlive its
    // time on the page.
    void set_actor(Actor* actor);
    // The actor's name or title changed through the page.
    sigc::signal<void()>& signal_name_changed() { return signal_name_changed_; }

  private:
    void build_profession_group();
    void connect_fields();
    void show_actor();
    // Runs `edit` on the actor unless the page is filling its fields.
    template <typename Edit>
    void edit(Edit&& change);

    Actor* actor = nullptr;
    bool showing = false;
    sigc::signal<void()> signal_name_changed_;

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
