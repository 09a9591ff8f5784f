#pragma once

#include <optional>
#include <vector>

#include "core/map_event.h"
#include "core/point.h"
#include "core/undo_action.h"

namespace UndoManager {

// A change of one event of a map: made (no `before`), edited or moved (both, the same id) or
// removed (no `after`). It keeps the whole event on both sides, which is small beside a map.
class EventEditAction : public Action {
  public:
    EventEditAction(std::optional<MapEvent> before, std::optional<MapEvent> after);

    void apply(Map& map) override;
    void unapply(Map& map) override;

    const std::optional<MapEvent>& get_before() const { return before_; }
    const std::optional<MapEvent>& get_after() const { return after_; }
    // The cells whose look the change affects: where the event was and where it is.
    std::vector<Point> cells() const;

  private:
    static void replace(Map& map, const std::optional<MapEvent>& from,
                        const std::optional<MapEvent>& to);

    std::optional<MapEvent> before_;
    std::optional<MapEvent> after_;
};

}  // namespace UndoManager
