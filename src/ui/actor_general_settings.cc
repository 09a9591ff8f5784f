/*
 * Builds the form for one actor's names, levels and flags, and writes each change straight into
 * that actor. The signal handlers write through edit(), which does nothing without an actor or
 * while the showing flag is set. show_actor() raises that flag while it fills the fields, so
 * loading an actor neither writes back into it nor announces a new name. The page holds a borrowed
 * pointer; set_actor() replaces it and refills the fields.
 */
#include "ui/actor_general_settings.h"

namespace {

// Levels run from 1 to 99: the page size of 1 keeps the upper bound itself out of reach.
Glib::RefPtr<Gtk::Adjustment> make_level_adjustment() {
    return Gtk::Adjustment::create(0.0, 1.0, 100.0, 1.0, 1.0, 1.0);
}

}  // namespace

// The critical chance runs from 1 to 100, as its page size of 1 is taken off the upper bound of
// 101. The closing set_actor(nullptr) leaves the page insensitive, with a default actor's values,
// until an actor is given.
ActorGeneralSettings::ActorGeneralSettings()
    : initial_level_spin(make_level_adjustment(), 1.0, 0),
      maximum_level_spin(make_level_adjustment(), 1.0, 0),
      critical_chance_adjustment(Gtk::Adjustment::create(0.0, 1.0, 101.0, 1.0, 1.0, 1.0)),
      critical_chance_spin(critical_chance_adjustment) {
    identification_group.add_entries({{"Name:", name_entry}, {"Title:", title_entry}});
    levelling_group.add_spin_buttons(
        {{"Initial:", initial_level_spin}, {"Maximum:", maximum_level_spin}});

    miscellaneous_group.add_check_buttons(
        {&dual_weapon_check, &fixed_equipment_check, &ai_control_check, &strong_defense_check});
    auto* critical_row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    critical_chance_check.set_size_request(80, -1);
    critical_chance_spin.set_size_request(50, -1);
    critical_row->pack_start(critical_chance_check, false, true, 0);
    critical_row->pack_start(critical_chance_spin, false, true, 13);
    miscellaneous_group.add_widget(*critical_row, false, true, 2);

    vbox.pack_start(identification_group, false, true, 0);
    vbox.pack_start(levelling_group, false, true, 0);
    vbox.pack_start(miscellaneous_group, false, true, 0);
    add(vbox);
    build_profession_group();

    // Named for assistive technologies (and tests), which do not see a column's label as the
    // field's.
    name_entry.get_accessible()->set_name("Name");
    title_entry.get_accessible()->set_name("Title");
    initial_level_spin.get_accessible()->set_name("Initial level");
    maximum_level_spin.get_accessible()->set_name("Maximum level");
    critical_chance_spin.get_accessible()->set_name("Critical chance");
    connect_fields();
    set_actor(nullptr);
}

void ActorGeneralSettings::build_profession_group() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    profession_combo.set_size_request(300, -1);
    profession_apply_button.set_size_request(100, -1);
    row->pack_start(profession_combo, true, true, 0);
    row->pack_start(profession_apply_button, false, true, 0);
    profession_group.add_widget(*row, true, false, 0);
}

template <typename Edit>
void ActorGeneralSettings::edit(Edit&& change) {
    if (showing || actor == nullptr) return;
    change(*actor);
}

void ActorGeneralSettings::connect_fields() {
    // The actor gets the new name first, so that listeners who read it when the signal arrives
    // find it up to date.
    name_entry.signal_changed().connect([this] {
        edit([this](Actor& a) { a.name = name_entry.get_text(); });
        if (!showing) signal_name_changed_.emit();
    });
    title_entry.signal_changed().connect(
        [this] { edit([this](Actor& a) { a.title = title_entry.get_text(); }); });
    // The initial level never lies above the maximum: each pulls the other along.
    initial_level_spin.signal_value_changed().connect([this] {
        // With levels 10 and 50, setting the initial level to 60 stores 60, finds 50 below it and
        // sets the other spin button to 60. That runs the maximum's handler, which stores 60 and
        // finds nothing left to pull, so the exchange ends there.
        edit([this](Actor& a) {
            a.initial_level = initial_level_spin.get_value_as_int();
            if (a.maximum_level < a.initial_level) maximum_level_spin.set_value(a.initial_level);
        });
    });
    maximum_level_spin.signal_value_changed().connect([this] {
        edit([this](Actor& a) {
            a.maximum_level = maximum_level_spin.get_value_as_int();
            if (a.initial_level > a.maximum_level) initial_level_spin.set_value(a.maximum_level);
        });
    });
    const auto flag = [this](Gtk::CheckButton& check, bool Actor::*field) {
        // The handler runs long after this call, so it keeps the member pointer by value and
        // refers to the widget itself, which is a member of the page.
        check.signal_toggled().connect(
            [this, &check, field] { edit([&](Actor& a) { a.*field = check.get_active(); }); });
    };
    flag(dual_weapon_check, &Actor::dual_weapon);
    flag(fixed_equipment_check, &Actor::fixed_equipment);
    flag(ai_control_check, &Actor::ai_control);
    flag(strong_defense_check, &Actor::strong_defense);
    critical_chance_check.signal_toggled().connect([this] {
        // Done outside edit(), so the spin button follows the check button while the fields are
        // being filled too.
        critical_chance_spin.set_sensitive(critical_chance_check.get_active() && actor);
        edit([this](Actor& a) { a.critical_hits = critical_chance_check.get_active(); });
    });
    critical_chance_spin.signal_value_changed().connect([this] {
        edit([this](Actor& a) { a.critical_chance = critical_chance_spin.get_value_as_int(); });
    });
}

void ActorGeneralSettings::set_actor(Actor* actor_) {
    actor = actor_;
    show_actor();
}

void ActorGeneralSettings::show_actor() {
    showing = true;
    const Actor shown = actor ? *actor : Actor{};
    name_entry.set_text(shown.name);
    title_entry.set_text(shown.title);
    // A spin button clamps what it is given: a stored level of 120 shows as 99, while the actor
    // keeps 120 because showing blocks the handler.
    initial_level_spin.set_value(shown.initial_level);
    maximum_level_spin.set_value(shown.maximum_level);
    dual_weapon_check.set_active(shown.dual_weapon);
    fixed_equipment_check.set_active(shown.fixed_equipment);
    ai_control_check.set_active(shown.ai_control);
    strong_defense_check.set_active(shown.strong_defense);
    critical_chance_check.set_active(shown.critical_hits);
    critical_chance_spin.set_value(shown.critical_chance);
    // Set here as well because the toggled signal comes only when the check button's state
    // changes. Going from no actor to one with the same state would otherwise leave the spin
    // button's sensitivity as it was.
    critical_chance_spin.set_sensitive(shown.critical_hits && actor);
    vbox.set_sensitive(actor != nullptr);
    showing = false;
}
