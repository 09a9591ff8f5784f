/*
 * Starts the windowed program and carries out what the user asks for in its menus, tree and
 * canvas. One document holds the project's data and one session says which map is shown, with
 * which layer, zoom and tool. Commands ask the user through dialogs, then change the document or
 * the session; the signals connected in the constructor bring the change back to the canvas, the
 * title and the undo buttons. Dialogs go through a replaceable runner, so the same paths work
 * without a person answering. Opening, reverting and closing share discard_project(), which must
 * run only after the user has agreed to lose unsaved changes.
 */
#include "app/editor.h"

#include <malloc.h>

#include <cstdio>
#include <iostream>
#include <limits>

#include "app/command_line.h"
#include "app/event_sources.h"
#include "app/game_disk_command.h"
#include "app/map_presenter.h"
#include "app/project_guard.h"
#include "core/dungeon_generator.h"
#include "core/map.h"
#include "core/map_copy.h"
#include "core/map_cut.h"
#include "core/play_engine.h"
#include "core/project_creation.h"
#include "core/undo_stack.h"
#include "core/utils.h"
#include "render/tileset.h"
#include "ui/credits.h"
#include "ui/database_dialog.h"
#include "ui/dungeon_dialog.h"
#include "ui/event_dialog.h"
#include "ui/main_window.h"
#include "ui/map_properties_dialog.h"
#include "ui/map_shift_dialog.h"
#include "ui/maptree_mirror.h"
#include "ui/play_window.h"
#include "ui/project_create_dialog.h"
#include "ui/resource_dialog.h"
#include "ui/resources.h"
#include "ui/user_guide.h"

// Parses everything first and opens the display after that. Returns 0 for the version and a normal
// end, 1 for a wrong option or a display that cannot be opened.
int Editor::main(int argc, char* argv[]) {
    bool version = false;
    std::vector<std::string> files;
    Glib::OptionContext context("- Orvendel Editor");
    context.set_help_enabled(true);
    context.set_description(command_line::help_text());
    Glib::OptionGroup main_group("orvendel-editor", "Orvendel Editor options");
    Glib::OptionEntry version_entry;
    version_entry.set_long_name("version");
    version_entry.set_short_name('v');
    version_entry.set_description("output version information and exit");
    main_group.add_entry(version_entry, version);
    Glib::OptionEntry files_entry;
    // G_OPTION_REMAINING collects the arguments that are not options. All of them land in `files`,
    // but run() opens the first one only.
    files_entry.set_long_name(G_OPTION_REMAINING);
    files_entry.set_description("input project file");
    files_entry.set_arg_description("FILE");
    main_group.add_entry_filename(files_entry, files);
    context.set_main_group(main_group);
    // GTK's own options are parsed here too, but the display is opened only for the window:
    // the version, the help and a bad option need none.
    Gtk::Main::add_gtk_option_group(context, false);

    try {
        context.parse(argc, argv);
    } catch (const Glib::OptionError& error) {
        // As UTF-8 bytes: converted to the character set of a C locale, the “ of an unknown
        // option's message would throw.
        std::cerr << error.what().raw() << "\n";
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
    // Unlike gtk_init(), this answers false instead of ending the process, which leaves room for a
    // message of our own.
    if (!gtk_init_check(&argc, &argv)) {
        const char* display = gdk_get_display_arg_name();
        // The name comes from --display or, failing that, from the environment; an unset or empty
        // name is left out of the message.
        if (!display) display = g_getenv("DISPLAY");
        std::cerr << "orvendel-editor: cannot open the display"
                  << (display && *display ? std::string(" ") + display : std::string())
                  << "; the window needs one (the commands of --help do not)\n";
        return 1;
    }
    // Has to exist before the Editor, whose constructor creates widgets; as a local declared
    // earlier it is also destroyed after it.
    Gtk::Main kit(argc, argv);
    Editor editor;
    // The project is opened before the main loop starts. Questions asked on the way still work,
    // because a modal dialog runs a loop of its own.
    editor.run(files);
    Gtk::Main::run();
    return 0;
}

void Editor::show_version() {
    std::printf("%s %s\n", "Orvendel Editor", ORV_VERSION);
    std::fflush(stdout);
}

// A null `runner_` selects the editor's own runner, which blocks in each dialog until it is
// answered. Another runner can answer without blocking.
Editor::Editor(DialogRunner* runner_, Clock& clock) : runner(runner_ ? *runner_ : own_runner) {
    auto theme = Gtk::IconTheme::get_default();
    theme->append_search_path("../data/icons");
    theme->append_search_path("data/icons");
    // An installed editor started from anywhere else finds its icons where they were installed.
    theme->append_search_path(ORV_ICON_INSTALL_DIR);
    // The order matters: the prompts, the mirror, the presenter and the guard are all built on the
    // window or its widgets, and the guard also needs the prompts.
    main_window = std::make_unique<MainWindow>(*this);
    prompts = std::make_unique<EditorPrompts>(*main_window, runner);
    tree_mirror = std::make_unique<MaptreeMirror>(main_window->treeview, document);
    presenter =
        std::make_unique<MapPresenter>(session, main_window->palette, main_window->drawingarea);
    guard = std::make_unique<ProjectGuard>(document, *prompts, main_window->get_statusbar_tooltip(),
                                           clock);

    session.signal_shown_map_changed().connect(sigc::mem_fun(*this, &Editor::on_shown_map_changed));
    main_window->drawingarea.signal_open_event().connect(
        sigc::mem_fun(*this, &Editor::on_open_event));
    document.signal_history_changed().connect(
        sigc::mem_fun(*this, &Editor::update_undo_redo_buttons));
    document.signal_map_replaced().connect(sigc::mem_fun(*this, &Editor::on_map_replaced));
    // The signal carries an argument that update_title() does not take; sigc::hide drops it.
    document.signal_unsaved_changed().connect(
        sigc::hide(sigc::mem_fun(*this, &Editor::update_title)));
}

// Spelled out because the members would otherwise be destroyed in the reverse order of their
// declaration, whatever that is.
Editor::~Editor() {
    // The views let go of the document before it goes; a normal end removes recovery copies.
    guard.reset();
    presenter.reset();
    tree_mirror.reset();
}

// The window is shown first, so that messages from opening the project appear over a visible
// window.
void Editor::run(const std::vector<std::string>& files) {
    main_window->show_all();
    if (!files.empty()) open_project(files.front());
}

// ---------------------------------------------------------------------------------------------
// Project files

bool Editor::report(const DocumentResult& result) {
    // Problems are shown even when the result is ok, since a successful opening can have something
    // to tell. Only `ok` decides the return value.
    for (const Problem& problem : result.problems) prompts->show_error(problem.message);
    return result.ok;
}

// Replaces the open project, if there is one. Both questions that can stop the opening come before
// discard_project(), so a refusal leaves the current project and its view untouched; after that
// point the old project is gone, even if the new one fails to open.
void Editor::open_project(const std::string& project_file) {
    if (document.is_open() && !confirm_close()) return;
    if (!guard->may_open(project_file)) return;
    // True because another project is read right away: giving the freed memory back to the system
    // now would be wasted work.
    discard_project(true);
    const DocumentResult result = document.open(project_file);
    // The second discard puts the window back to its closed state before the errors are shown.
    if (!result.ok) {
        discard_project();
        report(result);
        return;
    }
    const auto& settings = document.get_settings();
    // The stored number is cast to the enum, so it is checked first. A stored 0 or 4 is skipped,
    // and the 1:1 zoom set by discard_project() stays; the layer below falls back to the lower one
    // in the same way.
    if (settings.current_scale >= 1 && settings.current_scale <= 3) {
        session.set_zoom(static_cast<Scale>(settings.current_scale));
    }
    if (settings.current_layer == 1 || settings.current_layer == 2) {
        session.set_layer(static_cast<LayerType>(settings.current_layer));
    }
    // Listed under "Recent" in the Open dialog from now on.
    Gtk::RecentManager::get_default()->add_item(
        Gio::File::create_for_path(document.get_project_path() + document.get_project_filename())
            ->get_uri());
    main_window->set_project_status("open");
    update_undo_redo_buttons();
    main_window->update_statusbar_current_frame();
    update_title();
    // The opening succeeded here, so this shows only the notes that came with it.
    report(result);
    if (const std::string events = document.events_mending_summary(); !events.empty())
        prompts->show_error(events);
    if (const std::string database = document.database_report(); !database.empty())
        prompts->show_error(database);
    // A false answer gives the project up again, and the function ends before a map is chosen.
    if (!guard->opened()) {
        discard_project();
        return;
    }
    // Back where the user was when the project was last saved.
    show_map_in_tree(settings.current_map);
}

// Goes through the tree's selection instead of calling open_map(), so that the tree and the canvas
// agree. An id of 0, or one the tree no longer has, changes nothing.
void Editor::show_map_in_tree(int map_id) {
    if (map_id > 0 && document.is_loaded(map_id)) {
        main_window->treeview.select_map(map_id);
    } else if (map_id > 0 && document.get_tree().contains(map_id)) {
        // A map that cannot be read any more says why, as choosing it does.
        show_map_status(document.load_failure_message(map_id));
    }
}

void Editor::update_title() {
    // A game without a title is shown under its project file's name.
    const std::string& title = document.get_game_title();
    main_window->update_title(document.is_open(),
                              title.empty() ? document.get_project_filename() : title,
                              document.has_unsaved_changes());
}

bool Editor::save_project() {
    // session.place() hands over where the user is, which open_project() returns to the next time.
    // The guard hears of the save only when it succeeded.
    const bool saved = report(document.save(guard->conflict_resolver(), session.place()));
    if (saved) guard->saved();
    if (saved) main_window->flash_status("The project was saved.");
    return saved;
}

void Editor::save_changes() {
    if (document.is_open()) save_project();
}

// True means the project may go. Nothing is closed here; the caller does that.
bool Editor::confirm_close() {
    if (!has_unsaved_changes()) return true;
    switch (prompts->ask_save_changes()) {
        case EditorPrompts::SaveAnswer::CLOSE_WITHOUT_SAVING:
            return true;
        case EditorPrompts::SaveAnswer::SAVE:
            // A save that fails counts as a no, so changes that did not reach the disk are not
            // dropped by the closing that would follow.
            return save_project();
        case EditorPrompts::SaveAnswer::CANCEL:
            break;
    }
    return false;
}

bool Editor::confirm_quit() { return confirm_close(); }

void Editor::close_project() {
    if (!confirm_close()) return;
    const std::string renamed = discard_project();
    if (!renamed.empty()) main_window->flash_status(renamed);
}

// Closes the project without asking and resets the window to its empty state. Errors from taking
// back renames are shown at once; the other messages are returned as one line, separated by
// spaces, for the caller to show once its own work is done. It also runs when no project is open,
// as at the first opening.
std::string Editor::discard_project(bool reading_next) {
    // First, so that no map is shown any more while the document under it is taken apart.
    session.let_go();
    guard->closing();
    // Files renamed with references that are now dropped take their saved names again.
    std::string renamed;
    // Must come before document.close(), as the renames are taken back in the project that is
    // still open.
    for (const Problem& problem : document.take_back_renames()) {
        if (problem.severity == Problem::Severity::ERROR) {
            prompts->show_error(problem.message);
        } else {
            renamed += (renamed.empty() ? "" : " ") + problem.message;
        }
    }
    document.close();
    presenter->forget_tilesets();
    main_window->palette.clear();
    main_window->drawingarea.clear();
    // Letting go of the shown map can have put a message about it in the status bar; it has no
    // meaning once the project is closed.
    show_map_status("");
    main_window->set_project_status("closed");
    // These defaults also serve open_project(), which overrides layer and zoom only with stored
    // values in range.
    session.set_layer(LAYER_TYPE_LOWER);
    session.set_zoom(SCALE_1_1);
    session.set_tool(DRAWING_TOOL_PEN);
    main_window->set_fullscreen_status(false);
    main_window->set_show_title_status(false);
    main_window->update_statusbar_current_frame();
    update_undo_redo_buttons();
    update_title();
    // What the project's maps and pictures took is free now; handed back to the system, so that
    // opening and closing projects in one window leaves the process no larger.
    if (!reading_next) malloc_trim(0);
    return renamed;
}

// Drops the unsaved changes, after asking, and opens the same file again.
void Editor::reload_project() {
    if (!document.is_open()) return;
    if (has_unsaved_changes() && !prompts->ask_revert()) return;
    // Path, map, layer and zoom are noted before the discard, which resets them all.
    const std::string path = document.get_project_path() + document.get_project_filename();
    const int shown_map = session.shown_map();
    const LayerType layer = session.layer();
    const Scale scale = session.zoom();
    // Discarded here and not left to open_project(), which would ask about the unsaved changes a
    // second time; with the document closed it skips that question.
    const std::string renamed = discard_project(true);
    open_project(path);
    // The opening may have failed or been refused; it has then told the user itself, and there is
    // no view to restore.
    if (!document.is_open()) return;
    // The user stays where they were rather than where the file was last saved.
    session.set_layer(layer);
    session.set_zoom(scale);
    // open_project() has already gone to the map stored in the file, so the tree is touched only
    // if another map was shown. With no map shown before, the stored one stays.
    if (shown_map != session.shown_map()) show_map_in_tree(shown_map);
    main_window->flash_status("The project was reverted to its saved files." +
                              (renamed.empty() ? "" : " " + renamed));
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
    // Hidden before the opening, so that its messages do not come up behind a finished dialog.
    dialog.hide();
    if (!file.empty()) open_project(file);
}

void Editor::create_project() {
    if (document.is_open()) return;
    ProjectCreateDialog dialog(main_window.get());
    // A failed creation shows its error over the dialog and runs the same dialog again, with what
    // the user typed still in it. Any answer other than OK ends the loop with nothing created.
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

const Map* Editor::get_map() const { return document.map(session.shown_map()); }

// The undo stack of the shown map, looked up anew at each call because the shown map can change.
UndoManager::Stack* Editor::get_map_changes() const {
    return document.get_maps().stack(session.shown_map());
}

int Editor::get_current_map_id() const { return session.shown_map(); }

void Editor::open_map(int map_id) {
    // The tree's root has the id 0, so choosing it empties the canvas.
    if (map_id <= 0) {
        session.let_go();
        return;
    }
    // Nothing is drawn here: the session's signal leads to on_shown_map_changed(), which does it.
    if (session.show(map_id)) return;
    // The message has to follow let_go(), because the change of the shown map rewrites the status
    // bar, possibly with a message about the previous map.
    session.let_go();
    show_map_status(document.load_failure_message(map_id));
    update_undo_redo_buttons();
}

// Runs after the session has changed, so the map shown before is known only from `previous`. A
// deleted map is no longer in the tree and gets no message.
void Editor::on_shown_map_changed(int previous) {
    present_shown_map();
    // A map the document let go of (its file gone or unreadable) says why, as choosing it does.
    if (session.shown_map() == 0 && previous != 0 && document.get_tree().contains(previous)) {
        show_map_status(document.load_failure_message(previous));
    }
}

// Builds the view of the shown map from nothing, or leaves it empty for id 0. It also rewrites the
// map's status line and the undo buttons, so callers need not do so.
void Editor::present_shown_map() {
    presenter->take_away();
    const int map_id = session.shown_map();
    std::string tileset_error;
    if (map_id != 0) {
        const std::string tileset_file = document.tileset_file(map_id, &tileset_error);
        const std::string read_error = presenter->show(tileset_file);
        // The document's own complaint about the tileset wins; the error from reading the image is
        // used only when there was none.
        if (tileset_error.empty()) tileset_error = read_error;
        tileset_error = tileset_status(map_id, tileset_file, tileset_error);
    }
    show_map_status(tileset_error);
    update_undo_redo_buttons();
}

void Editor::reload_map() {
    // Showing the same map again must not make the user pick the palette's tiles anew.
    const Rect picked = main_window->palette.get_tile_selector();
    present_shown_map();
    // The selection is put back only if the palette offers tiles again, which it may not when the
    // tileset can no longer be read.
    if (main_window->palette.is_tile_selection_enabled()) {
        main_window->palette.set_tile_selector(picked);
    }
}

// Turns a tileset problem into advice. The order of the tests counts: a map without a tileset
// comes first, then the case with nothing to report. After that, a named file that does not exist
// can be copied into place, while one that exists but cannot be used calls for another choice. The
// map must be loaded, since it is used without a null check.
std::string Editor::tileset_status(int map_id, const std::string& tileset_file,
                                   const std::string& problem) const {
    const std::string where = " in Map Properties (right-click the map in the tree).";
    if (document.map(map_id)->get_tileset().empty())
        return "This map has no tileset, so it shows no tiles: choose one" + where;
    if (problem.empty()) return "";
    if (!tileset_file.empty() && !Glib::file_test(tileset_file, Glib::FILE_TEST_EXISTS))
        return problem + " Copy it into graphics/tilesets/, or choose another tileset" + where;
    return problem + " Choose another tileset" + where;
}

void Editor::show_map_status(const Glib::ustring& message) {
    auto& statusbar = main_window->get_statusbar_tooltip();
    // The messages have a context of their own, so replacing one removes only earlier map
    // messages. An empty message just clears them.
    const guint context = statusbar.get_context_id("map");
    statusbar.remove_all_messages(context);
    if (!message.empty()) statusbar.push(message, context);
}

void Editor::update_undo_redo_buttons() {
    main_window->set_undo_available(document.can_undo(session.shown_map()));
    main_window->set_redo_available(document.can_redo(session.shown_map()));
}

void Editor::on_map_selected(int map_id) {
    // A negative id is ignored, and so is the map already shown, which would otherwise be drawn
    // again. An id of 0 passes and empties the canvas.
    if (map_id >= 0 && map_id != session.shown_map()) open_map(map_id);
}

void Editor::on_map_replaced(int map_id, ProjectDocument::MapChange change) {
    // A change the canvas does not show leaves it as it is.
    if (map_id != session.shown_map() || change == ProjectDocument::MapChange::SETTINGS) return;
    reload_map();
}

// Changes the document only; the view follows through the document's signals connected in the
// constructor.
void Editor::on_undo() { document.undo(session.shown_map()); }

void Editor::on_redo() { document.redo(session.shown_map()); }

void Editor::show_database() {
    if (!document.is_open()) return;
    // A database file that could not be read stays as it is until it is mended.
    if (!document.database_error().empty()) {
        prompts->show_error(document.database_report());
        return;
    }
    // Dialogs opened from inside the database dialog go through the same runner as the dialog
    // itself.
    const RunDialog run_inner = [this](Gtk::Dialog& inner) { return runner.run(inner); };
    DatabaseDialog dialog(main_window.get(), document.get_database(), document.get_project_path(),
                          run_inner);
    // OK and Apply both store the database. Apply and Help bring the same dialog back; every other
    // answer, OK included, leaves the loop.
    for (;;) {
        const int answer = runner.run(dialog);
        if (answer == DatabaseDialog::ANSWER_OK || answer == DatabaseDialog::ANSWER_APPLY)
            document.set_database(dialog.get_database());
        if (answer == DatabaseDialog::ANSWER_HELP) {
            const std::string problem = user_guide::open_page(dialog, "database.html");
            if (!problem.empty()) prompts->show_error(problem);
        }
        if (answer != DatabaseDialog::ANSWER_APPLY && answer != DatabaseDialog::ANSWER_HELP) break;
    }
}

void Editor::show_material() {
    ResourceDialog dialog(
        *main_window, document, resource_kinds::Media::PICTURE,
        [this](Gtk::Dialog& asked) { return runner.run(asked); }, audio_sink);
    // A replaced tileset image shows on the map behind the dialog at once.
    dialog.signal_tilesets_changed().connect([this] {
        if (session.shown_map() != 0) reload_map();
    });
    dialog.signal_charsets_changed().connect(
        [this] { main_window->drawingarea.forget_character_sheets(); });
    runner.run(dialog);
}

void Editor::show_music() {
    ResourceDialog dialog(
        *main_window, document, resource_kinds::Media::SOUND,
        [this](Gtk::Dialog& asked) { return runner.run(asked); }, audio_sink);
    runner.run(dialog);
}

void Editor::play_test() {
    if (!document.is_open()) return;
    {
        // A trial start, made only to learn whether the game can start. The block ends the probe
        // before the play window is created.
        PlayEngine probe(document);
        std::string problem;
        if (!probe.start(problem)) {
            const Map* shown = document.map(session.shown_map());
            const std::string name = shown ? utils_shortened(shown->get_name()) : std::string();
            // With no map shown the name is empty, and the function ends whatever the answer,
            // because there is no map to put the start on.
            if (!prompts->ask_set_start(problem, name) || !shown) return;
            // The party starts in the middle, rounded down: a map of 20 by 15 cells gives the cell
            // 10, 7.
            document.set_start(game_file::StartKind::PARTY, session.shown_map(),
                               shown->get_width() / 2, shown->get_height() / 2);
        }
    }
    PlayWindow::Options options;
    options.full_screen = main_window->get_fullscreen_status();
    options.show_title = main_window->get_show_title_status();
    // The old window goes first; assigning alone would build the new one while the old one still
    // exists.
    play_window.reset();
    play_window = std::make_unique<PlayWindow>(
        main_window.get(), document, options,
        [this](const std::string& problem) { main_window->flash_status(problem); });
    // Closing the window, or End Play Test, ends the play; the window goes at the next idle,
    // outside its own handlers.
    play_window->signal_hide().connect([this] {
        Glib::signal_idle().connect_once([this] {
            // Checked again because a new play may have begun before the idle call ran: the
            // pointer then holds a visible window, which has to stay.
            if (play_window && !play_window->get_visible()) play_window.reset();
        });
    });
}

void Editor::create_game_disk() {
    // The command gets saving and the status line as callbacks, so it saves along the same path as
    // the Save command, conflict questions included.
    GameDiskCommand command(
        document, *prompts,
        {[this] { return save_project(); },
         [this](const std::string& message) { main_window->flash_status(message); }});
    command.run();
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
    // The logo is set only if the icon could be loaded.
    if (auto logo = resources_load_icon_as_pixbuf("orvendel", 48)) dialog.set_logo(logo);
    runner.run(dialog);
}

void Editor::show_help() {
    const std::string problem = user_guide::open(*main_window);
    if (!problem.empty()) prompts->show_error(problem);
}

// ---------------------------------------------------------------------------------------------
// Map commands

bool Editor::refuse_unloaded_map(int map_id, const char* command) {
    // True tells the caller to stop. After a false answer document.map(map_id) is not null, and
    // callers dereference it on that ground. An id the tree does not have is refused without a
    // message.
    if (document.is_loaded(map_id)) return false;
    if (document.get_tree().contains(map_id)) {
        prompts->show_info(Glib::ustring::compose(
            "The map “%1” could not be loaded from its file, so %2 cannot change it.",
            Glib::ustring(utils_shortened(document.map_name(map_id))), command));
    }
    return true;
}

// The question is asked only if something would be lost; otherwise the answer is yes at once.
bool Editor::may_cut(int map_id, const MapCut& cut) {
    return !cut.loses_anything() ||
           prompts->ask_cut_off(utils_shortened(document.map_name(map_id)), cut);
}

void Editor::on_map_new(int parent_id) {
    // The parent may be 0, the root of the tree, which the other map commands exclude.
    if (!document.is_open() || parent_id < 0 || !document.get_tree().contains(parent_id)) return;
    const std::optional<int> map_id = document.new_map_id();
    if (!map_id) {
        prompts->show_error("No map id is left for a new map: the map tree holds the largest one.");
        return;
    }
    // The map stays outside the document until add_map(), so cancelling the dialog leaves no trace
    // of it.
    auto map = std::make_shared<Map>("Map" + std::to_string(*map_id));
    document.reread_tilesets();
    MapPropertiesDialog dialog(main_window.get(), *map, document.get_tilesets(),
                               document.get_project_path());
    const int response = runner.run(dialog);
    if (response != Gtk::RESPONSE_OK && response != MapPropertiesDialog::GENERATE_DUNGEON) return;
    dialog.updateModel();
    dialog.hide();
    // The generator needs a map that is in the document, so it runs only if the map was added.
    if (document.add_map(parent_id, *map_id, map) &&
        response == MapPropertiesDialog::GENERATE_DUNGEON) {
        on_map_dungeon(*map_id);
    }
}

void Editor::on_map_properties(int map_id) {
    if (map_id <= 0 || refuse_unloaded_map(map_id, "Map Properties")) return;
    // The dialog works on a copy; the document takes what it left.
    Map shown = *document.map(map_id);
    Map edited = shown;
    document.reread_tilesets();
    MapPropertiesDialog dialog(main_window.get(), edited, document.get_tilesets(),
                               document.get_project_path());
    // A cut the user declines goes back to the dialog, its settings as they were.
    for (;;) {
        const int response = runner.run(dialog);
        if (response != Gtk::RESPONSE_OK && response != MapPropertiesDialog::GENERATE_DUNGEON)
            return;
        const Map* record = document.map(map_id);
        if (record == nullptr) return;
        // Another program's version, read again while the dialog was open, is never replaced
        // by the copy the dialog started from: the settings go onto it, if the user wants.
        if (!(*record == shown)) {
            if (!prompts->ask_apply_to_changed_map(utils_shortened(shown.get_name()))) return;
            // From now on this is the version compared with, so a further round does not ask about
            // the same change again.
            shown = *record;
        }
        // Starts each round from the current record and lets the dialog write its settings over
        // it. Settings from a declined round do not pile up, and the rest of the record comes from
        // the document, not from the old copy.
        edited = *record;
        dialog.updateModel();
        if (!may_cut(map_id,
                     cut_by_resize(document, map_id, edited.get_width(), edited.get_height())))
            continue;
        document.set_map_properties(map_id, edited);
        // The generator works on the map as the properties left it.
        if (response == MapPropertiesDialog::GENERATE_DUNGEON) on_map_dungeon(map_id);
        return;
    }
}

void Editor::on_open_event(Point cell) {
    const int map_id = session.shown_map();
    bool is_new = false;
    // No value means there is nothing to open at this cell. `is_new` is set by the call and tells
    // whether the event still has to be added.
    const std::optional<MapEvent> event = session.events().event_to_open(cell, is_new);
    if (!event) return;
    const EventDialogSources sources =
        event_dialog_sources(document, main_window->drawingarea.get_tileset(), runner);
    EventDialog dialog(main_window.get(), *event, sources, is_new);
    if (runner.run(dialog) != Gtk::RESPONSE_OK) return;
    const MapEvent edited = dialog.get_event();
    dialog.hide();
    // The shown map is compared again because it can have changed while the dialog was open; the
    // event must not land in another map.
    if (session.shown_map() == map_id && session.events().store(edited, is_new)) return;
    // Not stored: unchanged, or the map was read again meanwhile and no longer takes it.
    const Map* map = document.map(map_id);
    const MapEvent* now = map ? map->find_event(edited.id) : nullptr;
    // An existing event that equals the edited one was simply left unchanged, so there is nothing
    // to report.
    if (!is_new && now && *now == edited) return;
    prompts->show_error("The event “" + utils_shortened(edited.name) +
                        "” could not be kept: its map changed while the Event dialog was open "
                        "(another program wrote the map's file).");
}

void Editor::on_map_delete(int map_id) {
    // The root, id 0, cannot be deleted.
    if (map_id <= 0 || !document.get_tree().contains(map_id)) return;
    const Glib::ustring name = utils_shortened(document.map_name(map_id));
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
    // The session lets the shown map go when it is among the removed ones.
    document.delete_map(map_id);
}

// Used for the menu and again as the check inside copy and paste, so both follow the same rules. A
// map must be loaded to be copied, while pasting only needs a parent in the tree, which may be the
// root, and something on the clipboard.
MapTreeMenu::Sensitivity Editor::map_command_state(int map_id) const {
    const bool loaded = map_id > 0 && document.is_loaded(map_id);
    const bool can_paste = document.is_open() && !session.map_clipboard().empty() && map_id >= 0 &&
                           document.get_tree().contains(map_id);
    return {loaded, loaded, can_paste};
}

void Editor::on_map_copy(int map_id) {
    if (!map_command_state(map_id).copy) return;
    session.set_map_clipboard(map_copy::copy(document, map_id));
    // The clipboard holds the map and its sub-maps, so a count of 1 means the map had none.
    const size_t count = session.map_clipboard().size();
    main_window->flash_status(Glib::ustring::compose(
        count == 1 ? "The map “%1” was copied." : "The map “%1” and its sub-maps were copied.",
        Glib::ustring(utils_shortened(document.map_name(map_id)))));
}

void Editor::on_map_paste(int parent_id) {
    if (!map_command_state(parent_id).paste) return;
    const std::vector<int> added = map_copy::paste(document, parent_id, session.map_clipboard());
    // Fewer maps than the clipboard holds means the ids ran out on the way. Those already added
    // stay, and the first of them is selected below.
    if (added.size() < session.map_clipboard().size()) {
        prompts->show_error(
            "No map id is left for the pasted maps: the map tree holds the largest one.");
    }
    if (!added.empty()) main_window->treeview.select_map(added.front());
}

void Editor::on_map_dungeon(int map_id) {
    if (map_id <= 0 || refuse_unloaded_map(map_id, "Generate Dungeon")) return;
    const Map& map = *document.map(map_id);
    DungeonDialog dialog(
        main_window.get(), map.get_width(), map.get_height(), map.get_upper_layer(),
        std::make_shared<Tileset>(document.tileset_file(map_id)), dungeon_settings);
    // OK alone is not enough: settings the dialog still has a problem with are not handed to the
    // generator.
    if (runner.run(dialog) != Gtk::RESPONSE_OK || !dialog.get_problem().empty()) return;
    dialog.hide();
    // The next dungeon starts from these settings.
    dungeon_settings = dialog.get_settings();
    const dungeon::Layers layers =
        dungeon::generate(dungeon_settings, map.get_width(), map.get_height());
    // Each block covers the whole layer from the cell 0, 0. Both go to the document in one call,
    // and the upper one is left out when the generator made none, which keeps the map's own upper
    // layer.
    std::vector<LoadedMaps::LayerBlock> blocks{{LAYER_TYPE_LOWER, {0, 0, layers.lower}}};
    if (!layers.upper.empty()) blocks.push_back({LAYER_TYPE_UPPER, {0, 0, layers.upper}});
    document.paint_layers(map_id, blocks);
}

void Editor::on_map_shift(int map_id) {
    if (map_id <= 0 || refuse_unloaded_map(map_id, "Shift Map")) return;
    MapShiftDialog dialog(main_window.get());
    // A cut the user declines goes back to the dialog, its choice as it was.
    for (;;) {
        if (runner.run(dialog) != Gtk::RESPONSE_OK) return;
        // Hidden before the question about a cut, so that the question stands alone; running the
        // dialog again shows it again.
        dialog.hide();
        // Looked up after the dialog, since the map can have gone while it was open.
        const Map* record = document.map(map_id);
        if (record == nullptr) return;
        if (may_cut(map_id, cut_by_shift(document, map_id, dialog.get_dir(), dialog.get_amount())))
            break;
    }
    document.shift_map(map_id, dialog.get_dir(), dialog.get_amount());
    const int amount = dialog.get_amount();
    main_window->flash_status(Glib::ustring::compose(
        "The map “%1” was shifted %2 by %3 %4.", utils_shortened(document.map_name(map_id)),
        direction_nick(dialog.get_dir()), amount, amount == 1 ? "cell" : "cells"));
}
