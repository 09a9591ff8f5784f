#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/model.h"

// Where one vehicle of the game (`boat`, `ship`, `airship`) starts: a map and a cell on it.
class Vehicle : public Model {
  public:
    Vehicle() = default;
    // A vehicle that saves under `element_name` even before it was loaded.
    explicit Vehicle(std::string element_name) : element_name_(std::move(element_name)) {}

    // Not kept in the game file.
    int32_t get_image() const { return image_; }
    void set_image(int32_t value) { image_ = value; }
    int32_t get_map_id() const { return map_id_; }
    void set_map_id(int32_t value) { map_id_ = value; }
    // The start cell: column x, row y.
    int32_t get_x() const { return x_; }
    void set_x(int32_t value) { x_ = value; }
    int32_t get_y() const { return y_; }
    void set_y(int32_t value) { y_ = value; }

    // The element with `map`, `x_coordinate` and `y_coordinate`, named as the one it was loaded
    // from (or created for). No element resets the start to map 0, cell (0, 0).
    void load_data(const XmlNode* data) override;
    // nullptr, with a warning, for a vehicle that has no element name.
    std::unique_ptr<XmlNode> save_data() const override;

    bool operator==(const Vehicle&) const = default;

  private:
    int32_t image_ = 0;
    int32_t map_id_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
    std::string element_name_;
};
