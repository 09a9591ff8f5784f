#pragma once

#include "ui/maptree_menu.h"

class MapSession;

// What the main window and its children need of the application controller. The Editor
// implements it; the window forwards its actions and the map tree's signals here.
class EditorCommands {
  public:
    virtual ~EditorCommands() = default;

    // File menu and tool bar.
    virtual void open_project_from_dialog() = 0;
    virtual void save_changes() = 0;
    virtual void reload_project() = 0;
    virtual void close_project() = 0;
    virtual void create_project() = 0;

    virtual void show_database() = 0;
    // Tools → Material and Music, and the tool bar's Create Game Disk.
    virtual void show_material() = 0;
    virtual void show_music() = 0;
    virtual void create_game_disk() = 0;
    // Test → Play test: plays the project in a window of its own.
    virtual void play_test() = 0;
    virtual void on_about() = 0;
    // Help contents: opens the user guide.
    virtual void show_help() = 0;
    virtual void on_undo() = 0;
    virtual void on_redo() = 0;

    // Map tree view signals; each carries the map id (-1 while no row is selected).
    virtual void on_map_selected(int map_id) = 0;
    virtual void on_map_properties(int map_id) = 0;
    virtual void on_map_new(int map_id) = 0;
    virtual void on_map_delete(int map_id) = 0;
    virtual void on_map_shift(int map_id) = 0;
    virtual void on_map_dungeon(int map_id) = 0;
    virtual void on_map_copy(int map_id) = 0;
    virtual void on_map_paste(int map_id) = 0;  // the parent: 0 for the top level
    // Which of Generate Dungeon, Copy Map and Paste Map can act on the row of `map_id`.
    virtual MapTreeMenu::Sensitivity map_command_state(int map_id) const = 0;

    // Id of the map shown on the canvas; 0 when none is open.
    virtual int get_current_map_id() const = 0;
    // The editing session: the shown map, layer, tool and zoom the window's controls show and
    // change.
    virtual MapSession& get_session() = 0;

    // Called before Quit or closing the window ends the program. Returns false when the user
    // chose to keep the window open (for example to keep unsaved changes).
    virtual bool confirm_quit() = 0;
};
