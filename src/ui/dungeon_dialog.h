#pragma once

#include <gtkmm.h>

#include <memory>

#include "core/dungeon_generator.h"
#include "core/tile_grid.h"
#include "ui/tile_chooser.h"

class Tileset;

// Asks how to generate a dungeon into a map and shows it live: the style, the rooms and their
// sizes, the corridor width, the cave density, the seed (with "New Seed"), and the floor, wall
// and optional decoration tiles. It only collects the choice; the caller writes the dungeon.
// While the settings do not fit the map, the dialog says why and OK cannot be pressed.
//
// Use: construct, run(); when confirmed(), read get_settings().
class DungeonDialog : public Gtk::Dialog {
  public:
    // `width` × `height`: the map's size in cells; `upper`: its upper layer as it is, shown
    // under the preview while no decoration is chosen. `parent` may be null.
    DungeonDialog(Gtk::Window* parent, int width, int height, const TileGrid& upper,
                  std::shared_ptr<Tileset> tileset, const dungeon::Settings& initial);

    const dungeon::Settings& get_settings() const { return settings_; }
    bool confirmed() const { return confirmed_; }
    // Why the settings do not fit the map; "" when they do.
    const std::string& get_problem() const { return problem_; }
    // The preview's picture of the dungeon as it would be written.
    Cairo::RefPtr<Cairo::ImageSurface> get_preview() const { return preview_; }

    Gtk::ComboBoxText& style_box() { return style_; }
    Gtk::SpinButton& rooms_spin() { return rooms_; }
    Gtk::SpinButton& seed_spin() { return seed_; }
    Gtk::Button& new_seed_button() { return new_seed_; }
    TileChooser& floor_chooser() { return floor_; }
    TileChooser& wall_chooser() { return wall_; }
    TileChooser& decoration_chooser() { return decoration_; }
    Gtk::CheckButton& decoration_check() { return use_decoration_; }

  protected:
    void on_response(int response_id) override;

  private:
    void build_form(Gtk::Grid& grid);
    void read_settings();
    void update();
    bool draw_preview(const Cairo::RefPtr<Cairo::Context>& ctx);

    int width_;
    int height_;
    TileGrid upper_;
    std::shared_ptr<Tileset> tileset_;
    dungeon::Settings settings_;
    std::string problem_;
    Cairo::RefPtr<Cairo::ImageSurface> preview_;
    bool confirmed_ = false;
    bool reading_ = false;

    Gtk::ComboBoxText style_;
    Gtk::SpinButton rooms_;
    Gtk::SpinButton min_room_;
    Gtk::SpinButton max_room_;
    Gtk::SpinButton corridor_;
    Gtk::SpinButton density_;
    Gtk::SpinButton seed_;
    Gtk::Button new_seed_;
    TileChooser floor_;
    TileChooser wall_;
    Gtk::CheckButton use_decoration_;
    TileChooser decoration_;
    Gtk::DrawingArea preview_area_;
    Gtk::Label problem_label_;
};
