// A thousand rounds of open, paint, save and close in one process: the files stay right, and
// the heap the editor holds stops growing once its first rounds have filled the toolkit's caches.
// The sanitizer run adds the leak check at exit.
#include <gtest/gtest.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_ASAN 1
#endif
#endif

#ifdef ORV_ASAN
// From the sanitizer runtime's allocator interface, whose header not every compiler ships.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/editor.h"
#include "core/xml_reader.h"
#include "editor_test_support.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

namespace {

// Bytes the program holds on the heap right now. Under AddressSanitizer its allocator keeps
// the count; otherwise the C library's.
size_t heap_in_use() {
#ifdef ORV_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST(EditorEndurance, ThousandRoundsOfOpenPaintSaveCloseKeepMemoryConstant) {
    ScriptedRunner runner;
    Editor editor{&runner};
    MainWindow& window = editor.get_main_window();
    TestProject project;
    project.write_basics("Rounds");
    project.write_maptree({{1, "Tiny", 1}});
    project.write_map(1, TestProject::numbered_map("Tiny", 2, 2));

    constexpr int kRounds = 1000;
    constexpr int kSettled = 100;  // rounds after which every cache is filled
    size_t settled_heap = 0;
    for (int round = 1; round <= kRounds; ++round) {
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open()) << "round " << round;
        editor.on_map_selected(1);
        // Paints tile id 10 + round % 100 into cell (round % 2, 0): never the id already there.
        const int tile = 9 + round % 100;  // sheet position, one less than the id
        pen_paint(window, {tile % 6, tile / 6}, {round % 2, 0});
        ASSERT_TRUE(editor.has_unsaved_changes()) << "round " << round;
        editor.save_changes();
        ASSERT_FALSE(editor.has_unsaved_changes()) << "round " << round;
        editor.close_project();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (round == kSettled) settled_heap = heap_in_use();
    }
    const size_t final_heap = heap_in_use();

    EXPECT_TRUE(runner.messages().empty());
    XmlReader reader;
    reader.parse_file(project.file("data/maps/map1.xml"));
    Map saved;
    saved.load_data(reader.get_root());
    EXPECT_EQ(saved.get_lower_layer().at(0, 0), 10 + kRounds % 100);
    EXPECT_EQ(saved.get_lower_layer().at(1, 0), 10 + (kRounds - 1) % 100);
    // A leak of even a hundred bytes a round would pass 90 000 over the last 900 rounds.
    EXPECT_LT(final_heap, settled_heap + 64 * 1024)
        << "heap after round " << kSettled << ": " << settled_heap << " bytes, after round "
        << kRounds << ": " << final_heap << " bytes";
}

}  // namespace
