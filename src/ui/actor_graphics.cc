/*
 * Shows an actor's face and walking map graphic, and lets the user replace either one. A choice
 * runs two dialogs in turn, one for the sheet file and one for a picture on it, then stores name
 * and index in the actor and redraws through show_actor(). Both the display and the choice get
 * their images from sheet(), which keeps each sheet it has read until set_context() is called
 * again. The actor is borrowed, and null makes the page insensitive.
 */
#include "ui/actor_graphics.h"

#include <glibmm/fileutils.h>

#include "core/picture_sheets.h"
#include "core/project_layout.h"
#include "ui/sheet_picker_dialog.h"

namespace {

using namespace picture_sheets;

// The column is managed, so the container it is added to owns it and the returned reference must
// not be deleted.
Gtk::Box& animation_column(Gtk::Widget& picture, Gtk::Widget& choice) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    column->pack_start(picture, false, true, 0);
    column->pack_start(choice, false, true, 0);
    return *column;
}

std::vector<Rect> walking_frames(int character) {
    std::vector<Rect> frames;
    for (int frame = 0; frame < FRAMES; ++frame)
        frames.push_back(frame_rect(character, FACING_DOWN, frame));
    return frames;
}

}  // namespace

ActorGraphics::ActorGraphics() {
    face_group.add_widget(face_frame, true, true, 0);
    face_group.add_widget(face_button, true, true, 0);
    map_graphic_group.add_widget(map_graphic_frame, true, true, 0);
    map_graphic_group.add_widget(map_graphic_button, true, true, 0);
    battle_group.add_widget(animation_column(first_animation_frame, first_animation_combo), true,
                            true, 0);
    battle_group.add_widget(animation_column(second_animation_frame, second_animation_combo), true,
                            true, 0);

    vbox.pack_start(face_group, false, false, 0);
    vbox.pack_start(map_graphic_group, false, false, 0);
    vbox.pack_start(battle_group, false, false, 0);
    add(vbox);

    face_frame.get_drawing_area().get_accessible()->set_name("Face");
    map_graphic_frame.get_drawing_area().get_accessible()->set_name("Map Graphic");
    face_button.get_accessible()->set_name("Chose face");
    map_graphic_button.get_accessible()->set_name("Chose map graphic");
    face_button.signal_clicked().connect(sigc::mem_fun(*this, &ActorGraphics::choose_face));
    map_graphic_button.signal_clicked().connect(
        sigc::mem_fun(*this, &ActorGraphics::choose_map_graphic));
    set_actor(nullptr);
}

// Stored names are looked up in the project folder, so the cached sheets must go when that folder
// changes: the same name may mean another file. An empty run_ keeps the function set before.
void ActorGraphics::set_context(std::string project_path_, RunDialog run_) {
    project_path = std::move(project_path_);
    if (run_) run = std::move(run_);
    sheets.clear();
    show_actor();
}

void ActorGraphics::set_actor(Actor* actor_) {
    actor = actor_;
    show_actor();
}

// The kind is part of the key, so a file read as a face sheet is not handed out as a character
// sheet. Failed reads are not kept: the next call tries again and fills error anew. An empty name
// returns null without an error, as having no picture is no failure.
Cairo::RefPtr<Cairo::ImageSurface> ActorGraphics::sheet(const std::string& stored, Kind kind,
                                                        std::string& error) {
    if (stored.empty()) return {};
    const std::string key = std::to_string(int(kind)) + stored;
    if (auto found = sheets.find(key); found != sheets.end()) return found->second;
    auto read = sheet_pictures::read(project_path, stored, kind, error);
    if (read) sheets[key] = read;
    return read;
}

// Both error texts start empty and stay so unless a read fails, so the tooltips set at the end
// also clear a message left by the actor shown before.
void ActorGraphics::show_actor() {
    vbox.set_sensitive(actor != nullptr);
    std::string face_error;
    std::string walk_error;
    if (actor) {
        auto faces = sheet(actor->face_file, Kind::FACE_SHEET, face_error);
        face_frame.show_picture(faces, face_rect(actor->face_index));
        auto characters = sheet(actor->charset_file, Kind::CHARSET, walk_error);
        map_graphic_frame.show_frames(characters, walking_frames(actor->charset_index),
                                      WALK_FRAME_MS);
    } else {
        face_frame.clear();
        map_graphic_frame.clear();
    }
    // Why a picture the actor names is not shown.
    face_frame.set_tooltip_text(face_error);
    map_graphic_frame.set_tooltip_text(walk_error);
}

Gtk::Window* ActorGraphics::parent_window() { return dynamic_cast<Gtk::Window*>(get_toplevel()); }

void ActorGraphics::show_error(const std::string& message) {
    Gtk::MessageDialog dialog(message, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
    if (Gtk::Window* parent = parent_window()) dialog.set_transient_for(*parent);
    run(dialog);
}

// Works on stored and index directly but writes them only after the second dialog is accepted, so
// that each earlier return leaves the old picture in place.
bool ActorGraphics::choose(Kind kind, std::string& stored, int& index) {
    const bool faces = kind == Kind::FACE_SHEET;
    Gtk::FileChooserDialog chooser(faces ? "Choose a Face Sheet" : "Choose a Character Sheet",
                                   Gtk::FILE_CHOOSER_ACTION_OPEN);
    if (Gtk::Window* parent = parent_window()) chooser.set_transient_for(*parent);
    chooser.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    chooser.add_button(Gtk::Stock::OPEN, Gtk::RESPONSE_ACCEPT);
    chooser.set_default_response(Gtk::RESPONSE_ACCEPT);
    auto filter = Gtk::FileFilter::create();
    filter->set_name("PNG images");
    filter->add_mime_type("image/png");
    filter->add_pattern("*.png");
    chooser.add_filter(filter);
    const std::string folder = faces ? project_layout::faces_dir(project_path)
                                     : project_layout::charsets_dir(project_path);
    // Without a folder for this kind of sheet, the dialog starts in the project folder, if one is
    // set.
    if (Glib::file_test(folder, Glib::FILE_TEST_IS_DIR)) {
        chooser.set_current_folder(folder);
    } else if (!project_path.empty()) {
        chooser.set_current_folder(project_path);
    }
    if (run(chooser) != Gtk::RESPONSE_ACCEPT) return false;
    const std::string file = chooser.get_filename();
    chooser.hide();
    if (file.empty()) return false;
    const std::string name = project_layout::stored_name(project_path, file);
    std::string error;
    // Read through the cache, so the redraw after a successful choice finds the same sheet without
    // decoding it again.
    auto picked_sheet = sheet(name, kind, error);
    if (!picked_sheet) {
        show_error(error);
        return false;
    }
    std::vector<Rect> cells;
    const int count = faces ? FACES : CHARACTERS;
    for (int i = 0; i < count; ++i) {
        // Characters are numbered row by row: the remainder gives the column and the quotient the
        // row. When i equals CHARACTER_COLUMNS, x is 0 and y is CHARACTER_HEIGHT, the start of the
        // second row.
        cells.push_back(faces ? face_rect(i)
                              : Rect{i % CHARACTER_COLUMNS * CHARACTER_WIDTH,
                                     i / CHARACTER_COLUMNS * CHARACTER_HEIGHT, CHARACTER_WIDTH,
                                     CHARACTER_HEIGHT});
    }
    // The old index means something only on the same sheet; on another one the picker starts at
    // the first picture.
    const int current = name == stored ? index : 0;
    SheetPickerDialog picker(parent_window(), faces ? "Choose a Face" : "Choose a Character",
                             picked_sheet, std::move(cells), current);
    if (run(picker) != Gtk::RESPONSE_OK) return false;
    stored = name;
    index = picker.get_selected();
    return true;
}

void ActorGraphics::choose_face() {
    // The actor is tested first because its fields are passed by reference for choose() to fill
    // in.
    if (actor && choose(Kind::FACE_SHEET, actor->face_file, actor->face_index)) show_actor();
}

void ActorGraphics::choose_map_graphic() {
    if (actor && choose(Kind::CHARSET, actor->charset_file, actor->charset_index)) show_actor();
}
