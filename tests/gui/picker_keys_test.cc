// The pictures a dialog offers to pick from, picked with the keyboard: faces and characters of
// a sheet, a tile of the tile chooser's sheet, a frame of an event's character sheet.
#include <gtest/gtest.h>

#include "core/map_event.h"
#include "core/picture_sheets.h"
#include "dialog_test_util.h"
#include "render/tileset.h"
#include "synthetic_events.h"
#include "temp_dir.h"
#include "ui/event_graphic_picker.h"
#include "ui/sheet_picker_dialog.h"
#include "ui/tile_chooser.h"

using namespace dialog_test;

namespace {

// A key press handed to `widget` itself, as the window does to its focus widget.
bool key(Gtk::Widget& widget, guint keyval) {
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.window = widget.get_window() ? widget.get_window()->gobj() : nullptr;
    event.keyval = keyval;
    gboolean taken = FALSE;
    g_signal_emit_by_name(widget.gobj(), "key-press-event", &event, &taken);
    return taken;
}

TEST(PickerKeysTest, TheArrowsMoveThroughASheetsPicturesAndEnterTakesOne) {
    auto sheet = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 192, 192);
    std::vector<Rect> faces;
    for (int i = 0; i < 16; ++i) faces.push_back(picture_sheets::face_rect(i));
    SheetPickerDialog dialog(nullptr, "Choose a Face", sheet, faces, 5);
    int response = 0;
    dialog.signal_response().connect([&](int id) { response = id; });
    dialog.show();
    ASSERT_TRUE(pump_until([&] { return dialog.get_drawing_area().get_mapped(); }));
    Gtk::DrawingArea& area = dialog.get_drawing_area();
    EXPECT_TRUE(area.is_focus());
    const struct {
        guint keyval;
        int selected;
    } steps[] = {
        {GDK_KEY_Right, 6},  {GDK_KEY_Down, 10},
        {GDK_KEY_Right, 11}, {GDK_KEY_Right, 11},  // the row's end
        {GDK_KEY_Down, 15},  {GDK_KEY_Down, 15},
        {GDK_KEY_Left, 14},  {GDK_KEY_Up, 10},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(key(area, step.keyval));
        EXPECT_EQ(dialog.get_selected(), step.selected) << gdk_keyval_name(step.keyval);
    }
    EXPECT_EQ(area.get_accessible()->get_description(), "Picture 11 of 16");
    synthetic::key(area, GDK_KEY_Return);
    // The OK button shows itself pressed for a moment before it answers.
    EXPECT_TRUE(pump_until([&] { return response == Gtk::RESPONSE_OK; }));
}

TEST(PickerKeysTest, TheTileChoosersSheetTakesTheArrowsAndEnterClosesIt) {
    Gtk::Window window;
    TileChooser chooser(std::make_shared<Tileset>(), LAYER_TYPE_UPPER, 8);  // column 1, row 1
    window.add(chooser);
    window.show_all();
    chooser.set_active(true);
    Gtk::Popover& popover = *chooser.get_popover();
    ASSERT_TRUE(pump_until([&] { return popover.get_mapped(); }));
    auto* sheet = all_of<Gtk::DrawingArea>(popover).front();
    EXPECT_TRUE(sheet->get_can_focus());
    key(*sheet, GDK_KEY_Right);
    key(*sheet, GDK_KEY_Down);
    EXPECT_EQ(chooser.get_tile_id(), 15);
    for (int i = 0; i < 3; ++i) key(*sheet, GDK_KEY_Left);  // held at the sheet's first column
    key(*sheet, GDK_KEY_Up);
    EXPECT_EQ(chooser.get_tile_id(), 7);
    EXPECT_EQ(sheet->get_accessible()->get_description(), "Tile 7");
    EXPECT_TRUE(key(*sheet, GDK_KEY_Return));
    EXPECT_TRUE(pump_until([&] { return !popover.get_visible(); }));
}

TEST(PickerKeysTest, AnEventsCharacterFacingAndFrameAreChosenWithTheArrows) {
    TempDir project("orv-picker-keys-XXXXXX");
    EventDialogSources sources;
    sources.tileset = std::make_shared<Tileset>();
    sources.project_path = project.path() + "/";
    EventGraphic graphic;
    graphic.kind = EventGraphic::CHARACTER;
    graphic.character = 1;  // the second character of the top row, facing up, first frame
    graphic.facing = 0;
    graphic.frame = 0;
    EventGraphicPicker picker(graphic, sources);
    Gtk::DrawingArea& preview = picker.preview();
    EXPECT_TRUE(preview.get_can_focus());
    key(preview, GDK_KEY_Left);  // the first character's last frame
    key(preview, GDK_KEY_Down);
    EventGraphic picked = picker.get_graphic();
    EXPECT_EQ((std::vector<int>{picked.character, picked.facing, picked.frame}),
              (std::vector<int>{0, 1, charset::FRAMES - 1}));
    for (int i = 0; i < 4; ++i) key(preview, GDK_KEY_Down);  // into the bottom row's characters
    picked = picker.get_graphic();
    EXPECT_EQ((std::vector<int>{picked.character, picked.facing}),
              (std::vector<int>{charset::CHARACTER_COLUMNS, 1}));
    EXPECT_EQ(preview.get_accessible()->get_description(),
              "Character 5, facing " + std::string(facing_name(1)) + ", frame 3");
    // Without the character choice the arrows are not the preview's.
    picker.none_button().set_active(true);
    EXPECT_FALSE(key(preview, GDK_KEY_Right));
}

}  // namespace
