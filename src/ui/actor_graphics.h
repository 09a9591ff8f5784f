#pragma once

#include <gtkmm.h>

#include <map>
#include <string>

#include "core/actor.h"
#include "render/sheet_pictures.h"
#include "ui/animated_frame.h"
#include "ui/group_frame.h"
#include "ui/image_frame.h"
#include "ui/run_dialog.h"

// The "Graphics" page of an actor: its face, its map graphic walking, and the battle
// animations. "Chose ..." picks a sheet file of the project and then one picture of it.
class ActorGraphics : public Gtk::Frame {
  public:
    // How long each walking frame of the map graphic shows, in milliseconds.
    static constexpr int WALK_FRAME_MS = 200;

    ActorGraphics();

    // Where the sheets are looked for (the project folder followed by "/") and how the page's
    // own dialogs run.
    void set_context(std::string project_path, RunDialog run);
    // Shows `actor` and edits it from now on; nullptr shows nothing.
    void set_actor(Actor* actor);

    // Lets the user choose a face (or a map graphic): a file, then a picture of it.
    void choose_face();
    void choose_map_graphic();

    ImageFrame& get_face_frame() { return face_frame; }
    AnimatedFrame& get_map_graphic_frame() { return map_graphic_frame; }

  private:
    using Kind = sheet_pictures::Kind;

    void show_actor();
    // The sheet a stored name stands for, read once per dialog; null with `error` set.
    Cairo::RefPtr<Cairo::ImageSurface> sheet(const std::string& stored, Kind kind,
                                             std::string& error);
    // Asks for a sheet file of `kind`, then for a picture of it; false when the user cancelled
    // or the file could not be used (the user was told).
    bool choose(Kind kind, std::string& stored, int& index);
    void show_error(const std::string& message);
    Gtk::Window* parent_window();

    std::string project_path;
    RunDialog run = run_dialog_modally;
    Actor* actor = nullptr;
    std::map<std::string, Cairo::RefPtr<Cairo::ImageSurface>> sheets;

    Gtk::Box vbox{Gtk::ORIENTATION_VERTICAL, 2};

    GroupFrame face_group{"Face", Gtk::ORIENTATION_VERTICAL};
    ImageFrame face_frame{48, 48};
    Gtk::Button face_button{"Chose ..."};

    GroupFrame map_graphic_group{"Map Graphic", Gtk::ORIENTATION_VERTICAL};
    AnimatedFrame map_graphic_frame{48, 48};
    Gtk::Button map_graphic_button{"Chose ..."};

    GroupFrame battle_group{"Battle Animations", Gtk::ORIENTATION_HORIZONTAL};
    AnimatedFrame first_animation_frame{48, 48};
    AnimatedFrame second_animation_frame{48, 48};
    Gtk::ComboBox first_animation_combo;
    Gtk::ComboBox second_animation_combo;
};
