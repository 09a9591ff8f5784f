#include "ui/map_properties_dialog_basic_page.h"

#include <algorithm>

#include "core/map.h"
#include "core/utils.h"

namespace {

// Enough for any real name, and short enough to lay out at once.
constexpr size_t shown_name_chars = 1000;

}  // namespace

MapPropertiesDialogBasicPage::MapPropertiesDialogBasicPage(const Map& map,
                                                           const std::vector<std::string>& tilesets,
                                                           const std::string& project_path)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5),
      original_size{map.get_width(), map.get_height()},
      offered_size{std::clamp(original_size.width, min_size, max_size),
                   std::clamp(original_size.height, min_size, max_size)},
      width_spin(Gtk::Adjustment::create(offered_size.width, min_size, max_size, 1.0, 5.0, 0.0),
                 1.0, 0),
      height_spin(Gtk::Adjustment::create(offered_size.height, min_size, max_size, 1.0, 5.0, 0.0),
                  1.0, 0),
      option_table(map, project_path),
      panorama_table(map, project_path) {
    set_halign(Gtk::ALIGN_START);
    set_valign(Gtk::ALIGN_START);

    // An entry holds at most 65,535 characters and lays all of them out; a longer name is shown
    // cut, and stays whole in the map unless the user edits it.
    name_entry.set_text(utils_shortened(map.get_name(), shown_name_chars));
    shown_name = name_entry.get_text();
    name_entry.set_activates_default(true);
    for (const std::string& name : tilesets) tileset_combo.append(name, name);
    // A tileset that is not among the names leaves no entry active.
    tileset_combo.set_active_id(map.get_tileset());

    auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 5);
    left->pack_start(framed("Name", name_entry), true, false);
    left->pack_start(framed("Tileset", tileset_combo), true, false);
    left->pack_start(framed("Dimensions", build_dimensions()), true, false);
    left->pack_start(framed("Options", option_table), true, false);
    pack_start(*left, true, false);
    pack_start(framed("Background", panorama_table), true, false);
}

Gtk::Frame& MapPropertiesDialogBasicPage::framed(const char* title, Gtk::Widget& child) {
    // A frame's title does not name its child for assistive technology; say it explicitly.
    if (dynamic_cast<Gtk::Entry*>(&child) || dynamic_cast<Gtk::ComboBox*>(&child))
        child.get_accessible()->set_name(title);
    auto* frame = Gtk::make_managed<Gtk::Frame>(title);
    frame->add(child);
    return *frame;
}

Gtk::Table& MapPropertiesDialogBasicPage::build_dimensions() {
    auto* table = Gtk::make_managed<Gtk::Table>(2, 2, false);
    table->set_col_spacings(5);
    int row = 0;
    for (auto [text, spin] : {std::pair{"Width:", &width_spin}, {"Height:", &height_spin}}) {
        spin->set_numeric(true);
        spin->set_activates_default(true);
        auto* label = Gtk::make_managed<Gtk::Label>(text);
        label->set_halign(Gtk::ALIGN_START);
        label->set_mnemonic_widget(*spin);
        table->attach(*label, 0, 1, row, row + 1, Gtk::FILL, Gtk::FILL);
        table->attach(*spin, 1, 2, row, row + 1, Gtk::FILL | Gtk::EXPAND, Gtk::FILL);
        ++row;
    }
    return *table;
}

MapPropertiesDialogBasicPage::Size MapPropertiesDialogBasicPage::getSize() const {
    Size shown{width_spin.get_value_as_int(), height_spin.get_value_as_int()};
    return shown == offered_size ? original_size : shown;
}

void MapPropertiesDialogBasicPage::commit_typed_values() {
    width_spin.update();
    height_spin.update();
    panorama_table.commit_typed_values();
}

void MapPropertiesDialogBasicPage::updateModel(Map& map) const {
    if (name_entry.get_text() != shown_name) map.set_name(name_entry.get_text());
    // A map whose tileset image is missing from the project keeps its name when the user picks
    // none, so that confirming other settings never loses which tileset the map was painted with.
    if (tileset_combo.get_active_row_number() >= 0) map.set_tileset(tileset_combo.get_active_id());
    Size size = getSize();
    if (size.width != map.get_width() || size.height != map.get_height())
        map.set_size(size.width, size.height);
    option_table.updateModel(map);
    panorama_table.updateModel(map);
}
