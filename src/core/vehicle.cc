/*
 * Converts a vehicle's start between its XML element and its fields by way of StartPosition.
 */
#include "core/vehicle.h"

#include <glib.h>

#include "core/start_position.h"

void Vehicle::load_data(const XmlNode* data) {
    // Without an element the earlier name stays, so a vehicle whose start is reset can still be
    // saved.
    if (data) element_name_ = data->name;
    const StartPosition start = data ? StartPosition::read(*data) : StartPosition{};
    map_id_ = start.map_id;
    x_ = start.x;
    y_ = start.y;
}

std::unique_ptr<XmlNode> Vehicle::save_data() const {
    if (element_name_.empty()) {
        g_warning("vehicle: a vehicle that was never loaded and has no element name is not saved");
        return nullptr;
    }
    return StartPosition{map_id_, x_, y_}.to_element(element_name_);
}
