#pragma once

#include <gtkmm.h>

#include "ui/animated_frame.h"
#include "ui/group_frame.h"
#include "ui/image_frame.h"

// The "Graphics" page of an actor: face, map sprite and battle animations.
class ActorGraphics : public Gtk::Frame {
  public:
    ActorGraphics();

  private:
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
