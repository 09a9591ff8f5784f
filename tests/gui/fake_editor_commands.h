/*
 * Stands in for the editor behind the main window, so that a test can drive the window and then
 * ask what it called. The commands do no work: each adds one to a tally kept under its own method
 * name, and those for a map also keep the map's id. What the queries answer comes from public
 * fields, which a test sets before it acts on the window.
 */
#pragma once

#include <map>
#include <string>

#include "core/map_session.h"
#include "core/project_document.h"
#include "ui/editor_commands.h"

// Records which editor commands the window called, and how often.
class FakeEditorCommands : public EditorCommands {
  public:
    void open_project_from_dialog() override { ++calls["open_project_from_dialog"]; }
    void save_changes() override { ++calls["save_changes"]; }
    void reload_project() override { ++calls["reload_project"]; }
    void close_project() override { ++calls["close_project"]; }
    void create_project() override { ++calls["create_project"]; }
    void show_database() override { ++calls["show_database"]; }
    void show_material() override { ++calls["show_material"]; }
    void play_test() override { ++calls["play_test"]; }
    void show_music() override { ++calls["show_music"]; }
    void create_game_disk() override { ++calls["create_game_disk"]; }
    void on_about() override { ++calls["on_about"]; }
    void show_help() override { ++calls["show_help"]; }
    void on_undo() override { ++calls["on_undo"]; }
    void on_redo() override { ++calls["on_redo"]; }
    void on_map_selected(int map_id) override { record("on_map_selected", map_id); }
    void on_map_properties(int map_id) override { record("on_map_properties", map_id); }
    void on_map_new(int map_id) override { record("on_map_new", map_id); }
    void on_map_delete(int map_id) override { record("on_map_delete", map_id); }
    void on_map_shift(int map_id) override { record("on_map_shift", map_id); }
    void on_map_dungeon(int map_id) override { record("on_map_dungeon", map_id); }
    void on_map_copy(int map_id) override { record("on_map_copy", map_id); }
    void on_map_paste(int map_id) override { record("on_map_paste", map_id); }
    MapTreeMenu::Sensitivity map_command_state(int) const override { return map_commands; }
    int get_current_map_id() const override {
        // Counted apart from the calls, in a mutable field because this method is const.
        ++current_map_id_queries;
        return current_map_id;
    }
    MapSession& get_session() override { return session; }
    bool confirm_quit() override {
        ++calls["confirm_quit"];
        return allow_quit;
    }

    // Looks the name up with find, so a command that was never called gives 0 and adds no entry. A
    // misspelt name gives 0 as well.
    int count(const std::string& command) const {
        auto found = calls.find(command);
        return found == calls.end() ? 0 : found->second;
    }

    ProjectDocument document;
    // Built on the document above, which must therefore stay declared before it.
    MapSession session{document};
    std::map<std::string, int> calls;
    // Stays -1 until a map command comes; a later one overwrites it, whichever command it was.
    int last_map_id = -1;
    int current_map_id = 0;
    mutable int current_map_id_queries = 0;
    bool allow_quit = true;
    MapTreeMenu::Sensitivity map_commands;

  private:
    void record(const std::string& command, int map_id) {
        ++calls[command];
        last_map_id = map_id;
    }
};
