#pragma once

#include <gtkmm.h>

#include "ui/actor_curve.h"
#include "ui/actor_general_settings.h"
#include "ui/actor_graphics.h"
#include "ui/index_selector.h"

// The "Actors" page of the database: the list of characters beside the pages "General",
// "Graphics" and "Curves" of the chosen one.
class ActorFrame : public IndexSelector {
  public:
    ActorFrame();
    ~ActorFrame() override;

  private:
    Gtk::Notebook notebook;
    ActorGeneralSettings general_settings;
    ActorGraphics graphics;
    ActorCurve curve;
};
