#pragma once

#include <string>

// What the main window remembers between runs: its size, whether it was maximised and where the
// divider between the left column and the map stands. Kept in a key file:
//
//   [MainWindow]
//   width=1024
//   height=720
//   maximized=false
//   divider=260
struct WindowSettings {
    int width = 0;  // pixels; 0 when unknown (the window's default size)
    int height = 0;
    bool maximized = false;
    int divider = -1;  // pixels from the window's left edge; -1 when unknown

    // The settings in the file at `path`. A missing, unreadable or broken file, or a value out
    // of range, gives the defaults for what it cannot tell.
    static WindowSettings load(const std::string& path);
    // Writes the file at `path` (atomically), creating its folder. False when that failed; the
    // failure has been logged.
    bool save(const std::string& path) const;

    // "<user configuration folder>/orvendel-editor/window.ini".
    static std::string default_path();
};
