// The main window without a pointer: Tab and Shift+Tab through its parts, the arrows along
// the tool bars, and Space on a tool or layer button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "synthetic_events.h"

namespace {

class EditorFocusTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Focus Quest");
        project.write_maptree({{1, "One", 1}});
        project.write_map(1, TestProject::numbered_map("One"));
        editor.open_project(project.project_file());
        // Wide enough for every button of the main tool bar (a narrower one puts the last ones
        // into the menu of its overflow arrow, which the arrows reach too).
        window.resize(1200, 700);
        window.show_all();
        dialog_test::pump_events();
        // Without a window manager nobody gives the window the keyboard; the toolkit moves the
        // focus with Tab only in an active window.
        focus_filter = synthetic::only_synthetic_focus(window);
        GdkEvent* focus = synthetic::make(GDK_FOCUS_CHANGE, window, true);
        focus->focus_change.in = TRUE;
        synthetic::dispatch(focus);
    }

    void TearDown() override { focus_filter.disconnect(); }

    // Where the keyboard focus is: the action of the tool button holding it (or the tool bar,
    // with `toolbars`), else the widget's accessible name.
    std::string focus_place(bool toolbars = false) {
        Gtk::Widget* focus = window.get_focus();
        if (!focus) return "(none)";
        for (Gtk::Widget* w = focus; w; w = w->get_parent()) {
            if (toolbars && w == &window.get_toolbar_main()) return "main tool bar";
            if (toolbars && w == &window.get_toolbar_drawing()) return "drawing tool bar";
            auto* activatable = dynamic_cast<Gtk::Activatable*>(w);
            if (!toolbars && activatable && activatable->get_related_action())
                return activatable->get_related_action()->get_name();
        }
        return focus->get_accessible()->get_name();
    }
    // The places Tab (or Shift+Tab) goes to, `count` presses from where the focus is.
    std::vector<std::string> walk(int count, guint state = 0) {
        std::vector<std::string> places;
        for (int i = 0; i < count; ++i) {
            synthetic::key(window, GDK_KEY_Tab, state);
            places.push_back(focus_place(true));
        }
        return places;
    }
    // Moves the focus along its tool bar with the arrows until it is on the button of `action`.
    bool arrow_to(const std::string& action) {
        for (guint keyval : {GDK_KEY_Right, GDK_KEY_Left}) {
            for (int i = 0; i < 30 && focus_place() != action; ++i) {
                const std::string before = focus_place();
                synthetic::key(window, keyval);
                if (focus_place() == before) break;  // the tool bar's end
            }
        }
        return focus_place() == action;
    }

    sigc::connection focus_filter;
};

}  // namespace

TEST_F(EditorFocusTest, TabGoesFromTheToolBarsToTheTreeThePaletteAndTheMap) {
    window.drawingarea.grab_focus();
    const std::vector<std::string> forward = {"main tool bar", "drawing tool bar", "Maps",
                                              "Tile palette", "Map"};
    EXPECT_EQ(walk(5), forward);
    EXPECT_EQ(walk(5), forward);  // and round again
    const std::vector<std::string> back = {"Tile palette", "Maps", "drawing tool bar",
                                           "main tool bar", "Map"};
    EXPECT_EQ(walk(5, GDK_SHIFT_MASK), back);
    // Tab enters a tool bar at its first usable button: New and Open wait for no project,
    // Undo and Redo have nothing to do yet.
    walk(1);
    EXPECT_EQ(focus_place(), "ActionClose");
    walk(1);
    EXPECT_EQ(focus_place(), "ActionSelect");
}

TEST_F(EditorFocusTest, TheArrowsReachEveryToolAndLayerButtonAndSpaceChoosesIt) {
    window.drawingarea.grab_focus();
    walk(1);
    ASSERT_EQ(focus_place(), "ActionClose");
    const std::pair<const char*, LayerType> layers[] = {
        {"ActionEventLayer", LAYER_TYPE_EVENT},
        {"ActionLowerLayer", LAYER_TYPE_LOWER},
        {"ActionUpperLayer", LAYER_TYPE_UPPER},
    };
    for (auto [action, layer] : layers) {
        ASSERT_TRUE(arrow_to(action)) << action;
        synthetic::key(window, GDK_KEY_space);
        EXPECT_EQ(editor.get_session().layer(), layer) << action;
    }
    ASSERT_TRUE(arrow_to("Action14Scale"));
    synthetic::key(window, GDK_KEY_Return);
    EXPECT_EQ(editor.get_session().zoom(), SCALE_1_4);

    walk(1);
    ASSERT_EQ(focus_place(), "ActionSelect");
    const std::pair<const char*, DrawingTool> tools[] = {
        {"ActionFill", DRAWING_TOOL_FILL},
        {"ActionZoom", DRAWING_TOOL_ZOOM},
        {"ActionEraserNormal", DRAWING_TOOL_ERASER},
        {"ActionCircle", DRAWING_TOOL_CIRCLE},
        {"ActionRectangle", DRAWING_TOOL_RECTANGLE},
        {"ActionSelect", DRAWING_TOOL_SELECT},
        {"ActionPen", DRAWING_TOOL_PEN},
    };
    for (auto [action, tool] : tools) {
        ASSERT_TRUE(arrow_to(action)) << action;
        synthetic::key(window, GDK_KEY_space);
        EXPECT_EQ(editor.get_session().tool(), tool) << action;
    }
    // The tools' keys still act once the map has the focus again.
    walk(3);
    ASSERT_EQ(focus_place(), "Map");
    synthetic::key(window, GDK_KEY_f);
    EXPECT_EQ(editor.get_session().tool(), DRAWING_TOOL_FILL);
}
