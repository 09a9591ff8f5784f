#include "ui/stored_file_chooser.h"

#include "core/project_layout.h"

StoredFileChooser::StoredFileChooser(const Glib::ustring& title, const std::string& project_path)
    : Gtk::FileChooserButton(title, Gtk::FILE_CHOOSER_ACTION_OPEN), project_path_(project_path) {
    if (!project_path_.empty()) set_current_folder(project_path_);
    // Left to the table, the button shrank to its icon and "…", hiding the file it shows.
    set_width_chars(16);
    // Only the user's own choice counts: the toolkit emits this for nothing else.
    signal_file_set().connect(sigc::mem_fun(*this, &StoredFileChooser::on_picked));
}

void StoredFileChooser::show_stored(const std::string& name) {
    if (name.empty()) return;
    // Only the name is shown; nothing of the file is read here.
    const std::string file =
        Glib::path_is_absolute(name) ? name : Glib::build_filename(project_path_, name);
    select_filename(file);
}

void StoredFileChooser::on_picked() {
    const std::string file = get_filename();
    if (file.empty()) return;
    chosen_ = project_layout::stored_name(project_path_, file);
    signal_chosen_.emit(*chosen_);
}
