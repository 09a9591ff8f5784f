#pragma once

#include <cairomm/surface.h>

#include <cstdint>

#include "core/enums.h"
#include "render/tileset.h"

// The pixels of a tileset sheet scaled to a canvas cell size, for copying whole cells with
// plain memory copies. ARGB32 (premultiplied), kept tile after tile: the `size` rows of a tile
// follow each other, `stride` bytes apart, so that copying a cell reads one short run (at the
// small zooms a cache line or two) wherever the tile lies on the sheet.
struct ScaledSheet {
    const uint8_t* data = nullptr;  // null: no sheet, every id renders empty
    int stride = 0;                 // bytes from one pixel row of a tile to the next
    int tile_count = 0;             // ids 1 ... tile_count name tiles
    int columns = 0;                // tiles per row of the sheet
    int size = 0;                   // pixels per cell

    // The first pixel row of tile (column, row) of the sheet.
    const uint8_t* tile(int column, int row) const {
        return data + (static_cast<ptrdiff_t>(row) * columns + column) * size * stride;
    }
};

// Keeps one scaled copy of each sheet of the tileset in use (lower, upper, terrain). The copy is
// made by cairo with the SOURCE operator and the FAST filter at the zoom factor, so a cell copied
// from it has exactly the pixels of that tile copied alone at that zoom. Rebuilt when the tileset,
// its content (Tileset::generation) or the zoom changes.
class SheetCache {
  public:
    // Valid until the next call for the same layer.
    ScaledSheet get(const Tileset* tileset, LayerType layer, Scale scale);
    // The terrain sheet (Tileset::get_terrain_tiles), valid until the next call of this.
    ScaledSheet get_terrain(const Tileset* tileset, Scale scale);

  private:
    struct Entry {
        uint64_t generation = 0;  // 0: nothing cached
        Scale scale = SCALE_1_1;
        Cairo::RefPtr<Cairo::ImageSurface> pixels;
        int tile_count = 0;
        int columns = 0;
    };
    static ScaledSheet get(const Tileset& tileset, const Cairo::RefPtr<Cairo::ImageSurface>& sheet,
                           Scale scale, Entry& entry);
    Entry lower_;
    Entry upper_;
    Entry terrain_;
};
