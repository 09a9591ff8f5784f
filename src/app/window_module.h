#pragma once

// The window lives in a module of its own (orvendel-editor-window.so) that the binary loads only
// to start it, or to parse the window's options (theirs include the toolkit's). The commands of
// the command line then never load the toolkit's libraries, whose loading alone took most of a
// quick command's time.
namespace window_module {

// The name of the function the module exports: int (int argc, char* argv[]).
constexpr const char* ENTRY_POINT = "orvendel_editor_window_main";

// Loads the module, found beside the binary or where it is installed, and runs its entry point
// with the command line; returns its exit status, or 1 with a message on standard error when
// the module cannot be loaded.
int run(int argc, char* argv[]);

}  // namespace window_module
