#include <glibmm/miscutils.h>

#include "app/editor.h"

int main(int argc, char* argv[]) {
    // Shown by the window manager for the main window, which carries no title of its own.
    Glib::set_application_name("Orvendel Editor");
    return Editor::main(argc, argv);
}
