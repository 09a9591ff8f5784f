// Loading and saving a 499 × 499 map file, each beside the floor set by the libraries it uses:
// a bare markup parse of the same text, and formatting the same numbers into one buffer.
#include <benchmark/benchmark.h>
#include <glibmm.h>

#include <malloc.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <utility>

#include "bench_project.h"
#include "bench_report.h"
#include "core/map.h"

// GCC cannot see that the replaced operator new below allocates with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts C++ allocations, so that the counters show that no path allocates per cell.
namespace {
// Raised by the replaced operator new below and read only as a difference: each benchmark notes
// the value after its setup, and count_allocations subtracts it. Memory that C libraries take
// straight from malloc is not counted.
std::atomic<long> allocations{0};
}

// Replaces the allocator for the whole program; the default array form calls it too, so arrays
// also count. A request for 0 bytes becomes 1, because malloc(0) may return null while operator
// new must return a valid pointer or throw. Relaxed order is enough, as the counter orders no
// other data.
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above must go back through free, so the plain and the sized form
// are both replaced.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int SIZE = 499;

// Built on the first call and then shared. The fixed seed gives every run the same 249,001 cells a
// layer, so figures from different runs compare.
const Map& big_map() {
    static const Map map = [] {
        std::mt19937 random(499);
        Map m("Big map");
        m.set_size(SIZE, SIZE);
        m.set_tileset("tileset.png");
        m.set_lower_layer(random_layer(random, SIZE, 0, 162));
        m.set_upper_layer(random_layer(random, SIZE, 0, 144));
        return m;
    }();
    return map;
}

const std::string& big_map_text() {
    static const std::string text = big_map().save_to_text();
    return text;
}

// Owns a temporary directory. The destructor deletes the two names it lists and then the
// directory, which can only be removed when empty, so a benchmark that writes another file must
// add its name there.
class Scratch {
  public:
    Scratch() {
        gchar* made = g_dir_make_tmp("map-bench-XXXXXX", nullptr);
        if (made == nullptr) std::abort();
        dir_ = made;
        g_free(made);
    }
    ~Scratch() {
        for (const char* name : {"map1.xml", "floor.xml"}) std::remove(path(name).c_str());
        std::remove(dir_.c_str());
    }
    std::string path(const char* name) const { return Glib::build_filename(dir_, name); }

  private:
    std::string dir_;
};

// Made on first use and removed at exit, so a run filtered to the in-memory benchmarks creates no
// directory.
Scratch& scratch() {
    static Scratch s;
    return s;
}

// Call after the loop: kAvgIterations divides the difference by the number of iterations. Bytes
// are counted as the map text's size even where only numbers are formatted, so a benchmark and its
// floor show throughput on the same scale.
void count_allocations(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * big_map_text().size()));
}

// The parser with handlers that do nothing.
class NullParser : public Glib::Markup::Parser {};

void BM_BareMarkupParse(benchmark::State& state) {
    const std::string& text = big_map_text();
    NullParser parser;
    const long before = allocations.load();
    for (auto _ : state) {
        // A parse context serves one document and cannot be used again after end_parse, so each
        // iteration makes its own.
        Glib::Markup::ParseContext context(parser);
        context.parse(text.data(), text.data() + text.size());
        context.end_parse();
    }
    count_allocations(state, before);
}

void BM_LoadMapText(benchmark::State& state) {
    const std::string& text = big_map_text();
    const long before = allocations.load();
    for (auto _ : state) {
        Map map("");
        map.load_from_text(text);
        benchmark::DoNotOptimize(map.get_lower_layer().cells.data());
    }
    count_allocations(state, before);
}

void BM_ReadAndBareParse(benchmark::State& state) {
    const std::string path = scratch().path("map1.xml");
    // Written before the count and the timed loop start, so the saving is in neither figure.
    big_map().save_to_file(path);
    NullParser parser;
    const long before = allocations.load();
    for (auto _ : state) {
        const std::string text = Glib::file_get_contents(path);
        Glib::Markup::ParseContext context(parser);
        context.parse(text.data(), text.data() + text.size());
        context.end_parse();
    }
    count_allocations(state, before);
}

void BM_LoadMapFile(benchmark::State& state) {
    const std::string path = scratch().path("map1.xml");
    big_map().save_to_file(path);
    const long before = allocations.load();
    for (auto _ : state) {
        Map map("");
        map.load_from_file(path);
        benchmark::DoNotOptimize(map.get_lower_layer().cells.data());
    }
    count_allocations(state, before);
}

// The floor of saving: every number of both layers formatted into one reserved buffer.
std::string format_numbers(const Map& map) {
    std::string buffer;
    // The longest int32_t, -2147483648, takes 11 characters, and the space makes 12. For two
    // layers of 249,001 cells that is 5,976,024 bytes plus 4,096 spare, so to_chars cannot run out
    // of room and its error code is not checked. The size counts the lower layer twice, so both
    // layers must be equally large.
    buffer.resize(2 * map.get_lower_layer().size() * 12 + 4096);
    char* cursor = buffer.data();
    char* const end = buffer.data() + buffer.size();
    for (const TileGrid* layer : {&map.get_lower_layer(), &map.get_upper_layer()}) {
        for (int32_t cell : layer->cells) {
            cursor = std::to_chars(cursor, end, cell).ptr;
            *cursor++ = ' ';
        }
    }
    // Cuts off the unused tail; shrinking keeps the same allocation.
    buffer.resize(static_cast<size_t>(cursor - buffer.data()));
    return buffer;
}

void BM_FormatNumbers(benchmark::State& state) {
    const Map& map = big_map();
    const long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(format_numbers(map).data());
    count_allocations(state, before);
}

void BM_SaveMapText(benchmark::State& state) {
    const Map& map = big_map();
    const long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(map.save_to_text().data());
    count_allocations(state, before);
}

void BM_FormatAndWriteOnce(benchmark::State& state) {
    const Map& map = big_map();
    const std::string path = scratch().path("floor.xml");
    const long before = allocations.load();
    for (auto _ : state) Glib::file_set_contents(path, format_numbers(map));
    count_allocations(state, before);
}

void BM_SaveMapFile(benchmark::State& state) {
    const Map& map = big_map();
    const std::string path = scratch().path("map1.xml");
    const long before = allocations.load();
    for (auto _ : state) map.save_to_file(path);
    count_allocations(state, before);
}

void configure(benchmark::internal::Benchmark* b) {
    fastest_of(b->Unit(benchmark::kMillisecond), 5);
}

BENCHMARK(BM_BareMarkupParse)->Apply(configure);
BENCHMARK(BM_LoadMapText)->Apply(configure);
BENCHMARK(BM_ReadAndBareParse)->Apply(configure);
BENCHMARK(BM_LoadMapFile)->Apply(configure);
BENCHMARK(BM_FormatNumbers)->Apply(configure);
BENCHMARK(BM_SaveMapText)->Apply(configure);
BENCHMARK(BM_FormatAndWriteOnce)->Apply(configure);
BENCHMARK(BM_SaveMapFile)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    Glib::init();
    // Keeps freed buffers in the heap instead of handing them back to the system, so that no
    // benchmark pays for page faults that depend on what the one before it left behind.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds the map and its text now, so that no benchmark's allocations or time include it.
    big_map_text();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Each against its floor, as far as a filtered run measured both.
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_LoadMapText", "BM_BareMarkupParse"},
        {"BM_LoadMapFile", "BM_ReadAndBareParse"},
        {"BM_SaveMapText", "BM_FormatNumbers"},
        {"BM_SaveMapFile", "BM_FormatAndWriteOnce"},
    };
    bool within = true;
    for (const auto& [measured, floor] : pairs) {
        // With a filter such as BM_LoadMapText alone, the floor has no entry and the pair is
        // skipped, leaving the exit code at 0. The &= below does not short-circuit, so later pairs
        // are still compared after a miss.
        if (reporter.seconds.count(measured) && reporter.seconds.count(floor))
            within &= compare(reporter.seconds, measured, floor, 2.0);
    }
    benchmark::Shutdown();
    return within ? 0 : 1;
}
