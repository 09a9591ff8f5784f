#pragma once

#include <cstdint>

#include "core/model.h"

// Where the player's party starts: a map and a cell on it.
class Party : public Model {
  public:
    Party() = default;

    // Not kept in the game file.
    int32_t get_characters() const { return characters_; }
    void set_characters(int32_t value) { characters_ = value; }
    int32_t get_map_id() const { return map_id_; }
    void set_map_id(int32_t value) { map_id_ = value; }
    // The start cell: column x, row y.
    int32_t get_x() const { return x_; }
    void set_x(int32_t value) { x_ = value; }
    int32_t get_y() const { return y_; }
    void set_y(int32_t value) { y_ = value; }

    // The `party` element with `map`, `x_coordinate` and `y_coordinate`; no element resets the
    // start to map 0, cell (0, 0).
    void load_data(const XmlNode* data) override;
    std::unique_ptr<XmlNode> save_data() const override;

    bool operator==(const Party&) const = default;

  private:
    int32_t characters_ = 0;
    int32_t map_id_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
};
