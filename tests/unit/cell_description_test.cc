/*
 * Compares the wording that cell_description gives for cells, tool actions, palette picks, events,
 * selections and history steps with whole expected strings, so a changed word, comma or plural
 * fails here. Most tests build a Map, MapEvent or HistoryStep by hand and walk a table that pairs
 * an input with its text. The closing test has nothing to do with wording: it paints the cursor
 * frame on a small cairo surface and reads single pixels back.
 */
#include "core/cell_description.h"

#include <gtest/gtest.h>

#include "core/map.h"
#include "core/map_event.h"

namespace {

TEST(CellDescription, NamesTheLayerTheCellAndWhatIsThere) {
    // Five columns and four rows leave x 0 to 4 and y 0 to 3, so the last two cases, x 5 and y -1,
    // lie just outside the map and must give an empty text.
    Map map("Town");
    map.set_size(5, 4);
    // This is a copy of the layer, so the tile reaches the map only through the set_lower_layer
    // call below.
    TileGrid lower = map.get_lower_layer();
    lower.at(3, 2) = 19;
    map.set_lower_layer(lower);
    // The arguments are id, x and y: the table expects event 3 in cell (1, 1) and no event beside
    // it in cell (2, 1).
    MapEvent door = MapEvent::make(3, 1, 1);
    door.name = "Door";
    map.put_event(door);
    const struct {
        LayerType layer;
        int x, y;
        const char* text;
    } cases[] = {
        {LAYER_TYPE_LOWER, 3, 2, "Lower layer, x 3, y 2, tile 19"},
        {LAYER_TYPE_LOWER, 0, 0, "Lower layer, x 0, y 0, empty"},
        {LAYER_TYPE_UPPER, 3, 2, "Upper layer, x 3, y 2, empty"},
        {LAYER_TYPE_EVENT, 1, 1, "Event layer, x 1, y 1, Door (event 3)"},
        {LAYER_TYPE_EVENT, 2, 1, "Event layer, x 2, y 1, no event"},
        {LAYER_TYPE_LOWER, 5, 0, ""},
        {LAYER_TYPE_LOWER, 0, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell_description::of_cell(map, c.layer, c.x, c.y), c.text) << c.text;
}

TEST(CellDescription, SaysWhatAnActionDid) {
    // The tool picks the verb and the count picks "cell" or "cells". A count of 0 overrides the
    // verb, as the rectangle case shows.
    EXPECT_EQ(cell_description::of_action(DRAWING_TOOL_FILL, 240), "Filled 240 cells");
    EXPECT_EQ(cell_description::of_action(DRAWING_TOOL_PEN, 1), "Painted 1 cell");
    EXPECT_EQ(cell_description::of_action(DRAWING_TOOL_ERASER, 12), "Erased 12 cells");
    EXPECT_EQ(cell_description::of_action(DRAWING_TOOL_SELECT, 6), "Changed 6 cells");
    EXPECT_EQ(cell_description::of_action(DRAWING_TOOL_RECTANGLE, 0), "Nothing changed");
    EXPECT_EQ(cell_description::of_paste(6), "Pasted 6 cells");
    EXPECT_EQ(cell_description::of_paste(0), "Nothing changed");
}

TEST(CellDescription, NamesThePalettesPick) {
    EXPECT_EQ(cell_description::of_tiles(Rect{0, 3, 1, 1}, 6), "Tile 19");
    // Ids count from 1 along rows of 6 tiles: the top left cell (1, 1) is 1 * 6 + 1 + 1 = 8 and
    // the bottom right cell (3, 2) is 2 * 6 + 3 + 1 = 16. The text names these two corners, not a
    // run of nine tiles.
    EXPECT_EQ(cell_description::of_tiles(Rect{1, 1, 3, 2}, 6), "Tiles 8 to 16, 3 × 2");
    EXPECT_EQ(cell_description::of_tiles(Rect{}, 6), "No tile selected");
}

TEST(CellDescription, SaysWhatHappenedToAnEvent) {
    MapEvent door = MapEvent::make(3, 4, 7);
    door.name = "Door";
    using cell_description::EventChange;
    // Position belongs to the text only where the event arrives somewhere: when added, moved or
    // pasted.
    const std::pair<EventChange, const char*> cases[] = {
        {EventChange::ADDED, "Added Door (event 3) at x 4, y 7"},
        {EventChange::CHANGED, "Changed Door (event 3)"},
        {EventChange::MOVED, "Moved Door (event 3) to x 4, y 7"},
        {EventChange::DELETED, "Deleted Door (event 3)"},
        {EventChange::COPIED, "Copied Door (event 3)"},
        {EventChange::CUT, "Cut Door (event 3)"},
        {EventChange::PASTED, "Pasted Door (event 3) at x 4, y 7"},
    };
    for (const auto& [change, text] : cases)
        EXPECT_EQ(cell_description::of_event_change(change, door), text);
    EXPECT_EQ(cell_description::of_start(game_file::StartKind::BOAT, 2, 9),
              "Boat starts at x 2, y 9");
}

TEST(CellDescription, SaysTheSizeOfASelection) {
    // The plural follows the number of cells, not either side: 1 × 3 has a side of 1 and still
    // says "cells".
    EXPECT_EQ(cell_description::of_selection(Rect{2, 1, 6, 4}), "Selected 6 × 4 cells");
    EXPECT_EQ(cell_description::of_selection(Rect{0, 0, 1, 1}), "Selected 1 × 1 cell");
    EXPECT_EQ(cell_description::of_selection(Rect{0, 0, 1, 3}), "Selected 1 × 3 cells");
}

// Undo and Redo say what the step's record holds: the cells of each layer, or the event on
// either side, named as the step leaves it.
TEST(CellDescription, SaysWhatUndoAndRedoDid) {
    MapEvent door = MapEvent::make(3, 4, 7);
    door.name = "Door";
    // One copy differs from the door only in position, the other only in name; that difference
    // decides between "moving" and "changing" in the texts below.
    MapEvent moved = door;
    moved.x = 5;
    moved.y = 6;
    MapEvent renamed = door;
    renamed.name = "Gate";
    using Cells = HistoryStep::LayerCells;
    // A step lists whether it is a redo, the cells per layer, the event before and the event
    // after. An event only after means it was added, only before means deleted. Cells of two
    // layers are summed, 300 + 180 = 480. A position is told when the step puts the event on the
    // map, so undoing a deletion has one and redoing it has none.
    const struct {
        HistoryStep step;
        const char* text;
    } cases[] = {
        {{false, {Cells{LAYER_TYPE_LOWER, 36}}, {}, {}},
         "Undid a change of 36 cells on the lower layer"},
        {{true, {Cells{LAYER_TYPE_UPPER, 1}}, {}, {}},
         "Redid a change of 1 cell on the upper layer"},
        {{false, {Cells{LAYER_TYPE_LOWER, 300}, Cells{LAYER_TYPE_UPPER, 180}}, {}, {}},
         "Undid a change of 480 cells on the lower and upper layers"},
        {{false, {}, {}, door}, "Undid adding Door (event 3)"},
        {{true, {}, {}, door}, "Redid adding Door (event 3) at x 4, y 7"},
        {{false, {}, door, {}}, "Undid deleting Door (event 3) at x 4, y 7"},
        {{true, {}, door, {}}, "Redid deleting Door (event 3)"},
        {{false, {}, door, moved}, "Undid moving Door (event 3) back to x 4, y 7"},
        {{true, {}, door, moved}, "Redid moving Door (event 3) to x 5, y 6"},
        {{false, {}, door, renamed}, "Undid changing Door (event 3)"},
        {{true, {}, door, renamed}, "Redid changing Gate (event 3)"},
        {{true, {}, {}, {}}, "Redid a change"},
    };
    for (const auto& c : cases) EXPECT_EQ(cell_description::of_history_step(c.step), c.text);
}

}  // namespace

#include <cairomm/context.h>

#include "render/tile_drawing.h"

namespace {

// The keyboard cursor's frame lies inside its cell, blue outside and white inside, and touches
// no other cell, at every zoom.
TEST(CursorFrame, BlueAndWhiteInsideItsCellOnly) {
    for (int size : {32, 16, 8}) {
        // Three cells each way give the framed middle cell neighbours on every side, where a stray
        // line would show against the black.
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, size * 3, size * 3);
        auto ctx = Cairo::Context::create(surface);
        ctx->set_source_rgb(0, 0, 0);
        ctx->paint();
        draw_cursor_frame(ctx, Point{1, 1}, size);
        // Cairo may hold back drawing, so the surface must be flushed before its bytes are read
        // directly.
        surface->flush();
        // Rows are a stride apart, which may exceed width * 4, and the mask drops the top byte,
        // which RGB24 leaves undefined.
        const auto at = [&](int x, int y) {
            return *reinterpret_cast<const uint32_t*>(surface->get_data() +
                                                      y * surface->get_stride() + x * 4) &
                   0xffffff;
        };
        // Low red tells blue from white, whose blue channel is just as high.
        const auto blue = [](uint32_t c) { return (c & 0xff) > 200 && (c >> 16) < 60; };
        EXPECT_TRUE(blue(at(size, size + size / 2))) << size;  // the blue line, two pixels
        EXPECT_TRUE(blue(at(size + 1, size + size / 2))) << size;
        EXPECT_EQ(at(size + 2, size + size / 2), 0xffffffu) << size;  // the white line inside
        EXPECT_EQ(at(size - 1, size + size / 2), 0u) << size;         // nothing outside the cell
        EXPECT_EQ(at(2 * size, size + size / 2), 0u) << size;
        EXPECT_EQ(at(size + size / 2, size + size / 2), 0u) << size;  // the cell itself stays seen
    }
}

}  // namespace
