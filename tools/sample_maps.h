#pragma once

#include <string>
#include <vector>

#include "core/map_event.h"
#include "core/tile_grid.h"

// The maps of the sample project, built in code so that they can be regenerated.
struct SampleMap {
    int id;
    int parent_id;  // 0 for a top-level map
    std::string name;
    TileGrid lower;
    TileGrid upper;
    std::vector<MapEvent> events;
};

std::vector<SampleMap> build_sample_maps();
