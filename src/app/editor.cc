#include "app/editor.h"

#include <cstdio>
#include <iostream>
#include <limits>

#include "app/map_presenter.h"
#include "app/maptree_rows.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/project_file.h"
#include "core/project_layout.h"
#include "core/undo_stack.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "ui/credits.h"
#include "ui/database_dialog.h"
#include "ui/main_window.h"
#include "ui/map_properties_dialog.h"
#include "ui/map_shift_dialog.h"
#include "ui/project_create_dialog.h"
#include "ui/resources.h"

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

Editor::Editor(DialogRunner* runner_) : runner(runner_ ? *runner_ : own_runner) {
    auto theme = Gtk::IconTheme::get_default();
    theme->append_search_path("../data/icons");
    theme->append_search_path("data/icons");
    // An installed editor started from anywhere else finds its icons where they were installed.
    theme->append_search_path(ORV_ICON_INSTALL_DIR);
    main_window = std::make_unique<MainWindow>(*this);
    prompts = std::make_unique<EditorPrompts>(*main_window, runner);
    rows = std::make_unique<MaptreeRows>(main_window->treeview);
    presenter = std::make_unique<MapPresenter>(main_window->palette, main_window->drawingarea);

    main_window->treeview.signal_map_reordered().connect(
        sigc::mem_fun(*this, &Editor::on_map_reordered));
    main_window->drawingarea.signal_layer_painted().connect(
        sigc::mem_fun(*this, &Editor::on_layer_painted));
    maps.signal_history_changed().connect(sigc::mem_fun(*this, &Editor::update_undo_redo_buttons));
}

Editor::~Editor() = default;

void Editor::run(const std::vector<std::string>& files) {
    main_window->show_all();
    if (!files.empty()) open_project(files.front());
}

// ---------------------------------------------------------------------------------------------
// Project files

void Editor::open_project(const std::string& project_file) {
    if (project_open && !confirm_close()) return;
    discard_project();
    auto file = Gio::File::create_for_path(project_file);
    auto parent = file->get_parent();
    project_filename = file->get_basename();
    project_path = (parent ? parent->get_path() : std::string()) + "/";
    try {
        load_project_data();
        load_maptree_data();
    } catch (const Glib::Error& error) {
        discard_project();
        prompts->show_error(error.what());
        return;
    }
    project_open = true;
    main_window->set_project_status("open");
    update_undo_redo_buttons();
    main_window->update_statusbar_current_frame();
}

void Editor::load_project_data() {
    project_node = project_file::read_document(project_path + project_filename, "project file");
    current_map_id = 0;
    const auto settings = project_file::read_settings(*project_node);
    if (settings.current_scale >= 1 && settings.current_scale <= 3) {
        main_window->set_current_scale(static_cast<Scale>(settings.current_scale));
    }
    if (settings.current_layer == 1 || settings.current_layer == 2) {
        main_window->set_current_layer(static_cast<LayerType>(settings.current_layer));
    }
    game_node = project_file::read_document(project_layout::game_file(project_path), "game file");
    game_title = project_file::text_of(*game_node, "title");
    const auto element = [this](const char* name) {
        return game_node->get_node_by_name(name, game_node.get());
    };
    party.load_data(element("party"));
    boat.load_data(element("boat"));
    ship.load_data(element("ship"));
    airship.load_data(element("airship"));
    tilesets = project_layout::list_tilesets(project_path);
}

void Editor::load_maptree_data() {
    rows->add_root(game_title);
    const std::string path = project_layout::maptree_file(project_path);
    if (!Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) return;
    XmlReadResult document = XmlReader::read_file(path);
    // A file without any element is a tree without maps; any other failure ends the opening.
    if (document.error) {
        const bool empty = document.root == nullptr && document.error->domain() == G_MARKUP_ERROR &&
                           document.error->code() == G_MARKUP_ERROR_EMPTY;
        if (!empty) project_file::throw_read_error(*document.error, path, "map tree file");
    }
    const auto entries = maptree_file::read_entries(document.root.get());
    rows->add_maps(entries, [this](const maptree_file::Entry& entry) -> Glib::ustring {
        if (load_map_data(entry.id)) return maps.map(entry.id)->get_name();
        return entry.name;
    });
    rows->expand_root();
}

bool Editor::load_map_data(int map_id) {
    const std::string path = project_layout::map_file(project_path, map_id);
    if (!Glib::file_test(path, Glib::FILE_TEST_EXISTS)) return false;
    XmlReadResult document = XmlReader::read_file(path);
    std::string reason;
    if (document.error) {
        reason = document.error->what();
    } else if (document.root == nullptr) {
        reason = "its file holds no XML element";
    } else if (!Map::states_loadable_size(*document.root)) {
        // Loaded, its tiles would be laid out anew at the default size, and the next Save
        // would write them so.
        reason = "its file gives a width or height outside 2 to 499 cells";
    }
    if (!reason.empty()) {
        g_warning("editor:587: map %d could not be loaded: %s", map_id, reason.c_str());
        map_load_errors[map_id] = reason;
        return false;
    }
    auto map = std::make_shared<Map>("");
    map->load_data(document.root.get());
    maps.insert(map_id, map, false);
    return true;
}

void Editor::save_map_data(int map_id) {
    Map* map = maps.map(map_id);
    if (map_id == 0 || map == nullptr) return;
    auto node = map->save_data();
    if (!node) return;
    XmlWriter::write_file(*node, project_layout::map_file(project_path, map_id));
    maps.mark_saved(map_id);
    update_undo_redo_buttons();
}

void Editor::save_maptree_data() {
    XmlWriter::write_file(*maptree_file::to_node(rows->entries()),
                          project_layout::maptree_file(project_path));
}

bool Editor::save_project() {
    // The file error names a temporary file; the user needs to know which map it was.
    Glib::ustring what;
    try {
        for (int map_id : maps.ids()) {
            if (!maps.is_changed(map_id) && map_id != current_map_id) continue;
            what = "The map “" + maps.map(map_id)->get_name() + "”";
            save_map_data(map_id);
        }
        what = "The map tree";
        save_maptree_data();
    } catch (const Glib::Error& error) {
        prompts->show_error(what + " could not be saved: " + error.what());
        return false;
    }
    tree_changed = false;
    return true;
}

void Editor::save_changes() {
    if (project_open) save_project();
}

bool Editor::has_unsaved_changes() const {
    return project_open && (tree_changed || maps.any_changed());
}

bool Editor::confirm_close() {
    if (!has_unsaved_changes()) return true;
    switch (prompts->ask_save_changes()) {
        case EditorPrompts::SaveAnswer::CLOSE_WITHOUT_SAVING:
            return true;
        case EditorPrompts::SaveAnswer::SAVE:
            return save_project();
        case EditorPrompts::SaveAnswer::CANCEL:
            break;
    }
    return false;
}

bool Editor::confirm_quit() { return confirm_close(); }

void Editor::close_project() {
    if (confirm_close()) discard_project();
}

void Editor::discard_project() {
    game_title.clear();
    project_filename.clear();
    project_path.clear();
    project_node.reset();
    game_node.reset();
    tilesets.clear();
    party = Party();
    boat = Vehicle("boat");
    ship = Vehicle("ship");
    airship = Vehicle("airship");
    close_map();
    maps.clear();
    map_load_errors.clear();
    rows->clear();
    current_map_id = 0;
    main_window->palette.clear();
    main_window->drawingarea.clear();
    project_open = false;
    tree_changed = false;
    show_map_status("");
    main_window->set_project_status("closed");
    main_window->set_current_layer(LAYER_TYPE_LOWER);
    main_window->set_current_scale(SCALE_1_1);
    main_window->set_current_drawing_tool(DRAWING_TOOL_PEN);
    main_window->set_fullscreen_status(false);
    main_window->set_show_title_status(false);
    main_window->update_statusbar_current_frame();
    update_undo_redo_buttons();
}

void Editor::reload_project() {
    if (!project_open) return;
    if (has_unsaved_changes() && !prompts->ask_revert()) return;
    const std::string path = project_path + project_filename;
    discard_project();
    open_project(path);
}

void Editor::open_project_from_dialog() {
    Gtk::FileChooserDialog dialog(*main_window, "Open Project", Gtk::FILE_CHOOSER_ACTION_OPEN);
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.add_button(Gtk::Stock::OPEN, Gtk::RESPONSE_ACCEPT);
    auto filter = Gtk::FileFilter::create();
    filter->set_name("Orvendel Project (*.rproject)");
    filter->add_pattern("*.rproject");
    dialog.add_filter(filter);
    if (runner.run(dialog) != Gtk::RESPONSE_ACCEPT) return;
    const std::string file = dialog.get_filename();
    dialog.hide();
    if (!file.empty()) open_project(file);
}

void Editor::create_project() {
    if (project_open) return;
    ProjectCreateDialog dialog(main_window.get());
    while (runner.run(dialog) == Gtk::RESPONSE_OK) {
        auto result =
            project_creation::create(dialog.get_project_path(), dialog.get_project_name());
        if (result.error) {
            prompts->show_error(*result.error, &dialog);
            continue;
        }
        dialog.hide();
        open_project(result.project_file);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The open map

Map* Editor::get_map() const { return maps.map(current_map_id); }

UndoManager::Stack* Editor::get_map_changes() const { return maps.stack(current_map_id); }

int Editor::get_current_map_id() const { return current_map_id; }

void Editor::open_map(int map_id) {
    if (current_map_id != 0) close_map();
    if (map_id <= 0) return;
    Map* map = maps.map(map_id);
    if (map == nullptr) {
        const auto error = map_load_errors.find(map_id);
        show_map_status(
            error == map_load_errors.end()
                ? Glib::ustring::compose("The map “%1” could not be loaded.", rows->label(map_id))
                : Glib::ustring::compose("The map “%1” could not be loaded: %2",
                                         rows->label(map_id), Glib::ustring(error->second)));
        update_undo_redo_buttons();
        return;
    }
    std::string tileset_file;
    Glib::ustring tileset_error;
    const std::string& tileset = map->get_tileset();
    if (project_layout::is_safe_tileset_name(tileset)) {
        tileset_file = project_layout::tileset_file(project_path, tileset);
    } else if (!tileset.empty()) {
        g_warning(
            "editor:%d: the tileset name \"%s\" of map %d names no file of the tileset "
            "directory; the map is shown without tiles",
            __LINE__, tileset.c_str(), map_id);
        // The user sees an empty palette and needs to know why.
        tileset_error = Glib::ustring::compose(
            "The tileset name “%1” names no image in graphics/tilesets; the map is shown "
            "without tiles.",
            Glib::ustring(tileset));
    }
    const std::string read_error =
        presenter->show(*map, tileset_file, main_window->get_current_layer(),
                        main_window->get_current_scale(), main_window->get_current_drawing_tool());
    if (tileset_error.empty()) tileset_error = read_error;
    current_map_id = map_id;
    show_map_status(tileset_error);
    update_undo_redo_buttons();
}

void Editor::close_map() {
    presenter->take_away();
    current_map_id = 0;
}

void Editor::reload_map() {
    const int map_id = current_map_id;
    // Showing the same map again must not make the user pick the palette's tiles anew.
    const Rect picked = main_window->palette.get_tile_selector();
    close_map();
    open_map(map_id);
    if (main_window->palette.is_tile_selection_enabled()) {
        main_window->palette.set_tile_selector(picked);
    }
}

void Editor::show_map_status(const Glib::ustring& message) {
    auto& statusbar = main_window->get_statusbar_tooltip();
    const guint context = statusbar.get_context_id("map");
    statusbar.remove_all_messages(context);
    if (!message.empty()) statusbar.push(message, context);
}

void Editor::update_undo_redo_buttons() {
    const UndoManager::Stack* stack = get_map_changes();
    main_window->set_undo_available(stack != nullptr && stack->can_undo());
    main_window->set_redo_available(stack != nullptr && stack->can_redo());
}

void Editor::on_map_selected(int map_id) {
    if (map_id >= 0 && map_id != current_map_id) open_map(map_id);
}

void Editor::on_map_reordered(int map_id, const Gtk::TreeRowReference& reference) {
    rows->renew_reference(map_id, reference);
    tree_changed = true;
}

void Editor::on_layer_painted(LayerType layer, const TileGrid&, const TileGrid& after) {
    maps.record_painting(current_map_id, layer, after);
}

void Editor::on_undo() {
    if (get_map_changes() == nullptr) return;
    maps.undo(current_map_id);
    reload_map();
}

void Editor::on_redo() {
    if (get_map_changes() == nullptr) return;
    maps.redo(current_map_id);
    reload_map();
}

void Editor::show_database() {
    DatabaseDialog dialog(main_window.get());
    runner.run(dialog);
}

void Editor::on_about() {
    Gtk::AboutDialog dialog;
    dialog.set_transient_for(*main_window);
    dialog.set_modal(true);
    dialog.set_version(ORV_VERSION);
    dialog.set_license_type(Gtk::LICENSE_GPL_3_0);
    dialog.set_program_name("Orvendel Editor");
    dialog.set_comments("A role playing game editor");
    dialog.set_website("https://orvendel.example/");
    dialog.set_copyright("Copyright © 2026 the Orvendel Editor developers");
    dialog.set_authors(std::vector<Glib::ustring>(credits_authors()));
    dialog.set_artists(std::vector<Glib::ustring>(credits_artists()));
    if (auto logo = resources_load_icon_as_pixbuf("orvendel", 48)) dialog.set_logo(logo);
    runner.run(dialog);
}

// ---------------------------------------------------------------------------------------------
// Map commands

bool Editor::refuse_unloaded_map(int map_id, const char* command) {
    if (maps.contains(map_id)) return false;
    if (rows->contains(map_id)) {
        prompts->show_info(Glib::ustring::compose(
            "The map “%1” could not be loaded from its file, so %2 cannot change it.",
            rows->label(map_id), command));
    }
    return true;
}

void Editor::on_map_new(int parent_id) {
    if (!project_open || parent_id < 0 || !rows->contains(parent_id)) return;
    // Rows whose file could not be read keep their ids too, so both count.
    int map_id = std::max(maps.largest_id(), rows->largest_id());
    // A map file without a row (the map tree file lost, or the map deleted earlier) would be
    // replaced by the new map's at the next Save, so its id is passed over too.
    do {
        // A map tree file may hold any id, the largest int included.
        if (map_id == std::numeric_limits<int>::max()) {
            prompts->show_error(
                "No map id is left for a new map: the map tree holds the largest one.");
            return;
        }
        ++map_id;
    } while (
        Glib::file_test(project_layout::map_file(project_path, map_id), Glib::FILE_TEST_EXISTS));
    auto map = std::make_shared<Map>("Map" + std::to_string(map_id));
    MapPropertiesDialog dialog(main_window.get(), *map, tilesets);
    if (runner.run(dialog) != Gtk::RESPONSE_OK) return;
    dialog.updateModel();
    maps.insert(map_id, map, true);
    rows->add_map(parent_id, map_id, map->get_name());
    tree_changed = true;
}

void Editor::on_map_properties(int map_id) {
    if (map_id <= 0 || refuse_unloaded_map(map_id, "Map Properties")) return;
    Map& map = *maps.map(map_id);
    MapPropertiesDialog dialog(main_window.get(), map, tilesets);
    if (runner.run(dialog) != Gtk::RESPONSE_OK) return;
    const Map before = map;
    const auto size_change = dialog.getSizeChange();
    dialog.updateModel();
    dialog.hide();
    if (map == before) return;
    maps.mark_changed(map_id);
    if (map.get_name() != before.get_name()) {
        rows->set_label(map_id, map.get_name());
        tree_changed = true;
    }
    if (size_change.any()) maps.renew_stack(map_id);
    update_undo_redo_buttons();
    reload_map();
}

void Editor::on_map_delete(int map_id) {
    if (map_id <= 0 || !rows->contains(map_id)) return;
    const Map* map = maps.map(map_id);
    const Glib::ustring name = map ? Glib::ustring(map->get_name()) : rows->label(map_id);
    Gtk::Dialog dialog("Delete Map?", *main_window, true);
    dialog.property_destroy_with_parent() = true;
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.add_button(Gtk::Stock::OK, Gtk::RESPONSE_OK);
    Gtk::Label question(Glib::ustring::compose("Map \"%1\" will be deleted. Proceed?", name));
    // The dialog itself puts no space between its edges and the text.
    question.property_margin() = 12;
    dialog.get_content_area()->pack_start(question, false, true, 0);
    question.show();
    if (runner.run(dialog) != Gtk::RESPONSE_OK) return;
    dialog.hide();
    const auto doomed = rows->subtree_ids(map_id);
    // The canvas and the history must never act on a record that is gone.
    if (std::find(doomed.begin(), doomed.end(), current_map_id) != doomed.end()) close_map();
    for (int removed : rows->remove_subtree(map_id)) {
        maps.remove(removed);
        map_load_errors.erase(removed);
    }
    tree_changed = true;
    update_undo_redo_buttons();
}

void Editor::on_map_shift(int map_id) {
    if (map_id <= 0 || refuse_unloaded_map(map_id, "Shift Map")) return;
    MapShiftDialog dialog(main_window.get());
    if (runner.run(dialog) != Gtk::RESPONSE_OK) return;
    dialog.hide();
    maps.map(map_id)->shift(dialog.get_dir(), dialog.get_amount());
    maps.renew_stack(map_id);
    maps.mark_changed(map_id);
    update_undo_redo_buttons();
    reload_map();
}
