#pragma once

#include <memory>
#include <vector>

#include "core/map_edit_action.h"

namespace UndoManager {

// Changes of several layers made by one command (a dungeon written into both layers), undone
// and redone together as one step.
class MapEditGroup : public Action {
  public:
    explicit MapEditGroup(std::vector<std::shared_ptr<MapEditAction>> parts)
        : parts_(std::move(parts)) {}

    void apply(Map& map) override;
    void unapply(Map& map) override;

    const std::vector<std::shared_ptr<MapEditAction>>& parts() const { return parts_; }

  private:
    std::vector<std::shared_ptr<MapEditAction>> parts_;
};

}  // namespace UndoManager
