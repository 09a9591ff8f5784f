#pragma once

#include <gtkmm.h>

#include "ui/actor_frame.h"

// The game's database as a form: the actor pages with their fields. It holds no data yet, so
// it reads nothing and writes nothing back.
//
// Use: construct, run(), destroy. Every button (OK, Cancel, Apply, Help), Escape and the
// window's close button end the run the same way: the dialog hides and nothing changes.
class DatabaseDialog : public Gtk::Dialog {
  public:
    // Response ids of the buttons, in their order in the dialog.
    enum Answer { ANSWER_OK = 0, ANSWER_CANCEL = 1, ANSWER_APPLY = 2, ANSWER_HELP = 3 };

    // `parent` may be null.
    explicit DatabaseDialog(Gtk::Window* parent);
    ~DatabaseDialog() override;

  protected:
    void on_response(int response_id) override;

  private:
    Gtk::Notebook notebook;
    ActorFrame actor_frame;
};
