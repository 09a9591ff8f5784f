#include "ui/map_properties_dialog.h"

#include "core/map.h"
#include "ui/ok_cancel_dialog.h"

MapPropertiesDialog::MapPropertiesDialog(Gtk::Window* parent, Map& map_,
                                         const std::vector<std::string>& tilesets,
                                         const std::string& project_path)
    : map(map_), basic_page(map_, tilesets, project_path) {
    setup_ok_cancel_dialog(*this, "Map Properties", parent);
    set_default_response(Gtk::RESPONSE_OK);

    notebook.set_scrollable(true);
    notebook.append_page(basic_page, "Basic Settings");
    const char* notice_text = "This feature is not yet supported by the Editor.";
    notebook.append_page(*Gtk::make_managed<Gtk::Label>(notice_text), "Enemy Settings");
    auto* dungeon_page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    dungeon_page->set_valign(Gtk::ALIGN_CENTER);
    dungeon_page->pack_start(*Gtk::make_managed<Gtk::Label>(notice_text), false, false);
    generate_dungeon.set_halign(Gtk::ALIGN_CENTER);
    generate_dungeon.signal_clicked().connect([this] { response(GENERATE_DUNGEON); });
    dungeon_page->pack_start(generate_dungeon, false, false);
    notebook.append_page(*dungeon_page, "Dungeon Generator");
    get_content_area()->pack_start(notebook, true, true);
    show_all();
}

MapPropertiesDialog::SizeChange MapPropertiesDialog::getSizeChange() const {
    MapPropertiesDialogBasicPage::Size size = basic_page.getSize();
    return {size.width - map.get_width(), size.height - map.get_height()};
}

void MapPropertiesDialog::updateModel() { basic_page.updateModel(map); }

void MapPropertiesDialog::on_response(int response_id) {
    was_confirmed = response_id == Gtk::RESPONSE_OK || response_id == GENERATE_DUNGEON;
    if (was_confirmed) basic_page.commit_typed_values();
    hide();
}

// The pages are destroyed before the notebook and leave it one by one; with tabs shown, the
// accessibility toolkit asks the notebook for the tab label of each page already gone, which
// logs a critical for every page. Without tabs it does not ask.
MapPropertiesDialog::~MapPropertiesDialog() { notebook.set_show_tabs(false); }
