/*
 * Reads and writes the party's start through StartPosition; the character count takes part in
 * neither, so loading leaves it unchanged.
 */
#include "core/party.h"

#include "core/start_position.h"

void Party::load_data(const XmlNode* data) {
    const StartPosition start = data ? StartPosition::read(*data) : StartPosition{};
    map_id_ = start.map_id;
    x_ = start.x;
    y_ = start.y;
}

std::unique_ptr<XmlNode> Party::save_data() const {
    return StartPosition{map_id_, x_, y_}.to_element("party");
}
