/*
 * Builds the grid of map options, fills it from a map and writes back only what the user changed.
 * The constructor turns stored values into combo rows, notes those rows in filled_rows and then
 * connects the signals that keep choosers and previews current. Later updateModel compares each
 * combo with its noted row, so both must visit the combos in the same order. Travel options are
 * translated in each direction, while wrapping, music and battle background use the row number
 * itself as the type code.
 */
#include "ui/map_properties_dialog_option_table.h"

#include <initializer_list>
#include <utility>

#include "core/map.h"
#include "core/project_layout.h"

namespace {

using Choices = std::initializer_list<std::pair<const char*, const char*>>;

// The position of an entry is its meaning: model_to_combobox and combobox_to_model work with rows
// 0 to 3 in this order, so moving an entry here means changing both.
const Choices travel_choices = {{"parent", "same as parent map"},
                                {"event", "entrust to event"},
                                {"allow", "allow"},
                                {"forbid", "forbid"}};
const Choices wrapping_choices = {
    {"none", "None"}, {"vertical", "Vertical"}, {"horizontal", "Horizontal"}, {"both", "Both"}};
// The row is stored as the type, and update_sensitivity looks for the id "specify", so neither the
// order nor that id can change alone. The same holds for backdrop_choices.
const Choices music_choices = {
    {"parent", "same as parent map"}, {"event", "entrust to event"}, {"specify", "specify"}};
const Choices backdrop_choices = {
    {"parent", "same as parent map"}, {"terrain", "use terrain settings"}, {"specify", "specify"}};

// A stored value outside the choices leaves no entry active.
void fill(Gtk::ComboBoxText& combo, const Choices& choices, int active) {
    for (const auto& [id, text] : choices) combo.append(id, text);
    bool known = active >= 0 && active < static_cast<int>(choices.size());
    combo.set_active(known ? active : -1);
}

}  // namespace

MapPropertiesDialogOptionTable::MapPropertiesDialogOptionTable(const Map& map,
                                                               const std::string& project_path)
    : Gtk::Table(8, 3, false),
      bgm_chooser("Choose Soundtrack", project_path),
      backdrop_chooser("Choose Image", project_path),
      project_path_(project_path) {
    set_col_spacings(5);
    set_row_spacings(2);
    attach_label("Teleport:", "allow or forbid the ability to teleport out of the map",
                 teleport_combo, 0);
    attach_label("Escape:", "allow or forbid the ability to escape out of fights", escape_combo, 1);
    attach_label("Save:", "allow or forbid saving in the map", save_combo, 2);
    attach_label(
        "Wrapping:", "appear on the other side of the map, when walking across the map borders",
        wrapping_combo, 3);
    attach_label("Background Music:", nullptr, bgm_combo, 4);
    attach_label("Battle Background:", nullptr, backdrop_combo, 5);

    attach_wide(teleport_combo, 0);
    attach_wide(escape_combo, 1);
    attach_wide(save_combo, 2);
    attach_wide(wrapping_combo, 3);
    attach(bgm_combo, 1, 2, 4, 5, Gtk::FILL, Gtk::FILL);
    attach(bgm_chooser, 2, 3, 4, 5);
    attach(backdrop_combo, 1, 2, 5, 6, Gtk::FILL, Gtk::FILL);
    attach(backdrop_chooser, 2, 3, 5, 6);
    backdrop_preview.set_picture_area(240, 120);
    attach(bgm_preview, 1, 3, 6, 7, Gtk::FILL | Gtk::EXPAND, Gtk::FILL);
    attach(backdrop_preview, 1, 3, 7, 8, Gtk::FILL | Gtk::EXPAND, Gtk::FILL);

    fill(teleport_combo, travel_choices,
         model_to_combobox(map.get_teleport_type(), map.get_teleport_allow()));
    fill(escape_combo, travel_choices,
         model_to_combobox(map.get_escape_type(), map.get_escape_allow()));
    fill(save_combo, travel_choices, model_to_combobox(map.get_save_type(), map.get_save_allow()));
    fill(wrapping_combo, wrapping_choices, map.get_scroll_type());
    fill(bgm_combo, music_choices, map.get_bgm_type());
    fill(backdrop_combo, backdrop_choices, map.get_backdrop_type());
    // The rows are read back from the combos, not taken from the map, so a value without an entry
    // is noted as -1.
    int row = 0;
    for (const Gtk::ComboBox* combo : {&teleport_combo, &escape_combo, &save_combo, &wrapping_combo,
                                       &bgm_combo, &backdrop_combo})
        filled_rows[row++] = combo->get_active_row_number();
    bgm_chooser.show_stored(map.get_bgm_filename());
    backdrop_chooser.show_stored(map.get_backdrop_filename());
    preview(bgm_preview, resource_kinds::Kind::MUSIC, map.get_bgm_filename());
    preview(backdrop_preview, resource_kinds::Kind::BACKDROP, map.get_backdrop_filename());
    bgm_chooser.signal_chosen().connect([this](const std::string& name) {
        preview(bgm_preview, resource_kinds::Kind::MUSIC, name);
    });
    backdrop_chooser.signal_chosen().connect([this](const std::string& name) {
        preview(backdrop_preview, resource_kinds::Kind::BACKDROP, name);
    });

    // Connected after the combos are filled, so filling does not call the handler; the direct call
    // below sets the first state.
    bgm_combo.signal_changed().connect(
        sigc::mem_fun(*this, &MapPropertiesDialogOptionTable::update_sensitivity));
    backdrop_combo.signal_changed().connect(
        sigc::mem_fun(*this, &MapPropertiesDialogOptionTable::update_sensitivity));
    update_sensitivity();
}

void MapPropertiesDialogOptionTable::attach_label(const char* text, const char* tooltip_markup,
                                                  Gtk::Widget& field, int row) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_mnemonic_widget(field);
    label->set_halign(Gtk::ALIGN_START);
    if (tooltip_markup) label->set_tooltip_markup(tooltip_markup);
    attach(*label, 0, 1, row, row + 1, Gtk::FILL, Gtk::FILL);
}

void MapPropertiesDialogOptionTable::attach_wide(Gtk::Widget& widget, int row) {
    attach(widget, 1, 3, row, row + 1, Gtk::FILL | Gtk::EXPAND, Gtk::FILL);
}

void MapPropertiesDialogOptionTable::preview(ResourcePreview& preview, resource_kinds::Kind kind,
                                             const std::string& name) {
    // An empty or absolute name goes to the preview as it is. A relative one is resolved against
    // the project folder, and if project_file gives no path, the preview gets an empty one.
    std::string path = name;
    if (!name.empty() && !Glib::path_is_absolute(name))
        path = project_layout::project_file(project_path_, name).value_or("");
    preview.show_file(kind, path);
}

void MapPropertiesDialogOptionTable::update_sensitivity() {
    // A combo with no active entry has an empty id, so its chooser is greyed out too. Greying out
    // does not drop a file chosen earlier; updateModel still writes it.
    bgm_chooser.set_sensitive(bgm_combo.get_active_id() == "specify");
    backdrop_chooser.set_sensitive(backdrop_combo.get_active_id() == "specify");
}

// Type 2 covers two rows, told apart by the flag: (2, true) gives 2 and (2, false) gives 3. A type
// such as 7 passes through, and fill then leaves no entry active.
int MapPropertiesDialogOptionTable::model_to_combobox(int type, bool allow) {
    if (type == 2) return allow ? 2 : 3;
    return type;
}

// Undoes the split of type 2: row 3 becomes type 2 with allow false. The type -1 of the default
// case does not reach the map, because updateModel skips negative rows.
MapPropertiesDialogOptionTable::TravelOption MapPropertiesDialogOptionTable::combobox_to_model(
    int index) {
    switch (index) {
        case 0:
            return {0, true};
        case 1:
            return {1, true};
        case 2:
            return {2, true};
        case 3:
            return {2, false};
        default:
            return {-1, true};
    }
}

// A combo with no active entry shows a value the map holds but the dialog does not offer (a
// file from elsewhere); confirming other settings keeps that value instead of replacing it. A
// combo still showing what it was filled with writes nothing either: the mapping of the travel
// options would turn a stored pair such as type 0 with allow false into type 0 with allow true.
void MapPropertiesDialogOptionTable::updateModel(Map& map) const {
    int index = 0;
    // The index moves on at every call, written or not, so the six calls below stay in step with
    // filled_rows. If teleport was filled with row 1 and now shows 3, the map gets type 2 and
    // allow false; if it is back on 1, nothing is written.
    auto chosen = [&index, this](const Gtk::ComboBox& combo, auto set) {
        const int row = combo.get_active_row_number();
        if (row >= 0 && row != filled_rows[index]) set(row);
        ++index;
    };
    chosen(teleport_combo, [&](int row) {
        TravelOption teleport = combobox_to_model(row);
        map.set_teleport_type(teleport.type);
        map.set_teleport_allow(teleport.allow);
    });
    chosen(escape_combo, [&](int row) {
        TravelOption escape = combobox_to_model(row);
        map.set_escape_type(escape.type);
        map.set_escape_allow(escape.allow);
    });
    chosen(save_combo, [&](int row) {
        TravelOption save = combobox_to_model(row);
        map.set_save_type(save.type);
        map.set_save_allow(save.allow);
    });
    chosen(wrapping_combo, [&](int row) { map.set_scroll_type(row); });
    chosen(bgm_combo, [&](int row) { map.set_bgm_type(row); });
    chosen(backdrop_combo, [&](int row) { map.set_backdrop_type(row); });
    // The files are checked apart from the combos: with "specify" already stored, picking another
    // file leaves the row unchanged but still has to reach the map.
    if (bgm_chooser.chosen_name()) map.set_bgm_filename(*bgm_chooser.chosen_name());
    if (backdrop_chooser.chosen_name()) map.set_backdrop_filename(*backdrop_chooser.chosen_name());
}
