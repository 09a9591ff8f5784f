#include "ui/project_create_dialog.h"

#include "ui/ok_cancel_dialog.h"

ProjectCreateDialog::ProjectCreateDialog(Gtk::Window* parent, const Glib::ustring& name,
                                         bool compability, const std::string& path) {
    setup_ok_cancel_dialog(*this, "New Project", parent);

    auto* name_frame = Gtk::make_managed<Gtk::Frame>("Game Name");
    name_frame->add(name_entry);
    // A frame's title does not name its child for assistive technology; say it explicitly.
    name_entry.get_accessible()->set_name("Game Name");
    auto* path_frame = Gtk::make_managed<Gtk::Frame>("Project Path");
    path_frame->add(path_chooser);
    Gtk::Box* content = get_content_area();
    content->pack_start(*name_frame, false, false, 5);
    content->pack_start(*path_frame, true, true, 5);
    content->pack_start(compability_check, false, false, 5);

    // The chooser's own natural size leaves no room to browse comfortably.
    Gtk::Requisition minimum, natural;
    path_chooser.get_preferred_size(minimum, natural);
    path_chooser.set_size_request(natural.width + 300, natural.height + 150);

    if (!name.empty()) set_project_name(name);
    name_entry.set_text(project_name);
    set_project_compability(compability);
    compability_check.set_active(compability);
    if (!path.empty()) {
        set_project_path(path);
        path_chooser.select_filename(path);
    } else {
        // The chooser would start among recent files, where a typed folder name counts for
        // nothing; a real folder to browse from avoids that.
        start_folder = Glib::get_home_dir();
        path_chooser.set_current_folder(start_folder);
    }

    compability_check.signal_toggled().connect(
        [this] { set_project_compability(compability_check.get_active()); });
    name_entry.signal_changed().connect([this] { set_project_name(name_entry.get_text()); });
    path_chooser.signal_selection_changed().connect([this] { set_project_path(chosen_path()); });

    // New projects are always restricted to the compatible features; the box only says so.
    compability_check.set_active(true);
    compability_check.set_sensitive(false);
    show_all();
    // The chooser would take the focus from the field a user fills in first.
    name_entry.grab_focus();
}

void ProjectCreateDialog::on_response(int response_id) {
    was_confirmed = response_id == Gtk::RESPONSE_OK;
    // A folder typed into the location bar changes no selection; the chooser still knows it.
    if (was_confirmed) set_project_path(chosen_path());
    if (!was_confirmed) hide();
}

std::string ProjectCreateDialog::chosen_path() {
    // With nothing selected a folder chooser reports the folder it shows; the folder the dialog
    // itself started in is no choice of the user's.
    std::string path = path_chooser.get_filename();
    if (!start_folder.empty() && path == start_folder &&
        path_chooser.get_current_folder() == start_folder)
        return {};
    return path;
}
