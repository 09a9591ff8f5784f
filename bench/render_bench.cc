// The cost of turning a large map into pixels: full render at the smallest zoom against
// copying a freshly cut tile per cell and against the memory floor of filling the surfaces,
// one scroll step in a desktop-sized view, and applying and undoing a 6 x 6 painting.
// Prints each figure with its ratio and target; exits 1 when a target is missed.

#include <benchmark/benchmark.h>
#include <cairomm/context.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench_report.h"
#include "render/canvas_composer.h"
#include "render/map_renderer.h"
#include "render/painting.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"

namespace {

constexpr int MAP_SIDE = 499;
constexpr int VIEW_WIDTH = 1280, VIEW_HEIGHT = 960;

// A tileset image whose tiles all differ, so that no copy can be skipped.
std::shared_ptr<Tileset> make_tileset() {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 480, 256);
    auto ctx = Cairo::Context::create(image);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x) {
            ctx->set_source_rgb(x / 30.0, y / 16.0, (x + y) % 2 ? 0.2 : 0.8);
            ctx->rectangle(16 * x, 16 * y, 16, 16);
            ctx->fill();
        }
    return std::make_shared<Tileset>(image);
}

struct Fixture {
    std::shared_ptr<Tileset> tileset = make_tileset();
    TileGrid lower{MAP_SIDE, MAP_SIDE};
    TileGrid upper{MAP_SIDE, MAP_SIDE};
    Fixture() {
        for (size_t i = 0; i < lower.size(); ++i) {
            lower.cells[i] = static_cast<int32_t>(i * 7 % 162 + 1);
            upper.cells[i] = static_cast<int32_t>(i * 5 % 144 + 1);
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const Rect WHOLE_MAP{0, 0, MAP_SIDE, MAP_SIDE};

void BM_FullRender_1_8(benchmark::State& state) {
    MapRenderer renderer;
    renderer.set_tileset(fixture().tileset);
    renderer.set_map_size(MAP_SIDE, MAP_SIDE);
    const MapCellView cells(fixture().lower, fixture().upper);
    for (auto _ : state) {
        renderer.set_scale(SCALE_1_8, WHOLE_MAP);
        renderer.render(WHOLE_MAP, cells);
        benchmark::DoNotOptimize(renderer.get_layer_surface(LAYER_TYPE_UPPER)->get_data());
    }
}

// The straightforward method: for each cell and layer, cut the tile into a new 16 x 16 surface
// and copy it onto the layer surface through a scaled context.
void BM_PerCellRender_1_8(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        const int size = cell_size(SCALE_1_8);
        auto lower =
            Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, MAP_SIDE * size, MAP_SIDE * size);
        auto upper =
            Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, MAP_SIDE * size, MAP_SIDE * size);
        for (int y = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) {
                for (auto [grid, surface, layer] : {std::tuple{&f.lower, lower, LAYER_TYPE_LOWER},
                                                    {&f.upper, upper, LAYER_TYPE_UPPER}}) {
                    const int id = grid->at(x, y);
                    if (id == 0)
                        clear_tile(surface, 16 * x, 16 * y, SCALE_1_8);
                    else
                        draw_tile(f.tileset->get_tile(id, layer), surface, 16 * x, 16 * y,
                                  SCALE_1_8);
                }
            }
        benchmark::DoNotOptimize(upper->get_data());
    }
}

// The memory floor: make both surfaces of the full render's size and fill each once.
void BM_FillSurfaces_1_8(benchmark::State& state) {
    const int side = MAP_SIDE * cell_size(SCALE_1_8);
    for (auto _ : state) {
        auto lower = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, side, side);
        auto upper = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, side, side);
        for (auto surface : {lower, upper}) {
            auto ctx = Cairo::Context::create(surface);
            ctx->set_source_rgb(0.3, 0.5, 0.7);
            ctx->paint();
        }
        benchmark::DoNotOptimize(upper->get_data());
    }
}

// One column of scrolling at zoom 1/1 in a 1280 x 960 view, back and forth across the map.
void BM_ScrollOneColumn_1_1(benchmark::State& state) {
    MapRenderer renderer;
    renderer.set_tileset(fixture().tileset);
    renderer.set_map_size(MAP_SIDE, MAP_SIDE);
    const MapCellView cells(fixture().lower, fixture().upper);
    ViewportGeometry view{0, 0, VIEW_WIDTH, VIEW_HEIGHT, MAP_SIDE * 32, MAP_SIDE * 32};
    renderer.set_scale(SCALE_1_1, view);
    renderer.render(renderer.visible_rect(view), cells);
    const int last_column = MAP_SIDE - VIEW_WIDTH / 32 - 1;
    int column = 0, step = 1;
    for (auto _ : state) {
        if (column + step < 0 || column + step > last_column) step = -step;
        column += step;
        view.hvalue = column * 32;
        renderer.render(renderer.visible_rect(view), cells);
    }
}

// A view at 1/1 of the record's cells, which the benchmarks write as the document does.
struct PaintedView {
    MapRenderer renderer;
    Painting painting;
    TileGrid lower = fixture().lower;
    PaintedView() {
        renderer.set_tileset(fixture().tileset);
        renderer.set_map_size(MAP_SIDE, MAP_SIDE);
        const ViewportGeometry view{3200,        3200,          VIEW_WIDTH,
                                    VIEW_HEIGHT, MAP_SIDE * 32, MAP_SIDE * 32};
        renderer.set_scale(SCALE_1_1, view);
        renderer.render(renderer.visible_rect(view), cells());
        painting = make_painting(*fixture().tileset, LAYER_TYPE_LOWER, Rect{0, 3, 6, 6}, SCALE_1_1);
    }
    MapCellView cells(const CellPreview* preview = nullptr) const {
        return MapCellView(lower, fixture().upper, preview);
    }
    // Writes `ids` at (x, y) into the lower layer and renders the written cells again.
    void write(int x, int y, const TileGrid& ids) {
        for (int r = 0; r < ids.rows; ++r)
            std::copy_n(ids.cells.data() + ids.index(0, r), ids.columns,
                        lower.cells.data() + lower.index(x, y + r));
        renderer.redraw_cells(Rect{x, y, ids.columns, ids.rows}, cells());
    }
};

void BM_ApplyPainting6x6_1_1(benchmark::State& state) {
    PaintedView v;
    int i = 0;
    for (auto _ : state) {
        v.write(110 + i % 20, 110 + i / 20 % 15, v.painting.tiles);
        benchmark::DoNotOptimize(v.lower.cells.data());
        ++i;
    }
}

void BM_UndoPainting6x6_1_1(benchmark::State& state) {
    PaintedView v;
    TileGrid before(6, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) before.at(c, r) = v.lower.at(112 + c, 112 + r);
    const TileGrid after = v.painting.tiles;
    v.write(112, 112, after);
    bool undone = false;
    for (auto _ : state) {
        v.write(112, 112, undone ? after : before);
        benchmark::DoNotOptimize(v.lower.cells.data());
        undone = !undone;
    }
}

// A Rectangle drag growing by one column at 1/1: the preview's new column is rendered, over
// the record's cells, and nothing else.
void BM_PreviewDragColumn_1_1(benchmark::State& state) {
    PaintedView v;
    CellPreview preview{CellPreview::CELLS, LAYER_TYPE_LOWER, CellBlock{105, 105, {}}};
    int width = 1;
    for (auto _ : state) {
        width = width % 30 + 1;
        preview.block.ids = TileGrid(20, width, 7);
        v.renderer.redraw_cells(Rect{105 + width - 1, 105, 1, 20}, v.cells(&preview));
        benchmark::DoNotOptimize(v.lower.cells.data());
    }
}

void BM_MakePainting6x6_1_1(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            make_painting(*fixture().tileset, LAYER_TYPE_LOWER, Rect{0, 3, 6, 6}, SCALE_1_1));
}

// One full redraw of a 1280 x 960 view from the layer surfaces, per layer view, with a
// pending painting under the pointer.
void BM_ComposeView_1_1(benchmark::State& state) {
    PaintedView v;
    const auto layer = static_cast<LayerType>(state.range(0));
    auto canvas = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, VIEW_WIDTH, VIEW_HEIGHT);
    auto ctx = Cairo::Context::create(canvas);
    const Rect visible = v.renderer.last_visible_rect();
    ctx->translate(-visible.x * 32, -visible.y * 32);  // the view's corner at the canvas's
    for (auto _ : state) {
        compose_canvas(ctx, v.renderer, layer, Rect{112, 112, 6, 6}, &v.painting);
        canvas->flush();
    }
}

BENCHMARK(BM_FullRender_1_8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerCellRender_1_8)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FillSurfaces_1_8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneColumn_1_1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyPainting6x6_1_1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoPainting6x6_1_1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewDragColumn_1_1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakePainting6x6_1_1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeView_1_1)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(LAYER_TYPE_LOWER)
    ->Arg(LAYER_TYPE_UPPER)
    ->Arg(LAYER_TYPE_EVENT);

}  // namespace

int main(int argc, char** argv) {
    auto times = run_recorded(argc, argv);
    if (!times) return 1;
    auto& t = *times;
    const char* needed[] = {"BM_FullRender_1_8",       "BM_PerCellRender_1_8",
                            "BM_FillSurfaces_1_8",     "BM_ScrollOneColumn_1_1",
                            "BM_ApplyPainting6x6_1_1", "BM_UndoPainting6x6_1_1"};
    for (const char* name : needed)
        if (!t.count(name)) return 0;  // a filtered run: no figures to compare
    const double full = t["BM_FullRender_1_8"];
    std::printf(
        "\nFull render of 499 x 499 cells at 1/8: %.2f ms; per-cell copies %.1f ms; filling "
        "the surfaces %.2f ms\n",
        full * 1e3, t["BM_PerCellRender_1_8"] * 1e3, t["BM_FillSurfaces_1_8"] * 1e3);
    bool ok = true;
    ok &= check("full render / per-cell render", full / t["BM_PerCellRender_1_8"], 0.1, "x");
    ok &= check("full render / filling both surfaces once", full / t["BM_FillSurfaces_1_8"], 4.0,
                "x");
    ok &= check("scroll by one column at 1/1 in 1280 x 960", t["BM_ScrollOneColumn_1_1"] * 1e3, 2.0,
                "ms");
    ok &= check("apply a 6 x 6 painting", t["BM_ApplyPainting6x6_1_1"] * 1e3, 1.0, "ms");
    ok &= check("undo a 6 x 6 painting", t["BM_UndoPainting6x6_1_1"] * 1e3, 1.0, "ms");
    return ok ? 0 : 1;
}
