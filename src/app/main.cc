#include <glibmm/miscutils.h>

#include "app/command_line.h"
#include "app/window_module.h"

int main(int argc, char* argv[]) {
    // The display-free commands run here; everything else is the window's.
    if (command_line::is_command(argc, argv)) return command_line::run(argc, argv);
    // Shown by the window manager for the main window, which carries no title of its own.
    Glib::set_application_name("Orvendel Editor");
    return window_module::run(argc, argv);
}
