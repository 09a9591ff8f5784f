// The drawing tools as state machines on cells: what each press, move and release does to the
// session's preview and, at the end, to the document (one undo step), without a display.

#include "core/map_tools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/map.h"
#include "core/map_session.h"
#include "core/project_document.h"
#include "core/tool_edits.h"
#include "project_files_fixture.h"

namespace {

using Response = MapTools::Response;

// Map 1 of the three-map project (4 × 3 cells, all empty) shown on the lower layer.
class MapToolsTest : public testing::Test, public ProjectDirFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(document.open(write_three_map_project()).ok);
        ASSERT_TRUE(session.show(1));
        session.signal_preview_changed().connect(
            [this](const MapSession::PreviewChange& change) { changes.push_back(change); });
        document.signal_cells_changed().connect([this](int, LayerType, const Rect& cells) {
            written.push_back(cells);
            preview_at_write.push_back(session.preview().kind);
        });
    }
    const TileGrid& lower() const { return document.map(1)->get_lower_layer(); }
    int undo_steps() {
        int steps = 0;
        while (document.undo(1)) ++steps;
        return steps;
    }
    // Presses, moves through `path` and releases the left button at its last cell.
    void drag(std::initializer_list<Point> path, const TileGrid& stamp) {
        const Point first = *path.begin();
        ASSERT_EQ(tools.press(1, first, true, stamp), Response::USED);
        Point last = first;
        for (Point cell : path) {
            tools.move(cell, true);
            last = cell;
        }
        ASSERT_TRUE(tools.release(1, last, true));
    }

    ProjectDocument document;
    MapSession session{document};
    MapTools& tools = session.tools();
    std::vector<MapSession::PreviewChange> changes;
    std::vector<Rect> written;
    std::vector<CellPreview::Kind> preview_at_write;  // the preview while the cells were written
    const TileGrid stamp = TileGrid(1, 1, 5);
};

TEST_F(MapToolsTest, PenWritesOneStampWhereTheButtonIsReleased) {
    session.set_tool(DRAWING_TOOL_PEN);
    ASSERT_EQ(tools.press(1, Point{0, 0}, true, TileGrid(1, 2, 7)), Response::USED);
    EXPECT_EQ(session.preview().kind, CellPreview::STAMP);
    EXPECT_EQ(session.preview().area(), (Rect{0, 0, 2, 1}));
    EXPECT_TRUE(tools.move(Point{1, 1}, true));
    EXPECT_TRUE(tools.move(Point{3, 2}, true));
    EXPECT_EQ(session.preview().area(), (Rect{3, 2, 2, 1}));
    // Nothing is written before the release. The canvas shows the floating stamp in place of
    // the map's cells it covers (so that terrain around it joins it), each move changing the
    // cells it leaves and enters within the map; the record's view does not show it.
    EXPECT_TRUE(written.empty());
    std::vector<Rect> changed;
    for (const auto& change : changes) changed.push_back(change.changed_cells);
    EXPECT_THAT(changed,
                testing::ElementsAre(Rect{0, 0, 2, 1}, Rect{0, 0, 3, 2}, Rect{1, 1, 3, 2}));
    EXPECT_EQ(session.cell_view().at(LAYER_TYPE_LOWER, 3, 2), 0);
    EXPECT_EQ(session.canvas_view().at(LAYER_TYPE_LOWER, 3, 2), 7);
    EXPECT_EQ(session.canvas_view().at(LAYER_TYPE_LOWER, 4, 2), 0);  // past the map's edge

    EXPECT_TRUE(tools.release(1, Point{3, 2}, true));
    EXPECT_EQ(session.preview().kind, CellPreview::NONE);
    TileGrid expected(3, 4);
    expected.at(3, 2) = 7;  // the second column is past the map's edge
    EXPECT_EQ(lower(), expected);
    EXPECT_THAT(written, testing::ElementsAre(Rect{3, 2, 1, 1}));
    // Written while the stamp still showed there, and dropping it then changed nothing the
    // canvas shows: the release renders nothing again.
    EXPECT_EQ(preview_at_write.back(), CellPreview::STAMP);
    EXPECT_EQ(changes.back().changed_cells, Rect{});
    EXPECT_EQ(undo_steps(), 1);
}

TEST_F(MapToolsTest, PenDropsItsStampOffTheMapOrOnEscapeAndKeepsItOnAnotherLayer) {
    session.set_tool(DRAWING_TOOL_PEN);
    tools.press(1, Point{1, 1}, true, stamp);
    EXPECT_TRUE(tools.release(1, Point{9, 9}, false));
    tools.press(1, Point{1, 1}, true, stamp);
    EXPECT_TRUE(tools.key(MapTools::Key::ESCAPE));
    EXPECT_FALSE(tools.release(1, Point{1, 1}, true));
    EXPECT_TRUE(written.empty());

    tools.press(1, Point{1, 1}, true, stamp);
    session.set_layer(LAYER_TYPE_UPPER);
    EXPECT_EQ(session.preview().layer, LAYER_TYPE_UPPER);
    // On the upper layer the stamp is drawn over the map: moving it changes no cell.
    changes.clear();
    tools.move(Point{2, 1}, true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].changed_cells, Rect{});
    tools.release(1, Point{2, 1}, true);
    EXPECT_EQ(document.map(1)->get_upper_layer().at(2, 1), 5);
    EXPECT_EQ(lower(), TileGrid(3, 4));
    // The event layer takes no tiles.
    tools.press(1, Point{1, 1}, true, stamp);
    session.set_layer(LAYER_TYPE_EVENT);
    EXPECT_FALSE(tools.busy());
    EXPECT_EQ(tools.press(1, Point{1, 1}, true, stamp), Response::IGNORED);
}

// Each shape tool writes, at the release, exactly what its cell geometry gives, as one step.
struct ShapeCase {
    DrawingTool tool;
    Point from, to;
    CellBlock (*expected)(const TileGrid& layer, Point from, Point to, const TileGrid& stamp);
};

class MapShapeToolTest : public MapToolsTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(MapShapeToolTest, PreviewsInPlaceOfTheCellsAndWritesOneBlockAtTheRelease) {
    const ShapeCase& c = GetParam();
    session.set_tool(c.tool);
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 3, 0, TileGrid(1, 1, 9)));
    written.clear();
    const TileGrid before = lower();
    const CellBlock block = c.expected(before, c.from, c.to, stamp);
    ASSERT_EQ(tools.press(1, c.from, true, stamp), Response::USED);
    tools.move(c.to, true);
    // The view shows the block; the record does not have it yet.
    EXPECT_EQ(session.preview().kind, CellPreview::CELLS);
    EXPECT_EQ(session.preview().block.ids, block.ids);
    EXPECT_EQ(lower(), before);
    const MapCellView view = session.cell_view();
    for (int y = 0; y < block.ids.rows; ++y)
        for (int x = 0; x < block.ids.columns; ++x)
            EXPECT_EQ(view.at(LAYER_TYPE_LOWER, block.x + x, block.y + y), block.ids.at(x, y));
    EXPECT_TRUE(written.empty());

    ASSERT_TRUE(tools.release(1, c.to, true));
    TileGrid expected = before;
    for (int y = 0; y < block.ids.rows; ++y)
        for (int x = 0; x < block.ids.columns; ++x)
            expected.at(block.x + x, block.y + y) = block.ids.at(x, y);
    EXPECT_EQ(lower(), expected);
    EXPECT_EQ(session.preview().kind, CellPreview::NONE);
    EXPECT_EQ(written.size(), 1u);
    // Written while the preview still showed the block, and dropping it then changed nothing
    // the view shows: the canvas has nothing to draw again at the release.
    EXPECT_EQ(preview_at_write.back(), CellPreview::CELLS);
    EXPECT_EQ(changes.back().changed_cells, Rect{});
    EXPECT_EQ(undo_steps(), 2);  // the test's own painting, then the tool's
}

INSTANTIATE_TEST_SUITE_P(
    Tools, MapShapeToolTest,
    testing::Values(ShapeCase{DRAWING_TOOL_RECTANGLE, {0, 0}, {2, 1}, &tool_edits::rectangle},
                    ShapeCase{DRAWING_TOOL_CIRCLE, {0, 0}, {3, 2}, &tool_edits::ellipse},
                    ShapeCase{DRAWING_TOOL_FILL,
                              {0, 2},
                              {0, 2},
                              [](const TileGrid& layer, Point at, Point, const TileGrid& s) {
                                  return tool_edits::fill(layer, at, s);
                              }},
                    ShapeCase{DRAWING_TOOL_ERASER,
                              {3, 0},
                              {3, 0},
                              [](const TileGrid& layer, Point at, Point, const TileGrid&) {
                                  return tool_edits::erase(layer, Rect{at.x, at.y, 1, 1});
                              }}),
    [](const auto& info) { return std::string(drawing_tool_nick(info.param.tool)); });

TEST_F(MapToolsTest, ADragRendersOnlyTheCellsItChanges) {
    session.set_tool(DRAWING_TOOL_RECTANGLE);
    tools.press(1, Point{0, 0}, true, stamp);
    tools.move(Point{1, 0}, true);
    tools.move(Point{2, 0}, true);
    tools.move(Point{2, 1}, true);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].changed_cells, (Rect{0, 0, 1, 1}));
    EXPECT_EQ(changes[1].before, (Rect{0, 0, 1, 1}));
    EXPECT_EQ(changes[1].now, (Rect{0, 0, 2, 1}));
    EXPECT_EQ(changes[1].changed_cells, (Rect{1, 0, 1, 1}));
    EXPECT_EQ(changes[2].changed_cells, (Rect{2, 0, 1, 1}));
    EXPECT_EQ(changes[3].changed_cells, (Rect{0, 1, 3, 1}));
    // Back to a smaller shape: only the cells given back to the record.
    tools.move(Point{2, 0}, true);
    EXPECT_EQ(changes.back().changed_cells, (Rect{0, 1, 3, 1}));
    tools.cancel();
    EXPECT_EQ(changes.back().changed_cells, (Rect{0, 0, 3, 1}));
    EXPECT_TRUE(written.empty());
}

TEST_F(MapToolsTest, EscapeAReleaseOffTheMapAChangeOfViewOrAnUndoCancelAnAction) {
    const std::vector<std::function<void()>> cancellers = {
        [&] { EXPECT_TRUE(tools.key(MapTools::Key::ESCAPE)); },
        [&] {
            EXPECT_TRUE(tools.release(1, Point{-1, 0}, false));
        },
        [&] { session.set_zoom(SCALE_1_2); },
        [&] { session.set_layer(LAYER_TYPE_UPPER); },
        [&] { session.set_tool(DRAWING_TOOL_CIRCLE); },
        [&] { document.undo(1); },
    };
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 3, 2, TileGrid(1, 1, 9)));
    for (const auto& cancel : cancellers) {
        session.set_layer(LAYER_TYPE_LOWER);
        session.set_tool(DRAWING_TOOL_RECTANGLE);
        written.clear();
        ASSERT_EQ(tools.press(1, Point{0, 0}, true, stamp), Response::USED);
        tools.move(Point{1, 1}, true);
        cancel();
        EXPECT_FALSE(tools.busy());
        EXPECT_EQ(session.preview().kind, CellPreview::NONE);
        EXPECT_FALSE(tools.release(1, Point{1, 1}, true));
        EXPECT_EQ(lower().at(0, 0), 0);
    }
}

TEST_F(MapToolsTest, SelectCopyCutPasteAndSelectAll) {
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 0, 0, TileGrid(1, 2, 4)));
    session.set_tool(DRAWING_TOOL_SELECT);
    drag({{0, 0}, {1, 0}}, {});
    EXPECT_EQ(session.selection(), (Rect{0, 0, 2, 1}));
    EXPECT_TRUE(tools.key(MapTools::Key::CUT));
    EXPECT_EQ(session.clipboard(), TileGrid(1, 2, 4));
    EXPECT_EQ(lower().at(1, 0), 0);

    // Paste: the copied cells follow the pointer until a left press places them.
    tools.move(Point{2, 2}, true);
    EXPECT_TRUE(tools.key(MapTools::Key::PASTE));
    EXPECT_TRUE(tools.is_paste_pending());
    EXPECT_EQ(session.preview().area(), (Rect{2, 2, 2, 1}));
    tools.move(Point{1, 1}, true);
    EXPECT_EQ(tools.press(1, Point{1, 1}, true, {}), Response::USED);
    EXPECT_FALSE(tools.is_paste_pending());
    EXPECT_EQ(lower().at(1, 1), 4);
    EXPECT_EQ(lower().at(2, 1), 4);

    // A click clears the selection; Select All takes the whole map; Escape clears it again.
    tools.release(1, Point{1, 1}, true);
    drag({{3, 2}}, {});
    EXPECT_EQ(session.selection(), Rect{});
    EXPECT_TRUE(tools.key(MapTools::Key::SELECT_ALL));
    EXPECT_EQ(session.selection(), (Rect{0, 0, 4, 3}));
    EXPECT_TRUE(tools.key(MapTools::Key::DELETE));
    EXPECT_EQ(lower(), TileGrid(3, 4));
    EXPECT_TRUE(tools.key(MapTools::Key::ESCAPE));
    EXPECT_EQ(session.selection(), Rect{});
    // Another tool forgets the selection; its keys are the Select tool's only.
    tools.select_all();
    session.set_tool(DRAWING_TOOL_PEN);
    EXPECT_EQ(session.selection(), Rect{});
    EXPECT_FALSE(tools.key(MapTools::Key::PASTE));
}

TEST_F(MapToolsTest, RightButtonPicksAStampZoomsOrAsksForTheMenu) {
    ASSERT_TRUE(document.paint(1, LAYER_TYPE_LOWER, 1, 1, TileGrid(2, 2, 8)));
    session.set_tool(DRAWING_TOOL_FILL);
    TileGrid picked;
    tools.signal_stamp_picked().connect([&](const TileGrid& ids) { picked = ids; });
    ASSERT_EQ(tools.press(3, Point{1, 1}, true, stamp), Response::USED);
    tools.move(Point{2, 1}, true);
    EXPECT_EQ(tools.pick_rect(), (Rect{1, 1, 2, 1}));
    EXPECT_TRUE(tools.release(3, Point{2, 1}, true));
    EXPECT_EQ(picked, TileGrid(1, 2, 8));
    EXPECT_EQ(tools.pick_rect(), Rect{});

    session.set_tool(DRAWING_TOOL_ZOOM);
    EXPECT_EQ(tools.press(1, Point{0, 0}, true, stamp), Response::ZOOM_IN);
    EXPECT_EQ(tools.press(3, Point{0, 0}, false, stamp), Response::ZOOM_OUT);
    session.set_tool(DRAWING_TOOL_SELECT);
    EXPECT_EQ(tools.press(3, Point{0, 0}, true, stamp), Response::MENU);
    EXPECT_TRUE(written.size() == 1u);
}

TEST_F(MapToolsTest, NothingActsWithoutAShownMap) {
    session.let_go();
    session.set_tool(DRAWING_TOOL_PEN);
    EXPECT_EQ(tools.press(1, Point{0, 0}, true, stamp), Response::IGNORED);
    EXPECT_FALSE(tools.key(MapTools::Key::ESCAPE));
    EXPECT_FALSE(tools.select_all());
    EXPECT_FALSE(tools.paste());
}

}  // namespace
