#include "ui/actor_general_settings.h"

namespace {

// Levels run from 1 to 99: the page size of 1 keeps the upper bound itself out of reach.
Glib::RefPtr<Gtk::Adjustment> make_level_adjustment() {
    return Gtk::Adjustment::create(0.0, 1.0, 100.0, 1.0, 1.0, 1.0);
}

}  // namespace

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
}

void ActorGeneralSettings::build_profession_group() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    profession_combo.set_size_request(300, -1);
    profession_apply_button.set_size_request(100, -1);
    row->pack_start(profession_combo, true, true, 0);
    row->pack_start(profession_apply_button, false, true, 0);
    profession_group.add_widget(*row, true, false, 0);
}
