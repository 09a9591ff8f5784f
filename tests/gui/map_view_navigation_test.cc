#include "ui/map_view_navigation.h"

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "render/tile_drawing.h"
#include "synthetic_events.h"

namespace {

// The editor showing a 100 × 80 map in its window, big enough to scroll both ways at 1/2.
class MapViewNavigationTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        pointer_filter = synthetic::only_synthetic_pointer(canvas());
        project.write_basics();
        project.write_maptree({{1, "Wide", 1}});
        project.write_map(1, TestProject::numbered_map("Wide", 100, 80));
        editor.open_project(project.project_file());
        window.set_current_scale(SCALE_1_2);
        editor.on_map_selected(1);
        window.show_all();
        ASSERT_TRUE(dialog_test::pump_until([&] { return page_width() > 200; }));
    }
    void TearDown() override {
        window.hide();
        pointer_filter.disconnect();
    }

    Glib::RefPtr<Gtk::Adjustment> h() { return map_scroll().get_hadjustment(); }
    Glib::RefPtr<Gtk::Adjustment> v() { return map_scroll().get_vadjustment(); }
    Gtk::ScrolledWindow& map_scroll() {
        return *dynamic_cast<Gtk::ScrolledWindow*>(
            window.drawingarea.get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    }
    double page_width() { return h()->get_page_size(); }
    void scroll_to(double x, double y) {
        h()->set_value(x);
        v()->set_value(y);
        dialog_test::pump_events();
    }
    Gtk::Widget& canvas() { return window.drawingarea; }

    sigc::connection pointer_filter;
};

}  // namespace

TEST(MapViewNavigationSteps, StepInOutAndBackToOneOne) {
    const struct {
        Scale from;
        int step;
        Scale to;
    } cases[] = {
        {SCALE_1_8, +1, SCALE_1_4}, {SCALE_1_4, +1, SCALE_1_2}, {SCALE_1_2, +1, SCALE_1_1},
        {SCALE_1_1, +1, SCALE_1_1}, {SCALE_1_1, -1, SCALE_1_2}, {SCALE_1_4, -1, SCALE_1_8},
        {SCALE_1_8, -1, SCALE_1_8}, {SCALE_1_8, 0, SCALE_1_1},  {SCALE_1_1, 0, SCALE_1_1},
    };
    for (auto c : cases)
        EXPECT_EQ(MapViewNavigation::stepped(c.from, c.step), c.to) << c.from << " " << c.step;
}

TEST_F(MapViewNavigationTest, CtrlWheelZoomsAroundTheCellUnderThePointer) {
    scroll_to(200, 120);
    // Canvas pixel (500, 300) at 1/2 is cell (31, 18); it is 300 and 180 pixels into the view.
    synthetic::scroll(canvas(), 500, 300, GDK_SCROLL_UP, GDK_CONTROL_MASK);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_1);
    EXPECT_EQ(window.drawingarea.get_current_scale(), SCALE_1_1);
    dialog_test::pump_events();
    EXPECT_DOUBLE_EQ(h()->get_value(), 1000 - 300);
    EXPECT_DOUBLE_EQ(v()->get_value(), 600 - 180);

    // Back out, around the same map point (now at 1000, 600): where the view started.
    synthetic::scroll(canvas(), 1000, 600, GDK_SCROLL_DOWN, GDK_CONTROL_MASK);
    dialog_test::pump_events();
    EXPECT_EQ(window.get_current_scale(), SCALE_1_2);
    EXPECT_DOUBLE_EQ(h()->get_value(), 200);
    EXPECT_DOUBLE_EQ(v()->get_value(), 120);

    // Zooming out near the map's corner cannot scroll before its start.
    scroll_to(0, 0);
    synthetic::scroll(canvas(), 10, 10, GDK_SCROLL_DOWN, GDK_CONTROL_MASK);
    dialog_test::pump_events();
    EXPECT_EQ(window.get_current_scale(), SCALE_1_4);
    EXPECT_DOUBLE_EQ(h()->get_value(), 0);
    EXPECT_DOUBLE_EQ(v()->get_value(), 0);
}

TEST_F(MapViewNavigationTest, TheWheelAloneScrollsAndShiftWheelScrollsSideways) {
    scroll_to(100, 100);
    synthetic::scroll(canvas(), 300, 300, GDK_SCROLL_DOWN);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_2);
    EXPECT_DOUBLE_EQ(h()->get_value(), 100);
    EXPECT_GT(v()->get_value(), 100);

    scroll_to(100, 100);
    synthetic::scroll(canvas(), 300, 300, GDK_SCROLL_DOWN, GDK_SHIFT_MASK);
    EXPECT_EQ(window.get_current_scale(), SCALE_1_2);
    EXPECT_GT(h()->get_value(), 100);
    EXPECT_DOUBLE_EQ(v()->get_value(), 100);
}

TEST_F(MapViewNavigationTest, ZoomKeysKeepTheMiddleOfTheView) {
    scroll_to(200, 120);
    const double middle_x = 200 + page_width() / 2;
    const double middle_y = 120 + v()->get_page_size() / 2;
    window.get_navigation().zoom(+1);
    dialog_test::pump_events();
    EXPECT_DOUBLE_EQ(h()->get_value() + page_width() / 2, middle_x * 2);
    EXPECT_DOUBLE_EQ(v()->get_value() + v()->get_page_size() / 2, middle_y * 2);
}

TEST_F(MapViewNavigationTest, MiddleButtonDragPansTheMap) {
    scroll_to(300, 200);
    int x = 0, y = 0;
    canvas().get_window()->get_origin(x, y);
    synthetic::button(canvas(), GDK_BUTTON_PRESS, 2, 400, 300);
    const double root_x = x + 400, root_y = y + 300;
    synthetic::motion(canvas(), root_x - 50, root_y - 30, GDK_BUTTON2_MASK);
    EXPECT_DOUBLE_EQ(h()->get_value(), 300 + 50);
    synthetic::motion(canvas(), root_x - 60, root_y - 10, GDK_BUTTON2_MASK);
    synthetic::button(canvas(), GDK_BUTTON_RELEASE, 2, 290, 290);
    EXPECT_DOUBLE_EQ(h()->get_value(), 300 + 60);
    EXPECT_DOUBLE_EQ(v()->get_value(), 200 + 10);
    // Painting and the map record are untouched.
    EXPECT_FALSE(editor.has_unsaved_changes());
    // After the release the pointer no longer pans.
    synthetic::motion(canvas(), root_x, root_y, 0);
    EXPECT_DOUBLE_EQ(h()->get_value(), 300 + 60);
}

// A drag of the Rectangle (and Circle, Select, Eraser) past the view's edge scrolls the view,
// so that the rectangle reaches past what was shown; the Pen and a plain motion scroll nothing.
TEST_F(MapViewNavigationTest, ADragPastTheViewsEdgeScrollsTheView) {
    scroll_to(160, 80);
    int ox = 0, oy = 0;
    canvas().get_window()->get_origin(ox, oy);
    const double right = 160 + page_width();
    // Without a drag, nothing scrolls.
    synthetic::motion(canvas(), ox + right + 40, oy + 200, 0);
    EXPECT_DOUBLE_EQ(h()->get_value(), 160);
    window.set_current_drawing_tool(DRAWING_TOOL_PEN);
    synthetic::button(canvas(), GDK_BUTTON_PRESS, 1, 200, 200);
    canvas().get_window()->get_origin(ox, oy);
    synthetic::motion(canvas(), ox + right + 40, oy + 200, GDK_BUTTON1_MASK);
    synthetic::button(canvas(), GDK_BUTTON_RELEASE, 1, right + 40, 200);
    EXPECT_DOUBLE_EQ(h()->get_value(), 160);
    editor.get_document().undo(1);

    window.set_current_drawing_tool(DRAWING_TOOL_RECTANGLE);
    window.palette.set_tile_selector(Rect{2, 0, 1, 1});  // id 3
    // From cell (12, 12) to 40 pixels (2½ cells) past the right edge and 24 below the bottom.
    const double bottom = 80 + v()->get_page_size();
    synthetic::button(canvas(), GDK_BUTTON_PRESS, 1, 12 * 16 + 8, 12 * 16 + 8);
    canvas().get_window()->get_origin(ox, oy);
    synthetic::motion(canvas(), ox + right + 40, oy + bottom + 24, GDK_BUTTON1_MASK);
    EXPECT_DOUBLE_EQ(h()->get_value(), 160 + 40);
    EXPECT_DOUBLE_EQ(v()->get_value(), 80 + 24);
    synthetic::button(canvas(), GDK_BUTTON_RELEASE, 1, right + 40, bottom + 24);
    const TileGrid& lower = *editor.get_document().map(1)->layer(LAYER_TYPE_LOWER);
    const int last_x = static_cast<int>(right + 40) / 16,
              last_y = static_cast<int>(bottom + 24) / 16;
    EXPECT_EQ(lower.at(last_x, last_y), 3) << "the rectangle reaches the cell past the edge";
    EXPECT_EQ(lower.at(last_x + 1, last_y), (last_y * 100 + last_x + 2)) << "and no further";
    // Back inside the view: no more scrolling.
    synthetic::motion(canvas(), ox + 300, oy + 200, 0);
    EXPECT_DOUBLE_EQ(h()->get_value(), 160 + 40);
}

TEST_F(MapViewNavigationTest, PointerStatusFollowsTheMapMovingUnderARestingPointer) {
    // At 1/2 a cell is 16 pixels; lower-layer cell (x, y) of the numbered map holds y*100+x+1.
    scroll_to(160, 80);
    int x = 0, y = 0;
    canvas().get_window()->get_origin(x, y);
    synthetic::motion(canvas(), x + 160 + 40, y + 80 + 40, 0);  // cell (12, 7)
    const auto& status = window.get_pointer_status();
    EXPECT_EQ(status.get_text(), "x 12, y 7 · tile 713");
    scroll_to(160 + 32, 80 + 48);  // two cells right, three down, as the wheel would
    EXPECT_EQ(status.get_text(), "x 14, y 10 · tile 1015");
    // Zooming around the pointer keeps its cell.
    canvas().get_window()->get_origin(x, y);
    synthetic::scroll(canvas(), 160 + 32 + 40, 80 + 48 + 40, GDK_SCROLL_UP, GDK_CONTROL_MASK);
    dialog_test::pump_events();
    EXPECT_EQ(status.get_text(), "x 14, y 10 · tile 1015");
}

namespace {

// A map smaller than the view at 1/4 and 1/2, larger at 1/1.
class SmallMapZoomTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        pointer_filter = synthetic::only_synthetic_pointer(window.drawingarea);
        project.write_basics();
        project.write_maptree({{1, "Small", 1}});
        project.write_map(1, TestProject::numbered_map("Small", 40, 30));
        editor.open_project(project.project_file());
        window.set_current_scale(SCALE_1_4);
        editor.on_map_selected(1);
        window.resize(1200, 900);
        window.show_all();
        // The view is larger than the map at 1/2, 640 × 480 pixels: the map lies in its middle.
        auto& scroll = *dynamic_cast<Gtk::ScrolledWindow*>(
            window.drawingarea.get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
        ASSERT_TRUE(dialog_test::pump_until([&] {
            return scroll.get_hadjustment()->get_page_size() > 660 &&
                   scroll.get_vadjustment()->get_page_size() > 500;
        }));
    }
    void TearDown() override {
        window.hide();
        pointer_filter.disconnect();
    }
    sigc::connection pointer_filter;
};

}  // namespace

// The Zoom tool keeps the cell under the pointer where it is, also while the map is smaller than
// the view, and the status bar names the cell under the resting pointer afterwards.
TEST_F(SmallMapZoomTest, TheZoomToolKeepsTheCellUnderThePointer) {
    window.set_current_drawing_tool(DRAWING_TOOL_ZOOM);
    dialog_test::pump_events();
    Gtk::Widget& canvas = window.drawingarea;
    auto& scroll =
        *dynamic_cast<Gtk::ScrolledWindow*>(canvas.get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    // The cell under view pixel (x, y) of the map's scrolled window.
    const auto cell_at = [&](int x, int y) {
        int cx = 0, cy = 0;
        scroll.translate_coordinates(canvas, x, y, cx, cy);
        const int size = window.drawingarea.get_tile_size();
        return std::pair<int, int>{cx / size, cy / size};
    };
    // The lower-layer tile of the numbered map at cell (x, y).
    const auto status_of = [](std::pair<int, int> cell) {
        return "x " + std::to_string(cell.first) + ", y " + std::to_string(cell.second) +
               " · tile " + std::to_string(cell.second * 40 + cell.first + 1);
    };
    // The middle of cell (10, 9) at 1/4 (8 pixels a cell), in view pixels, with the pointer
    // resting there.
    int vx = 0, vy = 0;
    canvas.translate_coordinates(scroll, 10 * 8 + 4, 9 * 8 + 4, vx, vy);
    ASSERT_EQ(cell_at(vx, vy), (std::pair<int, int>{10, 9}));
    int cx = 0, cy = 0, ox = 0, oy = 0;
    scroll.translate_coordinates(canvas, vx, vy, cx, cy);
    canvas.get_window()->get_origin(ox, oy);
    synthetic::motion(canvas, ox + cx, oy + cy, 0);
    EXPECT_EQ(window.get_pointer_status().get_text(), status_of({10, 9}));
    for (Scale zoom : {SCALE_1_2, SCALE_1_1}) {
        const std::pair<int, int> before = cell_at(vx, vy);
        scroll.translate_coordinates(canvas, vx, vy, cx, cy);
        synthetic::button(canvas, GDK_BUTTON_PRESS, 1, cx, cy);
        synthetic::button(canvas, GDK_BUTTON_RELEASE, 1, cx, cy);
        ASSERT_TRUE(dialog_test::pump_until([&] {
            return window.drawingarea.get_current_scale() == zoom &&
                   canvas.get_allocated_width() == 40 * cell_size(zoom);
        }));
        dialog_test::pump_events();
        // At 1/2 the map still lies in the middle of the view, which moves its cells; at 1/1 it
        // fills the view, scrolled to keep the cell under the pointer.
        if (zoom == SCALE_1_1) {
            EXPECT_EQ(cell_at(vx, vy), before);
        }
        // The pointer rests: the status bar names the cell now under it.
        EXPECT_EQ(window.get_pointer_status().get_text(), status_of(cell_at(vx, vy)))
            << scale_nick(zoom);
    }
}
