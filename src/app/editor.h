#pragma once

#include <gtkmm.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog_runner.h"
#include "app/editor_prompts.h"
#include "core/clock.h"
#include "core/dungeon_generator.h"
#include "core/map_session.h"
#include "core/project_document.h"
#include "ui/editor_commands.h"

class MainWindow;
class PlayWindow;
class MaptreeMirror;
class MapPresenter;
class ProjectGuard;

// The application controller: thin glue between the main window, the project document and the
// editing session. It carries out the commands the window and the map tree forward to it by
// asking the document, shows what the document reports and puts the session's shown map on the
// palette and the canvas; what is shown, and how, the session alone keeps.
class Editor : public EditorCommands {
  public:
    // The program's main routine: parses the command line, then prints the version or runs
    // the editor until the main window closes. Returns the process exit status.
    static int main(int argc, char* argv[]);

    // Builds the main window without showing it. Needs an initialised toolkit. Modal dialogs
    // run through `runner` (the editor's own when null), and the recovery copies are kept by
    // the time of `clock`; both must outlive the editor.
    explicit Editor(DialogRunner* runner = nullptr, Clock& clock = Clock::main_loop());
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Shows the main window and opens the first of `files` as the project; the rest are ignored.
    void run(const std::vector<std::string>& files);

    MainWindow& get_main_window() { return *main_window; }

    // Opens the project whose project file is at `project_file` (relative to the working
    // directory or absolute). A failure is shown in an error dialog and leaves no project open.
    void open_project(const std::string& project_file);
    bool is_project_open() const { return document.is_open(); }
    // Whether any loaded map or the map tree changed since the project was read or saved.
    bool has_unsaved_changes() const { return document.has_unsaved_changes(); }
    const std::vector<std::string>& get_tilesets() const { return document.get_tilesets(); }
    const std::string& get_game_title() const { return document.get_game_title(); }
    // The open map's record, or nullptr.
    const Map* get_map() const;
    UndoManager::Stack* get_map_changes() const;
    const LoadedMaps& get_loaded_maps() const { return document.get_maps(); }
    // The start positions read from the game file.
    const Party& get_party() const { return document.get_party(); }
    const Vehicle& get_boat() const { return document.get_boat(); }
    const Vehicle& get_ship() const { return document.get_ship(); }
    const Vehicle& get_airship() const { return document.get_airship(); }
    ProjectDocument& get_document() { return document; }
    MapSession& get_session() override { return session; }

    // EditorCommands
    void open_project_from_dialog() override;
    void save_changes() override;
    void reload_project() override;
    void close_project() override;
    void create_project() override;
    void show_database() override;
    void show_material() override;
    void show_music() override;
    void play_test() override;
    // The play test's window while one runs; null otherwise.
    PlayWindow* get_play_window() { return play_window.get(); }
    void create_game_disk() override;
    // The GStreamer element sounds go to ("fakesink" in tests); "" for the desktop's.
    void set_audio_sink(std::string sink) { audio_sink = std::move(sink); }
    void on_about() override;
    void show_help() override;
    void on_undo() override;
    void on_redo() override;
    void on_map_selected(int map_id) override;
    void on_map_properties(int map_id) override;
    void on_map_new(int map_id) override;
    void on_map_delete(int map_id) override;
    void on_map_shift(int map_id) override;
    void on_map_dungeon(int map_id) override;
    void on_map_copy(int map_id) override;
    void on_map_paste(int map_id) override;
    MapTreeMenu::Sensitivity map_command_state(int map_id) const override;
    int get_current_map_id() const override;
    bool confirm_quit() override;

  private:
    static void show_version();

    // Shows the document's failure or notices; false when it failed.
    bool report(const DocumentResult& result);
    // Writes the project; false after a failure, which has been shown.
    bool save_project();
    // Forgets the open project without asking, as Close does after its question. What it took
    // is handed back to the system unless another project is read at once (`reading_next`),
    // which reuses that memory rather than faulting it in again. Files renamed with references
    // that are dropped now get their saved names back; returns the note that says so.
    std::string discard_project(bool reading_next = false);
    // Asks whether to save unsaved changes; false when the user keeps the project open.
    bool confirm_close();
    // The window title from the project's title and whether anything is unsaved.
    void update_title();
    // Selects the map's row in the tree, which shows the map, when the map is loaded.
    void show_map_in_tree(int map_id);

    // The shown map.
    void open_map(int map_id);
    // Puts the session's shown map on the palette and the canvas, or empties them.
    void present_shown_map();
    void on_shown_map_changed(int previous);
    void reload_map();
    void update_undo_redo_buttons();
    void on_map_replaced(int map_id, ProjectDocument::MapChange change);
    // Opens the Event dialog for the event at `cell` of the shown map, or a new one there, and
    // puts what it leaves into the document.
    void on_open_event(Point cell);
    void show_map_status(const Glib::ustring& message);
    // What the status bar says of the map's tileset: `problem` (why the image it names cannot
    // be used, "" for none) and where to choose another, or that it names none; "" when its
    // tiles show.
    std::string tileset_status(int map_id, const std::string& tileset_file,
                               const std::string& problem) const;
    // Tells the user that the map under `map_id` has no record; false when it has one.
    bool refuse_unloaded_map(int map_id, const char* command);
    // Whether the user lets a resize or shift of the map drop what `cut` counts; true when it
    // drops nothing.
    bool may_cut(int map_id, const MapCut& cut);

    std::string audio_sink;
    DialogRunner own_runner;
    DialogRunner& runner;
    // Both outlive the window, whose widgets follow them.
    ProjectDocument document;
    MapSession session{document};
    std::unique_ptr<PlayWindow> play_window;
    // What the Generate Dungeon dialog starts from: the sample tileset's stone floor and wall at
    // first, then the settings last confirmed.
    dungeon::Settings dungeon_settings{dungeon::Style::ROOMS, 6, 4, 9, 1, 45, 1, 32, 44, 0};
    std::unique_ptr<MainWindow> main_window;
    std::unique_ptr<EditorPrompts> prompts;
    std::unique_ptr<MaptreeMirror> tree_mirror;
    std::unique_ptr<MapPresenter> presenter;
    // The lock, the watch on the files, the questions about them and the recovery copies.
    std::unique_ptr<ProjectGuard> guard;
};
