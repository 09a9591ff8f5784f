#pragma once

// `orvendel-editor thumbnail [--size=N] PROJECT OUTPUT.png`: the picture a file manager shows for
// a project file. Draws the project's current map (or, without one, its first map) with both
// layers, fitted into N × N pixels (128 unless given), and writes it to OUTPUT. It reads only the
// project file, the map tree file, that one map file and its tileset, each within the limits the
// editor reads them with, so any input ends quickly and in bounded memory; nothing but OUTPUT is
// written, and OUTPUT only when the picture could be made.
namespace thumbnail_command {

int run(int argc, char* argv[]);

}  // namespace thumbnail_command
