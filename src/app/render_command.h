#pragma once

// `orvendel-editor render [--map=ID] [--zoom=PIXELS] [--layers=WHICH] PROJECT OUTPUT`: writes
// a PNG image of one map (OUTPUT is the image file) or of every loaded map (OUTPUT is a folder,
// one "map<ID>.png" per map), with the pixels the map canvas shows at that zoom (32, 16, 8 or 4
// pixels per tile; 16 unless given) for the map as the game shows it (the upper layer fully over
// the lower one; the default), both layers as the lower-layer view shows them, the lower layer
// or the upper layer.
namespace render_command {

int run(int argc, char* argv[]);

}  // namespace render_command
