#pragma once

#include <gtkmm/dialog.h>

// Runs the editor's modal dialogs and answers with the response. The program uses this class
// itself (each dialog's own modal loop); tests derive from it to answer dialogs without
// blocking and to see what was asked.
class DialogRunner {
  public:
    virtual ~DialogRunner() = default;
    virtual int run(Gtk::Dialog& dialog) { return dialog.run(); }
};
