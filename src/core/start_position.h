#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/xml_node.h"

// The element form shared by the party and the vehicles: a map id and a start cell.
struct StartPosition {
    int32_t map_id = 0;
    int32_t x = 0;
    int32_t y = 0;

    // Reads the `map`, `x_coordinate` and `y_coordinate` children; missing ones give 0.
    static StartPosition read(const XmlNode& element);
    std::unique_ptr<XmlNode> to_element(std::string name) const;
};
