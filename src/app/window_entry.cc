// The entry point of the window module (see window_module.h).
#include "app/editor.h"
#include "app/window_module.h"

extern "C" __attribute__((visibility("default"))) int orvendel_editor_window_main(int argc,
                                                                                  char* argv[]) {
    return Editor::main(argc, argv);
}
