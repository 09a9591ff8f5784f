/*
 * Lists the files of one resource kind at a time and copies, renames and deletes them in the
 * project's folder. Choosing a kind refills the file list, and the selected file decides what the
 * preview shows and which buttons work. After an import, rename or delete the list is read from
 * the folder again, so the stores are a copy of what is on disk. Those three run files_changed()
 * before refill_files(), so the document and the listeners hear of the change first. Questions,
 * errors and choosers go through run_dialog_, so the caller decides how they are run.
 */
#include "ui/resource_dialog.h"

#include <glibmm/miscutils.h>

#include "core/project_document.h"
#include "core/resource_files.h"
#include "core/resource_uses.h"

namespace {

using resource_kinds::Kind;

// GTK's predefined responses are negative, so these positive ids cannot be mistaken for Cancel or
// a closed window in ask().
constexpr int RESPONSE_UPDATE = 1;
constexpr int RESPONSE_RENAME_ONLY = 2;

// Puts the view into its scroller and answers the scroller, so that the call can stand inside
// pack_start(). It scrolls vertically only; the -1 leaves the height to the layout.
Gtk::ScrolledWindow& framed(Gtk::ScrolledWindow& scroll, Gtk::TreeView& view, int width) {
    scroll.add(view);
    scroll.set_shadow_type(Gtk::SHADOW_IN);
    scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll.set_size_request(width, -1);
    return scroll;
}

}  // namespace

// kind_ starts as the first kind of the medium, so of_media() must answer at least one kind:
// front() of an empty list is undefined.
ResourceDialog::ResourceDialog(Gtk::Window& parent, ProjectDocument& document,
                               resource_kinds::Media media, RunDialog run_dialog,
                               const std::string& audio_sink)
    : Gtk::Dialog(media == resource_kinds::Media::PICTURE ? "Material" : "Music", parent, true),
      document_(document),
      run_dialog_(std::move(run_dialog)),
      kind_(resource_kinds::of_media(media).front()),
      preview(audio_sink) {
    set_default_size(820, 480);
    kinds_store = Gtk::ListStore::create(columns);
    files_store = Gtk::ListStore::create(columns);
    kinds_view.set_model(kinds_store);
    kinds_view.append_column("Kind", columns.label);
    files_view.set_model(files_store);
    files_view.append_column("File", columns.label);
    kinds_view.get_accessible()->set_name("Kinds");
    files_view.get_accessible()->set_name("Files");

    auto* buttons = Gtk::make_managed<Gtk::ButtonBox>(Gtk::ORIENTATION_HORIZONTAL);
    buttons->set_layout(Gtk::BUTTONBOX_START);
    buttons->set_spacing(6);
    for (Gtk::Button* button : {&import_button, &export_button, &rename_button, &delete_button})
        buttons->pack_start(*button, false, false);
    auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    middle->pack_start(framed(files_scroll, files_view, 240), true, true);
    middle->pack_start(*buttons, false, false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->set_border_width(12);
    row->pack_start(framed(kinds_scroll, kinds_view, 160), false, true);
    row->pack_start(*middle, true, true);
    row->pack_start(preview, true, true);
    get_content_area()->pack_start(*row, true, true);
    add_button("_Close", Gtk::RESPONSE_CLOSE);

    // The rows must exist before select_kind() at the end looks for one. The handlers are
    // connected in between, so that this first selection already goes through them.
    build_kinds(media);
    kinds_view.get_selection()->signal_changed().connect(
        sigc::mem_fun(*this, &ResourceDialog::on_kind_changed));
    files_view.get_selection()->signal_changed().connect(
        sigc::mem_fun(*this, &ResourceDialog::on_file_changed));
    import_button.signal_clicked().connect(sigc::mem_fun(*this, &ResourceDialog::on_import));
    export_button.signal_clicked().connect(sigc::mem_fun(*this, &ResourceDialog::on_export));
    rename_button.signal_clicked().connect(sigc::mem_fun(*this, &ResourceDialog::on_rename));
    delete_button.signal_clicked().connect(sigc::mem_fun(*this, &ResourceDialog::on_delete));
    show_all_children();
    select_kind(kind_);
}

// Covers a dialog destroyed without having been hidden first; on_hide() covers the usual closing.
ResourceDialog::~ResourceDialog() { preview.stop(); }

void ResourceDialog::on_hide() {
    preview.stop();
    Gtk::Dialog::on_hide();
}

// The kind travels in the value column as an int, which no view column displays; on_kind_changed()
// casts it back.
void ResourceDialog::build_kinds(resource_kinds::Media media) {
    for (Kind kind : resource_kinds::of_media(media)) {
        auto row = *kinds_store->append();
        row[columns.label] = resource_kinds::info(kind).label;
        row[columns.value] = static_cast<int>(kind);
    }
}

// Selecting a row that was not selected emits the change signal, so on_kind_changed() may already
// have refilled the list. Setting kind_ and refilling here as well covers a row that was selected
// before, for which no signal comes. A kind of the other medium matches no row and changes
// nothing.
void ResourceDialog::select_kind(Kind kind) {
    for (const auto& row : kinds_store->children()) {
        if (row[columns.value] == static_cast<int>(kind)) {
            kinds_view.get_selection()->select(row);
            kind_ = kind;
            refill_files();
        }
    }
}

void ResourceDialog::on_kind_changed() {
    const auto row = kinds_view.get_selection()->get_selected();
    // The selection may be empty for a moment; the last kind and its files then stay.
    if (!row) return;
    const Kind kind = static_cast<Kind>(static_cast<int>((*row)[columns.value]));
    // The same kind reported again keeps the list and the file selected in it. An empty list is
    // read again, which is also how the first selection gets past this line, since kind_ is
    // already set by then.
    if (kind == kind_ && files_store->children().size() > 0) return;
    kind_ = kind;
    refill_files();
}

// Rereads the folder of the current kind. Clearing the store drops the selection, so a file that
// should stay chosen has to be passed as `select`; a name that is not listed leaves nothing
// chosen.
void ResourceDialog::refill_files(const std::string& select) {
    files_store->clear();
    for (const std::string& name :
         resource_kinds::list_files(document_.get_project_path(), kind_)) {
        auto row = *files_store->append();
        row[columns.label] = name;
    }
    if (!select.empty()) select_file(select);
    // Called directly because no signal comes when nothing was selected before or after. It also
    // makes the preview read the file again when its name is the same but its contents were
    // replaced.
    on_file_changed();
}

bool ResourceDialog::select_file(const std::string& name) {
    for (const auto& row : files_store->children()) {
        if (row[columns.label] == name) {
            files_view.get_selection()->select(row);
            return true;
        }
    }
    return false;
}

std::string ResourceDialog::get_selected_file() const {
    // The cast is there only to reach the selection from a const method; nothing is changed
    // through it.
    const auto row = const_cast<Gtk::TreeView&>(files_view).get_selection()->get_selected();
    return row ? Glib::ustring((*row)[columns.label]).raw() : std::string();
}

std::vector<std::string> ResourceDialog::get_files() const {
    std::vector<std::string> names;
    for (const auto& row : files_store->children())
        names.push_back(Glib::ustring(row[columns.label]).raw());
    return names;
}

// With no file chosen the path is empty too, which on_export() and the preview take to mean there
// is no file.
std::string ResourceDialog::selected_path() const {
    const std::string name = get_selected_file();
    return name.empty() ? name
                        : resource_kinds::file_path(document_.get_project_path(), kind_, name);
}

// Import is left out here, as it needs no chosen file. The others stay disabled without one, and
// the empty path clears the preview.
void ResourceDialog::on_file_changed() {
    const bool chosen = !get_selected_file().empty();
    for (Gtk::Button* button : {&export_button, &rename_button, &delete_button})
        button->set_sensitive(chosen);
    preview.show_file(kind_, selected_path());
}

// Must run after the files on disk have changed. For tilesets the document rereads its own first,
// so that a listener that draws in answer to the signal finds the new images.
void ResourceDialog::files_changed() {
    if (kind_ == Kind::CHARSET) signal_charsets_changed_.emit();
    if (kind_ != Kind::TILESET) return;
    document_.reread_tilesets();
    signal_tilesets_changed_.emit();
}

// Asks with the given buttons and answers whether the user went ahead: any response other than
// Cancel, a closed window or none counts as yes. `response`, when given, receives the id even if
// the answer is no. With “Rename _Only”, for example, it receives 2 and the result is true.
bool ResourceDialog::ask(Gtk::MessageType type, const std::string& text,
                         const std::string& secondary,
                         const std::vector<std::pair<std::string, int>>& buttons, int* response) {
    Gtk::MessageDialog dialog(*this, text, false, type, Gtk::BUTTONS_NONE, true);
    if (!secondary.empty()) dialog.set_secondary_text(secondary);
    for (const auto& [label, id] : buttons) dialog.add_button(label, id);
    // Enter declines unless the user moves to another button, which matters as some of these
    // questions replace or delete files.
    dialog.set_default_response(Gtk::RESPONSE_CANCEL);
    const int answer = run_dialog_(dialog);
    if (response) *response = answer;
    return answer != Gtk::RESPONSE_CANCEL && answer != Gtk::RESPONSE_DELETE_EVENT &&
           answer != Gtk::RESPONSE_NONE;
}

void ResourceDialog::show_error(const std::string& text) {
    Gtk::MessageDialog dialog(*this, text, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
    run_dialog_(dialog);
}

void ResourceDialog::on_import() {
    Gtk::FileChooserDialog chooser(*this, "Import", Gtk::FILE_CHOOSER_ACTION_OPEN);
    chooser.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    chooser.add_button("_Import", Gtk::RESPONSE_ACCEPT);
    chooser.set_select_multiple(true);
    if (run_dialog_(chooser) != Gtk::RESPONSE_ACCEPT) return;
    const std::vector<std::string> files = chooser.get_filenames();
    // Gone before the questions and refusals that importing may bring.
    chooser.hide();
    const std::vector<std::string> refused = import_files(files);
    if (refused.empty()) return;
    std::string list;
    for (const std::string& line : refused) list += line + "\n";
    Gtk::MessageDialog dialog(*this,
                              refused.size() == 1
                                  ? "A file was not imported."
                                  : std::to_string(refused.size()) + " files were not imported.",
                              false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
    dialog.set_secondary_text(list);
    run_dialog_(dialog);
}

// Goes on past a refused file, so one bad file does not hold back the rest. The notification and
// the refill come once, after the loop, rather than for each file.
std::vector<std::string> ResourceDialog::import_files(const std::vector<std::string>& paths) {
    std::vector<std::string> refused;
    // The last accepted file that is in the folder, to be selected afterwards. A file the user
    // chose to keep counts as well: with a.png refused, b.png copied and c.png kept, `refused` has
    // one line and c.png is selected.
    std::string last;
    for (const std::string& path : paths) {
        const std::string name = Glib::path_get_basename(path);
        const std::string reason = import_file(path);
        if (!reason.empty())
            refused.push_back(name + ": " + reason);
        else if (Glib::file_test(
                     resource_kinds::file_path(document_.get_project_path(), kind_, name),
                     Glib::FILE_TEST_EXISTS))
            last = name;
    }
    files_changed();
    refill_files(last);
    return refused;
}

// The checks run from the name to the contents to the destination, so the user is asked about
// replacing a file only when the new one could be used.
std::string ResourceDialog::import_file(const std::string& path) {
    const std::string name = Glib::path_get_basename(path);
    if (!resource_files::is_valid_name(name))
        return "a file's name must not start with a dot and must be UTF-8";
    const resource_kinds::Verdict verdict = resource_kinds::check_file(kind_, path);
    if (!verdict.fits) return verdict.reason;
    const std::string destination =
        resource_kinds::file_path(document_.get_project_path(), kind_, name);
    // A file picked from the project's own folder would otherwise bring up a question about
    // replacing it with itself, and then be copied onto itself.
    if (Glib::canonicalize_filename(path) == Glib::canonicalize_filename(destination))
        return "";  // already there
    // ask() runs only if the name is taken. Its secondary text lists the places that would show
    // the new contents. Keeping the old file is the user's choice and no refusal, hence the empty
    // reason.
    if (Glib::file_test(destination, Glib::FILE_TEST_EXISTS) &&
        !ask(Gtk::MESSAGE_QUESTION,
             "“" + name + "” is already in " + resource_kinds::info(kind_).folder + ". Replace it?",
             uses_text(destination),
             {{"_Keep It", Gtk::RESPONSE_CANCEL}, {"_Replace", Gtk::RESPONSE_ACCEPT}}))
        return "";
    // A failed copy becomes a reason like the others, so import_files() can report it and carry
    // on.
    try {
        resource_files::copy(path, destination);
    } catch (const Glib::Error& error) {
        return error.what();
    }
    return "";
}

void ResourceDialog::on_export() {
    const std::string source = selected_path();
    if (source.empty()) return;
    Gtk::FileChooserDialog chooser(*this, "Export", Gtk::FILE_CHOOSER_ACTION_SAVE);
    chooser.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    chooser.add_button("_Export", Gtk::RESPONSE_ACCEPT);
    // The chooser itself asks before an existing file is picked, so no question follows here.
    chooser.set_do_overwrite_confirmation(true);
    chooser.set_current_name(get_selected_file());
    if (run_dialog_(chooser) != Gtk::RESPONSE_ACCEPT) return;
    const std::string destination = chooser.get_filename();
    chooser.hide();
    try {
        resource_files::copy(source, destination);
    } catch (const Glib::Error& error) {
        show_error(error.what());
    }
}

// One line for each use, ready to be shown in a question. An empty text means the file is unused,
// and on_rename() and on_delete() choose their questions by that.
std::string ResourceDialog::uses_text(const std::string& path) const {
    std::string text;
    for (const resource_uses::Reference& use : resource_uses::uses_of(document_, path))
        text += use.place + "\n";
    return text;
}

// Answers the typed name unchecked. Cancelling and clearing the entry both give an empty string,
// which on_rename() takes as giving up.
std::string ResourceDialog::ask_new_name(const std::string& old_name) {
    Gtk::Dialog dialog("Rename", *this, true);
    Gtk::Entry entry;
    entry.set_text(old_name);
    // Together with the default response set below, this makes Enter in the entry confirm the new
    // name.
    entry.set_activates_default(true);
    entry.get_accessible()->set_name("New name");
    auto* label = Gtk::make_managed<Gtk::Label>("New _name:", true);
    label->set_mnemonic_widget(entry);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->set_border_width(12);
    row->pack_start(*label, false, false);
    row->pack_start(entry, true, true);
    dialog.get_content_area()->pack_start(*row, true, true);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Rename", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog.show_all_children();
    if (run_dialog_(dialog) != Gtk::RESPONSE_ACCEPT) return {};
    return entry.get_text();
}

void ResourceDialog::on_rename() {
    const std::string old_name = get_selected_file();
    if (old_name.empty()) return;
    const std::string new_name = ask_new_name(old_name);
    if (new_name.empty() || new_name == old_name) return;
    if (!resource_files::is_valid_name(new_name)) {
        show_error("“" + new_name +
                   "” cannot be a file's name here: it must not be empty or start with a dot, "
                   "and it must not hold a slash.");
        return;
    }
    const std::string old_path = selected_path();
    const std::string new_path =
        resource_kinds::file_path(document_.get_project_path(), kind_, new_name);
    // Said before the references are asked about: the rename could not happen anyway.
    if (Glib::file_test(new_path, Glib::FILE_TEST_EXISTS)) {
        show_error("“" + new_name + "” is already in " + resource_kinds::info(kind_).folder +
                   ": choose another name.");
        return;
    }
    const std::string uses = uses_text(old_path);
    // Stands when the file has no uses, since ask() is then not called and nothing else sets the
    // answer.
    int answer = RESPONSE_RENAME_ONLY;
    if (!uses.empty() &&
        !ask(Gtk::MESSAGE_QUESTION,
             "“" + old_name + "” is used here. Update these to “" + new_name + "”?",
             uses + "\nUpdated references are unsaved changes until you save; Revert, or "
                    "closing without saving, gives the file its old name back.",
             {{"_Cancel", Gtk::RESPONSE_CANCEL},
              {"Rename _Only", RESPONSE_RENAME_ONLY},
              {"Rename and _Update", RESPONSE_UPDATE}},
             &answer))
        return;
    // The file is renamed before any reference is touched, so a failure here leaves the document
    // as it was.
    try {
        resource_files::rename(old_path, new_path);
    } catch (const Glib::Error& error) {
        show_error("“" + old_name + "” could not be renamed: " + error.what());
        return;
    }
    files_changed();
    // The document is told of the new name only if the user chose to update and at least one
    // reference changed. After “Rename _Only” the references keep the old name.
    if (answer == RESPONSE_UPDATE && resource_uses::rename(document_, old_path, new_path) > 0)
        document_.file_renamed(old_path, new_path);
    refill_files(new_name);
}

void ResourceDialog::on_delete() {
    const std::string name = get_selected_file();
    if (name.empty()) return;
    const std::string path = selected_path();
    const std::string uses = uses_text(path);
    // Both questions answer through ask(), so closing the window deletes nothing. A file in use
    // gets a warning that lists its uses, and deleting it leaves those references as they are.
    const bool confirmed =
        uses.empty()
            ? ask(Gtk::MESSAGE_QUESTION, "Delete “" + name + "”?", "This cannot be undone.",
                  {{"_Cancel", Gtk::RESPONSE_CANCEL}, {"_Delete", Gtk::RESPONSE_ACCEPT}})
            : ask(Gtk::MESSAGE_WARNING, "“" + name + "” is still in use. Delete it anyway?",
                  uses + "\nThese will name a file that is not there.",
                  {{"_Cancel", Gtk::RESPONSE_CANCEL}, {"Delete _Anyway", Gtk::RESPONSE_ACCEPT}});
    if (!confirmed) return;
    // Playback ends before the file goes away. If removal then fails, the file stays listed and
    // selected, and can be played again.
    preview.stop();
    try {
        resource_files::remove(path);
    } catch (const Glib::Error& error) {
        show_error("“" + name + "” could not be deleted: " + error.what());
        return;
    }
    files_changed();
    // No name is passed, so nothing is selected: the preview empties and the file buttons are
    // disabled.
    refill_files();
}
