#pragma once

// The exchange of maps with other tile editors in the TMX format.
//
// `orvendel-editor export-tmx [--map=ID] PROJECT OUTPUT` writes one map (OUTPUT is the .tmx
// file) or every loaded map (OUTPUT is a folder, one "map<ID>.tmx" per map). Beside each TMX
// file go the lower, upper and terrain sheets of the map's tileset, named after it
// ("village-lower.png", "village-upper.png" and "village-terrain.png" for "village.png",
// tmx_writer::sheet_images) and written once for all the maps of that tileset; the TMX file's
// tilesets name them.
//
// `orvendel-editor import-tmx PROJECT ID FILE.tmx` reads the TMX file into the map with that id,
// writing its map file (and adding the map to the map tree when the tree lacks it). A TMX file
// that does not fit the editor's maps is refused with a message and nothing is written.
namespace tmx_commands {

int run_export(int argc, char* argv[]);
int run_import(int argc, char* argv[]);

}  // namespace tmx_commands
