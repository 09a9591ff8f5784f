/*
 * Converts a map id and a start cell to and from an element with three number children; on
 * reading, children of other names are skipped and the later of two with the same name wins.
 */
#include "core/start_position.h"

#include "core/utils.h"

StartPosition StartPosition::read(const XmlNode& element) {
    StartPosition position;
    for (const XmlNode& child : element.children()) {
        if (child.name == "map") {
            position.map_id = int_parse(child.content);
        } else if (child.name == "x_coordinate") {
            position.x = int_parse(child.content);
        } else if (child.name == "y_coordinate") {
            position.y = int_parse(child.content);
        }
    }
    return position;
}

// The caller chooses the element's name and owns the result.
std::unique_ptr<XmlNode> StartPosition::to_element(std::string name) const {
    auto element = std::make_unique<XmlNode>(std::move(name));
    element->add_child("map", std::to_string(map_id));
    element->add_child("x_coordinate", std::to_string(x));
    element->add_child("y_coordinate", std::to_string(y));
    return element;
}
