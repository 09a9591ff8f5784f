/*
 * Redoes the parts of a group in order and undoes them last to first.
 */
#include "core/map_edit_group.h"

namespace UndoManager {

void MapEditGroup::apply(Map& map) {
    for (const auto& part : parts_) part->apply(map);
}

void MapEditGroup::unapply(Map& map) {
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) (*part)->unapply(map);
}

}  // namespace UndoManager
