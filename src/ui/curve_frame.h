#pragma once

#include <gtkmm.h>

#include "ui/group_frame.h"

// The editing page of one parameter curve of an actor (maximum hit points by level, for
// example): the groups "Curve", "Level", "Value" and "Easy choice" with their fields and
// buttons. The database form does not lay these out yet, so the page shows an empty frame.
class CurveFrame : public Gtk::Frame {
  public:
    // `color` is the colour the curve is to be drawn in.
    explicit CurveFrame(const Gdk::RGBA& color);

    const Gdk::RGBA& get_color() const { return color; }

  private:
    Gdk::RGBA color;
    GroupFrame curve_group;
    GroupFrame level_group;
    GroupFrame value_group;
    GroupFrame easy_choice_group;
    Gtk::SpinButton level_spin;
    Gtk::SpinButton value_spin;
    Gtk::Button create_button{"Create ..."};
    Gtk::Button great_button{"Great"};
    Gtk::Button good_button{"Good"};
    Gtk::Button normal_button{"Normal"};
    Gtk::Button low_button{"Low"};
    Gtk::DrawingArea drawing_area;
};
