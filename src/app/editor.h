#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/editor_commands.h"

class Map;
class MainWindow;
namespace UndoManager {
class Stack;
}

// The application controller. Owns the main window, the open project and its loaded maps, and
// carries out the commands the window and the map tree forward to it.
class Editor : public EditorCommands {
  public:
    // The program's main routine: parses the command line, then prints the version or runs
    // the editor until the main window closes. Returns the process exit status.
    static int main(int argc, char* argv[]);

    // Builds the main window without showing it. Needs an initialised toolkit.
    Editor();
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Shows the main window and opens the first of `files` as the project; the rest are ignored.
    void run(const std::vector<std::string>& files);

    MainWindow& get_main_window() { return *main_window; }

    void open_project(const std::string& project_file);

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

    std::unique_ptr<MainWindow> main_window;
    Glib::ustring game_title;
    std::string project_path;  // directory of the project file, ending in "/"
    std::string project_filename;
    std::vector<std::string> tilesets;
    int current_map_id = 0;
    // All keyed by map id.
    std::unordered_map<int, std::shared_ptr<Map>> maps;
    std::unordered_map<int, Gtk::TreeRowReference> map_references;
    std::unordered_map<int, std::shared_ptr<UndoManager::Stack>> map_changes;
};
