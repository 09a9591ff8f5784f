#pragma once

#include <gtkmm.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog_runner.h"
#include "app/editor_prompts.h"
#include "core/loaded_maps.h"
#include "core/party.h"
#include "core/vehicle.h"
#include "ui/editor_commands.h"

class MainWindow;
class MaptreeRows;
class MapPresenter;
class XmlNode;

// The application controller. Owns the main window, the open project and its loaded maps, and
// carries out the commands the window and the map tree forward to it.
class Editor : public EditorCommands {
  public:
    // The program's main routine: parses the command line, then prints the version or runs
    // the editor until the main window closes. Returns the process exit status.
    static int main(int argc, char* argv[]);

    // Builds the main window without showing it. Needs an initialised toolkit. Modal dialogs
    // run through `runner` (the editor's own when null), which must outlive the editor.
    explicit Editor(DialogRunner* runner = nullptr);
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Shows the main window and opens the first of `files` as the project; the rest are ignored.
    void run(const std::vector<std::string>& files);

    MainWindow& get_main_window() { return *main_window; }

    // Opens the project whose project file is at `project_file` (relative to the working
    // directory or absolute). A failure is shown in an error dialog and leaves no project open.
    void open_project(const std::string& project_file);
    bool is_project_open() const { return project_open; }
    // Whether any loaded map or the map tree changed since the project was read or saved.
    bool has_unsaved_changes() const;
    const std::vector<std::string>& get_tilesets() const { return tilesets; }
    const Glib::ustring& get_game_title() const { return game_title; }
    // The open map's record, or nullptr.
    Map* get_map() const;
    UndoManager::Stack* get_map_changes() const;
    const LoadedMaps& get_loaded_maps() const { return maps; }
    // The start positions read from the game file.
    const Party& get_party() const { return party; }
    const Vehicle& get_boat() const { return boat; }
    const Vehicle& get_ship() const { return ship; }
    const Vehicle& get_airship() const { return airship; }

    // EditorCommands
    void open_project_from_dialog() override;
    void save_changes() override;
    void reload_project() override;
    void close_project() override;
    void create_project() override;
    void show_database() override;
    void on_about() override;
    void on_undo() override;
    void on_redo() override;
    void on_map_selected(int map_id) override;
    void on_map_properties(int map_id) override;
    void on_map_new(int map_id) override;
    void on_map_delete(int map_id) override;
    void on_map_shift(int map_id) override;
    int get_current_map_id() const override;
    bool confirm_quit() override;

  private:
    static void show_version();

    // Project files.
    void load_project_data();
    void load_maptree_data();
    bool load_map_data(int map_id);
    void save_map_data(int map_id);
    void save_maptree_data();
    // Writes every changed map, the open map and the map tree; false after a failure, which
    // has been shown.
    bool save_project();
    // Forgets the open project without asking, as Close does after its question.
    void discard_project();
    // Asks whether to save unsaved changes; false when the user keeps the project open.
    bool confirm_close();

    // The open map.
    void open_map(int map_id);
    void close_map();
    void reload_map();
    void update_undo_redo_buttons();
    void on_map_reordered(int map_id, const Gtk::TreeRowReference& reference);
    void on_layer_painted(LayerType layer, const TileGrid& before, const TileGrid& after);
    void show_map_status(const Glib::ustring& message);
    // Tells the user that the map under `map_id` has no record; false when it has one.
    bool refuse_unloaded_map(int map_id, const char* command);

    DialogRunner own_runner;
    DialogRunner& runner;
    std::unique_ptr<MainWindow> main_window;
    std::unique_ptr<EditorPrompts> prompts;
    std::unique_ptr<MaptreeRows> rows;
    std::unique_ptr<MapPresenter> presenter;

    bool project_open = false;
    Glib::ustring game_title;
    std::string project_path;  // directory of the project file, ending in "/"
    std::string project_filename;
    std::unique_ptr<XmlNode> project_node;
    std::unique_ptr<XmlNode> game_node;
    std::vector<std::string> tilesets;
    Party party;
    Vehicle boat{"boat"};
    Vehicle ship{"ship"};
    Vehicle airship{"airship"};
    int current_map_id = 0;
    LoadedMaps maps;
    // Why the file of a map row could not be loaded, for the rows whose file exists.
    std::map<int, std::string> map_load_errors;
    // A map was created, deleted, moved or renamed since the map tree file was read or written.
    bool tree_changed = false;
};
