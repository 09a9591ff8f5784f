#pragma once

class Map;

namespace UndoManager {

// A reversible change to a map, recorded after it was made.
class Action {
  public:
    virtual ~Action() = default;

    // Performs the change again (redo).
    virtual void apply(Map& map) = 0;
    // Reverses the change (undo).
    virtual void unapply(Map& map) = 0;

  protected:
    Action() = default;
};

}  // namespace UndoManager
