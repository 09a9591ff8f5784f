/*
 * Drives a DungeonDialog through its own widgets, without entering its modal loop, and checks what
 * it reports and draws. The expected preview is built apart from the dialog, by generating and
 * rendering the same settings, and compared byte for byte. After each change to a widget the test
 * changes its own copy of the settings to match, so a preview left stale shows up as a difference.
 * Further tests cover settings that do not fit the map, and the tile chooser on its own.
 */
#include "ui/dungeon_dialog.h"

#include <gtest/gtest.h>

#include "dialog_test_util.h"
#include "render/map_image.h"
#include "render/tileset.h"

namespace {

using namespace dialog_test;

// ORV_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
std::shared_ptr<Tileset> sample_tileset() {
    return std::make_shared<Tileset>(ORV_SOURCE_DIR "/data/sample/graphics/tilesets/village.png");
}

// The fixed seed makes the dungeon repeatable, so two separate generations can be compared.
dungeon::Settings stone() {
    dungeon::Settings settings;
    settings.rooms = 4;
    settings.floor_tile = 32;
    settings.wall_tile = 44;
    settings.seed = 11;
    return settings;
}

// `image` must not be null. The flush completes pending drawing before the bytes are read
// directly, and the copy takes whole strides, including any padding at the row ends.
std::vector<unsigned char> pixels(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
    image->flush();
    const unsigned char* data = image->get_data();
    return std::vector<unsigned char>(data, data + image->get_stride() * image->get_height());
}

// What the dialog's preview must show for `settings` on a 40 × 30 map with an empty upper layer.
std::vector<unsigned char> expected_preview(const dungeon::Settings& settings,
                                            const std::shared_ptr<Tileset>& tileset) {
    // generate() takes width then height, whereas TileGrid takes rows first: 40, 30 here matches
    // TileGrid(30, 40).
    const auto layers = dungeon::generate(settings, 40, 30);
    // When the generator leaves the upper layer empty, a blank grid of the map's size stands in,
    // like the one the dialog is given.
    return pixels(map_image::render(layers.lower,
                                    layers.upper.empty() ? TileGrid(30, 40) : layers.upper, tileset,
                                    SCALE_1_4, map_image::Layers::BOTH));
}

TEST(DungeonDialogTest, ThePreviewIsTheDungeonOfTheSettingsAndFollowsEveryChange) {
    auto tileset = sample_tileset();
    DungeonDialog dialog(nullptr, 40, 30, TileGrid(30, 40), tileset, stone());
    EXPECT_EQ(dialog.get_title(), "Generate Dungeon");
    EXPECT_EQ(pixels(dialog.get_preview()), expected_preview(stone(), tileset));

    dialog.seed_spin().set_value(12);
    dungeon::Settings changed = stone();
    changed.seed = 12;
    EXPECT_EQ(dialog.get_settings(), changed);
    EXPECT_EQ(pixels(dialog.get_preview()), expected_preview(changed, tileset));

    // `changed` keeps its 4 rooms, so the later comparison of settings also expects the
    // insensitive field's value to be reported.
    dialog.style_box().set_active(1);
    changed.style = dungeon::Style::CAVES;
    EXPECT_EQ(pixels(dialog.get_preview()), expected_preview(changed, tileset));
    EXPECT_FALSE(dialog.rooms_spin().get_sensitive());

    dialog.decoration_check().set_active(true);
    dialog.decoration_chooser().set_tile_id(60);
    dialog.wall_chooser().set_tile_id(45);
    changed.decoration_tile = 60;
    changed.wall_tile = 45;
    EXPECT_EQ(dialog.get_settings(), changed);
    EXPECT_EQ(pixels(dialog.get_preview()), expected_preview(changed, tileset));

    // A new seed may happen to equal the old one, so up to three clicks are allowed, ending at the
    // first that differs.
    const uint64_t seed = dialog.get_settings().seed;
    for (int i = 0; i < 3 && dialog.get_settings().seed == seed; ++i)
        dialog.new_seed_button().clicked();
    EXPECT_NE(dialog.get_settings().seed, seed);

    button_for(dialog, Gtk::RESPONSE_OK)->clicked();
    EXPECT_TRUE(dialog.confirmed());
    EXPECT_FALSE(dialog.get_visible());
}

TEST(DungeonDialogTest, SettingsTooLargeForTheMapAreNamedAndKeepOkInsensitive) {
    DungeonDialog dialog(nullptr, 20, 15, TileGrid(15, 20), sample_tileset(), stone());
    Gtk::Button* ok = button_for(dialog, Gtk::RESPONSE_OK);
    EXPECT_TRUE(ok->get_sensitive());
    dialog.rooms_spin().set_value(40);
    EXPECT_FALSE(ok->get_sensitive());
    EXPECT_EQ(dialog.get_problem(),
              "The map is too small for 40 rooms of at least 4 × 4 cells: it has room for 6.");
    // With no dungeon to show the preview is null, so pixels() cannot be used here.
    EXPECT_FALSE(dialog.get_preview());
    bool shown = false;
    for (auto* label : all_of<Gtk::Label>(*dialog.get_content_area()))
        shown = shown || label->get_text() == dialog.get_problem();
    EXPECT_TRUE(shown);
    dialog.rooms_spin().set_value(3);
    EXPECT_TRUE(ok->get_sensitive());
    EXPECT_EQ(dialog.get_problem(), "");

    button_for(dialog, Gtk::RESPONSE_CANCEL)->clicked();
    EXPECT_FALSE(dialog.confirmed());
}

TEST(DungeonDialogTest, TileChooserTakesOnlyTilesOfItsSheet) {
    TileChooser chooser(sample_tileset(), LAYER_TYPE_UPPER, 1);
    int changes = 0;
    chooser.signal_changed().connect([&] { ++changes; });
    chooser.set_tile_id(144);
    EXPECT_EQ(chooser.get_tile_id(), 144);
    chooser.set_tile_id(145);  // past the upper sheet
    chooser.set_tile_id(0);
    EXPECT_EQ(chooser.get_tile_id(), 144);
    // Only the change from 1 to 144 is counted; the refused 145 and 0 emit no signal.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(chooser.get_tooltip_text(), "Tile 144");
}

}  // namespace
