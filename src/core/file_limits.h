#pragma once

#include <cstddef>

// The largest file of each kind the editor reads. Each lies far above any real file of its
// kind, so that only a damaged or hostile file (a huge sparse file, a link to something endless)
// meets it; such a file is refused with a message instead of exhausting memory.
namespace file_limits {

constexpr size_t MiB = size_t{1024} * 1024;

// Project, game, map tree and map files. A 499 × 499 map with both layers full of ten-digit
// tile ids is about 5 MiB of text.
constexpr size_t XML_FILE = 64 * MiB;
// A tileset image: one 480 × 256 picture, well under a MiB as PNG even without compression.
constexpr size_t TILESET_IMAGE = 16 * MiB;
// A face sheet (192 × 192) or a character sheet (288 × 256): far under a MiB as PNG.
constexpr size_t SHEET_IMAGE = 16 * MiB;
// A TMX map: a 499 × 499 map in the most wasteful layer encoding another editor writes (one
// <tile> element per cell) is about 10 MiB.
constexpr size_t TMX_FILE = 64 * MiB;
// A panorama image, shown scaled down as a preview in Map Properties.
constexpr size_t PANORAMA_IMAGE = 64 * MiB;
// A name or other text (a file name, a title) taken from a file another program wrote, such as
// a TMX map's properties: far longer than any real one, short enough that no data file grows
// near its limit by holding a few.
constexpr size_t TEXT_FIELD = 4096;
// The main window's remembered size and divider: a key file of a few lines.
constexpr size_t WINDOW_SETTINGS = 1 * MiB;

}  // namespace file_limits
