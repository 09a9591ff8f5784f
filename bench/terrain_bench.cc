// What terrain costs: rendering a whole 499 x 499 map whose lower layer is a random mix of three
// autotile ids against the same map of three plain tiles (the layer surfaces at 1/8, and the
// render command's image at 1/8 and 1/2), and how many cells painting one terrain cell renders
// again. Prints each figure with its target; exits 1 when a target is missed.

#include <benchmark/benchmark.h>
#include <cairomm/context.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench_report.h"
#include "render/map_image.h"
#include "render/map_renderer.h"
#include "render/tileset.h"

namespace {

constexpr int MAP_SIDE = 499;
constexpr int TERRAIN[3] = {1, 7, 13};  // water, grass, path in the sample's tileset
constexpr int PLAIN[3] = {19, 25, 31};

// A tileset image whose pixels all differ, so that no copy can be skipped.
std::shared_ptr<Tileset> make_tileset() {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 480, 256);
    image->flush();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 480; ++x) {
            const uint32_t value = 0xff000000u | (x * 0x10203u + y * 0x30201u) % 0x1000000u;
            reinterpret_cast<uint32_t*>(image->get_data() + y * image->get_stride())[x] = value;
        }
    image->mark_dirty();
    return std::make_shared<Tileset>(image);
}

struct Fixture {
    std::shared_ptr<Tileset> tileset = make_tileset();
    TileGrid terrain{MAP_SIDE, MAP_SIDE};
    TileGrid plain{MAP_SIDE, MAP_SIDE};
    TileGrid upper{MAP_SIDE, MAP_SIDE};
    Fixture() {
        std::mt19937 random(20);
        for (size_t i = 0; i < terrain.size(); ++i) {
            const unsigned pick = random() % 3;
            terrain.cells[i] = TERRAIN[pick];
            plain.cells[i] = PLAIN[pick];
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const Rect WHOLE_MAP{0, 0, MAP_SIDE, MAP_SIDE};

const TileGrid& lower_of(const benchmark::State& state) {
    return state.range(0) ? fixture().terrain : fixture().plain;
}

void BM_LayerSurfaces_1_8(benchmark::State& state) {
    MapRenderer renderer;
    renderer.set_tileset(fixture().tileset);
    renderer.set_map_size(MAP_SIDE, MAP_SIDE);
    const MapCellView cells(lower_of(state), fixture().upper);
    for (auto _ : state) {
        renderer.set_scale(SCALE_1_8, WHOLE_MAP);
        renderer.render(WHOLE_MAP, cells);
        benchmark::DoNotOptimize(renderer.get_layer_surface(LAYER_TYPE_LOWER)->get_data());
    }
}

void BM_MapImage(benchmark::State& state) {
    const auto scale = static_cast<Scale>(state.range(1));
    for (auto _ : state) {
        auto image = map_image::render(lower_of(state), fixture().upper, fixture().tileset, scale,
                                       map_image::Layers::LOWER);
        benchmark::DoNotOptimize(image->get_data());
    }
}

// Each figure is the fastest of five repetitions: the machine is shared.
BENCHMARK(BM_LayerSurfaces_1_8)
    ->ArgName("terrain")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapImage)
    ->ArgNames({"terrain", "scale"})
    ->Args({0, SCALE_1_8})
    ->Args({1, SCALE_1_8})
    ->Args({0, SCALE_1_2})
    ->Args({1, SCALE_1_2})
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// Paints single cells in the middle of the terrain map, each its own terrain among the others,
// and counts what the renderer draws again for each: the cell and its eight neighbours at most.
uint64_t most_cells_rendered_by_one_painting() {
    MapRenderer renderer;
    renderer.set_tileset(fixture().tileset);
    TileGrid lower = fixture().terrain;
    renderer.set_map_size(MAP_SIDE, MAP_SIDE);
    const MapCellView cells(lower, fixture().upper);
    const Rect view{200, 200, 40, 30};
    renderer.set_scale(SCALE_1_1, view);
    renderer.render(view, cells);
    uint64_t most = 0;
    for (int i = 0; i < 100; ++i) {
        const int x = 201 + i % 38, y = 201 + i / 38 * 9;
        const uint64_t before = renderer.rendered_cell_count();
        // As the document writes a cell and announces it.
        lower.at(x, y) = TERRAIN[i % 3];
        renderer.redraw_cells(Rect{x, y, 1, 1}, cells);
        most = std::max(most, renderer.rendered_cell_count() - before);
    }
    return most;
}

}  // namespace

int main(int argc, char** argv) {
    auto times = run_recorded(argc, argv);
    if (!times) return 1;
    auto& t = *times;
    bool ok = true;
    std::printf("\n");
    const auto ratio = [&](const std::string& what, const std::string& plain,
                           const std::string& terrain) {
        if (!t.count(plain) || !t.count(terrain)) return;  // a filtered run
        std::printf("%s: plain tiles %.2f ms, terrain %.2f ms\n", what.c_str(), t[plain] * 1e3,
                    t[terrain] * 1e3);
        ok &= check("  terrain / plain", t[terrain] / t[plain], 1.5, "x");
    };
    ratio("Layer surfaces of 499 x 499 cells at 1/8", "BM_LayerSurfaces_1_8/terrain:0",
          "BM_LayerSurfaces_1_8/terrain:1");
    ratio("Map image of 499 x 499 cells at 1/8", "BM_MapImage/terrain:0/scale:3",
          "BM_MapImage/terrain:1/scale:3");
    ratio("Map image of 499 x 499 cells at 1/2", "BM_MapImage/terrain:0/scale:1",
          "BM_MapImage/terrain:1/scale:1");
    ok &= check("cells rendered again by painting one terrain cell",
                static_cast<double>(most_cells_rendered_by_one_painting()), 9, "cells");
    return ok ? 0 : 1;
}
