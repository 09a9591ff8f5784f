#pragma once

#include <cairomm/surface.h>

#include <cstdint>

#include "core/enums.h"
#include "render/tileset.h"

// The pixels of a tileset sheet scaled to a canvas cell size, for copying whole cells with
// plain memory copies. ARGB32 (premultiplied), tile (c, r) at pixel (c * size, r * size).
struct ScaledSheet {
    const uint8_t* data = nullptr;  // null: no sheet, every id renders empty
    int stride = 0;                 // bytes per pixel row
    int tile_count = 0;             // ids 1 ... tile_count name tiles
    int columns = 0;                // tiles per row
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
