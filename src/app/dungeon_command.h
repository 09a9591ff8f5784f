#pragma once

// `orvendel-editor generate-dungeon --map=ID [--style=rooms|caves] [--seed=N] [settings]
// PROJECT`: writes a dungeon into the map's lower layer (and its upper layer with
// --decoration) and saves the map, as Generate Dungeon in the window does. Refused while an
// editor has the project open.
namespace dungeon_command {

int run(int argc, char* argv[]);

}  // namespace dungeon_command
