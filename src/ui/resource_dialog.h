#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "core/resource_kinds.h"
#include "ui/resource_preview.h"

class ProjectDocument;

// Material (the pictures) and Music (the sounds): the kinds on the left, the files of the chosen
// kind in the middle, a preview on the right, and Import…, Export…, Rename… and Delete for the
// chosen file. Files are checked against their kind when they come in; Rename and Delete first
// say what in the project uses the file, and Rename offers to update those references through
// the document (as unsaved changes). Closing the dialog stops any sound.
class ResourceDialog : public Gtk::Dialog {
  public:
    // Runs a question or chooser the dialog asks, modally; answers its response.
    using RunDialog = std::function<int(Gtk::Dialog&)>;

    // `audio_sink`: see SoundPlayer.
    ResourceDialog(Gtk::Window& parent, ProjectDocument& document, resource_kinds::Media media,
                   RunDialog run_dialog, const std::string& audio_sink = "");
    ~ResourceDialog() override;

    void select_kind(resource_kinds::Kind kind);
    resource_kinds::Kind get_kind() const { return kind_; }
    // Selects the file of the current kind; false when there is none of that name.
    bool select_file(const std::string& name);
    // The chosen file's name, "" when none.
    std::string get_selected_file() const;
    // The files listed for the current kind, in order.
    std::vector<std::string> get_files() const;
    ResourcePreview& get_preview() { return preview; }

    // What the buttons do after their chooser or question: copies each file in after checking
    // it; answers the files that were refused, each "NAME: reason".
    std::vector<std::string> import_files(const std::vector<std::string>& paths);

    // A tileset image came in, was replaced, renamed or deleted: what shows one may draw it
    // again.
    sigc::signal<void()>& signal_tilesets_changed() { return signal_tilesets_changed_; }
    // The same for a character sheet: the events drawn with it may be drawn again.
    sigc::signal<void()>& signal_charsets_changed() { return signal_charsets_changed_; }

  private:
    void build_kinds(resource_kinds::Media media);
    void refill_files(const std::string& select = "");
    void on_kind_changed();
    void on_file_changed();
    void on_import();
    void on_export();
    void on_rename();
    void on_delete();
    void files_changed();
    // Copies one file in; "" when done or skipped by the user, else why not.
    std::string import_file(const std::string& path);
    bool ask(Gtk::MessageType type, const std::string& text, const std::string& secondary,
             const std::vector<std::pair<std::string, int>>& buttons, int* response = nullptr);
    void show_error(const std::string& text);
    std::string selected_path() const;
    std::string ask_new_name(const std::string& old_name);
    std::string uses_text(const std::string& path) const;
    void on_hide() override;

    ProjectDocument& document_;
    RunDialog run_dialog_;
    resource_kinds::Kind kind_;

    struct Columns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Glib::ustring> label;
        Gtk::TreeModelColumn<int> value;
        Columns() {
            add(label);
            add(value);
        }
    };
    Columns columns;
    Glib::RefPtr<Gtk::ListStore> kinds_store;
    Glib::RefPtr<Gtk::ListStore> files_store;
    Gtk::TreeView kinds_view;
    Gtk::TreeView files_view;
    Gtk::ScrolledWindow kinds_scroll;
    Gtk::ScrolledWindow files_scroll;
    Gtk::Button import_button{"_Import…", true};
    Gtk::Button export_button{"_Export…", true};
    Gtk::Button rename_button{"_Rename…", true};
    Gtk::Button delete_button{"_Delete", true};
    ResourcePreview preview;
    sigc::signal<void()> signal_tilesets_changed_;
    sigc::signal<void()> signal_charsets_changed_;
};
