#include "app/editor.h"

#include <cstdio>
#include <iostream>

#include "ui/main_window.h"

int Editor::main(int argc, char* argv[]) {
    Gtk::Main kit(argc, argv);

    bool version = false;
    std::vector<std::string> files;
    Glib::OptionContext context("- Orvendel Editor");
    context.set_help_enabled(true);
    Glib::OptionGroup main_group("orvendel-editor", "Orvendel Editor options");
    Glib::OptionEntry version_entry;
    version_entry.set_long_name("version");
    version_entry.set_short_name('v');
    version_entry.set_description("output version information and exit");
    main_group.add_entry(version_entry, version);
    Glib::OptionEntry files_entry;
    files_entry.set_long_name(G_OPTION_REMAINING);
    files_entry.set_description("input project file");
    files_entry.set_arg_description("FILE");
    main_group.add_entry_filename(files_entry, files);
    context.set_main_group(main_group);
    Gtk::Main::add_gtk_option_group(context);

    try {
        context.parse(argc, argv);
    } catch (const Glib::OptionError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const Glib::Error& error) {
        g_critical("file %s: line %d: unexpected error: %s (%s, %d)", __FILE_NAME__, __LINE__,
                   error.what().c_str(), g_quark_to_string(error.domain()), error.code());
        return 0;
    }

    if (version) {
        show_version();
        return 0;
    }
    Editor editor;
    editor.run(files);
    Gtk::Main::run();
    return 0;
}

void Editor::show_version() {
    std::printf("%s %s\n", "Orvendel Editor", ORV_VERSION);
    std::fflush(stdout);
}

Editor::Editor() {
    auto theme = Gtk::IconTheme::get_default();
    theme->append_search_path("../data/icons");
    theme->append_search_path("data/icons");
    // An installed editor started from anywhere else finds its icons where they were installed.
    theme->append_search_path(ORV_ICON_INSTALL_DIR);
    main_window = std::make_unique<MainWindow>(*this);
}

Editor::~Editor() = default;

void Editor::run(const std::vector<std::string>& files) {
    main_window->show_all();
    if (!files.empty()) open_project(files.front());
}

void Editor::open_project(const std::string&) {}

void Editor::open_project_from_dialog() {}
void Editor::save_changes() {}
void Editor::reload_project() {}
void Editor::close_project() {}
void Editor::create_project() {}
void Editor::show_database() {}
void Editor::on_about() {}
void Editor::on_undo() {}
void Editor::on_redo() {}
void Editor::on_map_selected(int) {}
void Editor::on_map_properties(int) {}
void Editor::on_map_new(int) {}
void Editor::on_map_delete(int) {}
void Editor::on_map_shift(int) {}

int Editor::get_current_map_id() const { return current_map_id; }

// Nothing can be unsaved while no project is open.
bool Editor::confirm_quit() { return true; }
