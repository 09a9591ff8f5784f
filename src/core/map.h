#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/enums.h"
#include "core/map_event.h"
#include "core/model.h"
#include "core/point.h"
#include "core/tile_grid.h"

namespace atomic_file {
class Append;
}

// The in-memory record of one map: its settings and two tile layers. Both layers always have
// `height` rows by `width` columns (all sizes in cells).
namespace map_events_file {
struct Mending;
}

class Map : public Model {
  public:
    static constexpr int DEFAULT_WIDTH = 20;
    static constexpr int DEFAULT_HEIGHT = 15;
    // Sizes a map may take, in cells, in either direction.
    static constexpr int MIN_SIZE = 2;
    static constexpr int MAX_SIZE = 499;

    explicit Map(std::string name = "");

    const std::string& get_name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // There are no width or height setters: set_size keeps the layers in step with the size.
    int32_t get_width() const { return width_; }
    int32_t get_height() const { return height_; }
    const std::string& get_tileset() const { return tileset_; }
    void set_tileset(std::string tileset) { tileset_ = std::move(tileset); }
    // 0 none, 1 vertical, 2 horizontal, 3 both.
    int32_t get_scroll_type() const { return scroll_type_; }
    void set_scroll_type(int32_t value) { scroll_type_ = value; }

    bool get_panorama_use() const { return panorama_use_; }
    void set_panorama_use(bool value) { panorama_use_ = value; }
    const std::string& get_panorama_filename() const { return panorama_filename_; }
    void set_panorama_filename(std::string value) { panorama_filename_ = std::move(value); }
    bool get_panorama_horizontal_loop() const { return panorama_horizontal_loop_; }
    void set_panorama_horizontal_loop(bool value) { panorama_horizontal_loop_ = value; }
    bool get_panorama_vertical_loop() const { return panorama_vertical_loop_; }
    void set_panorama_vertical_loop(bool value) { panorama_vertical_loop_ = value; }
    bool get_panorama_horizontal_autoscroll() const { return panorama_horizontal_autoscroll_; }
    void set_panorama_horizontal_autoscroll(bool value) { panorama_horizontal_autoscroll_ = value; }
    int32_t get_panorama_horizontal_autoscroll_speed() const {
        return panorama_horizontal_autoscroll_speed_;
    }
    void set_panorama_horizontal_autoscroll_speed(int32_t value) {
        panorama_horizontal_autoscroll_speed_ = value;
    }
    bool get_panorama_vertical_autoscroll() const { return panorama_vertical_autoscroll_; }
    void set_panorama_vertical_autoscroll(bool value) { panorama_vertical_autoscroll_ = value; }
    int32_t get_panorama_vertical_autoscroll_speed() const {
        return panorama_vertical_autoscroll_speed_;
    }
    void set_panorama_vertical_autoscroll_speed(int32_t value) {
        panorama_vertical_autoscroll_speed_ = value;
    }

    // Codes: 0 same as parent map, 1 entrusted to events (terrain settings for the backdrop),
    // 2 the named file.
    int32_t get_bgm_type() const { return bgm_type_; }
    void set_bgm_type(int32_t value) { bgm_type_ = value; }
    const std::string& get_bgm_filename() const { return bgm_filename_; }
    void set_bgm_filename(std::string value) { bgm_filename_ = std::move(value); }
    int32_t get_backdrop_type() const { return backdrop_type_; }
    void set_backdrop_type(int32_t value) { backdrop_type_ = value; }
    const std::string& get_backdrop_filename() const { return backdrop_filename_; }
    void set_backdrop_filename(std::string value) { backdrop_filename_ = std::move(value); }

    // Codes: 0 same as parent map, 1 entrusted to events, 2 decided by the allow flag.
    int32_t get_teleport_type() const { return teleport_type_; }
    void set_teleport_type(int32_t value) { teleport_type_ = value; }
    bool get_teleport_allow() const { return teleport_allow_; }
    void set_teleport_allow(bool value) { teleport_allow_ = value; }
    int32_t get_escape_type() const { return escape_type_; }
    void set_escape_type(int32_t value) { escape_type_ = value; }
    bool get_escape_allow() const { return escape_allow_; }
    void set_escape_allow(bool value) { escape_allow_ = value; }
    int32_t get_save_type() const { return save_type_; }
    void set_save_type(int32_t value) { save_type_ = value; }
    bool get_save_allow() const { return save_allow_; }
    void set_save_allow(bool value) { save_allow_ = value; }

    int32_t get_enemy_encounter_steps() const { return enemy_encounter_steps_; }
    void set_enemy_encounter_steps(int32_t value) { enemy_encounter_steps_ = value; }
    int32_t get_save_time() const { return save_time_; }
    void set_save_time(int32_t value) { save_time_ = value; }

    // The record's own layers: `height` rows by `width` columns of tile ids.
    const TileGrid& get_lower_layer() const { return lower_layer_; }
    const TileGrid& get_upper_layer() const { return upper_layer_; }
    // Each takes the layer only when it has the record's shape (warns and keeps the old layer
    // otherwise); change the shape with set_size.
    void set_lower_layer(TileGrid layer);
    void set_upper_layer(TileGrid layer);
    // The lower or upper layer's cells for editing in place; nullptr for any other layer.
    TileGrid* layer(LayerType type);
    const TileGrid* layer(LayerType type) const;

    // The events, in id order; no two share an id or a cell, and each lies on the map.
    const std::vector<MapEvent>& get_events() const { return events_; }
    // nullptr when there is none.
    const MapEvent* find_event(int id) const;
    const MapEvent* event_at(int x, int y) const;
    // One more than the largest id of the map's events (1 without events).
    int next_event_id() const;
    // Whether `event` can be put: a positive id, a cell of the map that no other event holds.
    bool can_put_event(const MapEvent& event) const;
    // Adds the event, or replaces the one with its id; refused (false) as can_put_event says.
    bool put_event(MapEvent event);
    // false when the map has no event of that id.
    bool remove_event(int id);
    void clear_events() { events_.clear(); }
    // Takes `events` (in id order, each with a positive id and a cell of the map, no two sharing
    // either) as the map's events; false, changing nothing and leaving `events` as they were,
    // when they are not so.
    bool adopt_events(std::vector<MapEvent>&& events);

    // Changes the size (cells, each from 2 to 499) keeping the top-left tiles and the events on
    // them; a size outside that range is refused with a critical log. Returns whether the size
    // is now width × height.
    bool set_size(int32_t width, int32_t height);
    // Moves the tiles of both layers and the events by `amount` cells (>= 0), filling vacated
    // cells with 0; events moved off the map are dropped.
    void shift(Direction direction, int32_t amount);
    // The events that set_size(width, height), or shift(direction, amount), would drop.
    std::vector<const MapEvent*> events_outside(int32_t width, int32_t height) const;
    std::vector<const MapEvent*> events_shifted_off(Direction direction, int32_t amount) const;
    // Where shift(direction, amount) takes a cell; may lie off the map.
    static Point shifted_cell(Point cell, Direction direction, int32_t amount);
    bool contains(Point cell) const {
        return cell.x >= 0 && cell.y >= 0 && cell.x < width_ && cell.y < height_;
    }
    // Every field and both layers as debugging text; print_data writes it to standard output.
    std::string dump_text() const;
    void print_data() const;

    // The map file: a `map` element tree, and its text. Loading keeps a size only when both
    // width and height lie in 2 … 499 and otherwise lays both layers out as 20 × 15.
    void load_data(const XmlNode* data) override { load_data(data, nullptr); }
    // The same; `mending`, when given, receives what of the events had to be left out.
    void load_data(const XmlNode* data, map_events_file::Mending* mending);
    // Whether the size `data` states is one loading keeps: width and height both in 2 … 499, or
    // neither stated. A record loaded from any other would lay the file's tiles out at the
    // default size instead.
    static bool states_loadable_size(const XmlNode& data);
    std::unique_ptr<XmlNode> save_data() const override;
    // Answer whether the text held an element to load from (without one the record is left as it
    // was, after the "broken map!" warning). Throw Glib::MarkupError for text that is not a
    // document, and the path form Glib::FileError for a file that cannot be read.
    bool load_from_text(std::string_view text);
    bool load_from_file(const std::string& path);
    // The path form throws Glib::FileError when the file cannot be replaced.
    std::string save_to_text() const;
    // The same text given to `append` piece by piece, for a file written as it is made: the
    // largest pieces taken whole, and placed ahead of the rest where `append` can.
    void write_text(const atomic_file::Append& append) const;
    void save_to_file(const std::string& path) const;

    bool operator==(const Map&) const = default;

  private:
    bool set_layer(TileGrid& target, TileGrid&& layer, const char* which);
    void shift_events(Direction direction, int32_t amount);
    // The map's element tree; without layers, their elements are left empty.
    std::unique_ptr<XmlNode> save_tree(bool with_events, bool with_layers = true) const;

    std::string name_;
    int32_t width_ = DEFAULT_WIDTH;
    int32_t height_ = DEFAULT_HEIGHT;
    std::string tileset_;
    int32_t scroll_type_ = 0;
    bool panorama_use_ = false;
    std::string panorama_filename_;
    bool panorama_horizontal_loop_ = false;
    bool panorama_vertical_loop_ = false;
    bool panorama_horizontal_autoscroll_ = false;
    int32_t panorama_horizontal_autoscroll_speed_ = 0;
    bool panorama_vertical_autoscroll_ = false;
    int32_t panorama_vertical_autoscroll_speed_ = 0;
    int32_t bgm_type_ = 0;
    std::string bgm_filename_;
    int32_t backdrop_type_ = 0;
    std::string backdrop_filename_;
    int32_t teleport_type_ = 0;
    bool teleport_allow_ = true;
    int32_t escape_type_ = 0;
    bool escape_allow_ = true;
    int32_t save_type_ = 0;
    bool save_allow_ = true;
    TileGrid lower_layer_{DEFAULT_HEIGHT, DEFAULT_WIDTH};
    TileGrid upper_layer_{DEFAULT_HEIGHT, DEFAULT_WIDTH};
    int32_t enemy_encounter_steps_ = 25;
    int32_t save_time_ = 0;
    std::vector<MapEvent> events_;
};
