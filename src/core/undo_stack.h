#pragma once

#include <sigc++/sigc++.h>

#include <memory>
#include <vector>

#include "core/undo_action.h"

class Map;

namespace UndoManager {

// The undo history of one map. Actions up to the current position are applied; those after it
// were undone and can be redone until a new action is pushed.
class Stack {
  public:
    explicit Stack(std::shared_ptr<Map> map);
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // Records a change already made to the map; drops every action that could be redone.
    void push(std::shared_ptr<Action> action);
    // Each returns the action it reversed or performed again; nullptr when there was none.
    std::shared_ptr<Action> undo();
    std::shared_ptr<Action> redo();
    bool can_undo() const { return index_ >= 0; }
    bool can_redo() const { return index_ < static_cast<int>(actions_.size()) - 1; }
    // How many actions are applied: 0 at the start of the history.
    int position() const { return index_ + 1; }
    // Forgets the whole history without emitting a signal.
    void clear();

    const std::shared_ptr<Map>& get_map() const { return map_; }

    // Emitted right after can_undo() (respectively can_redo()) changed its value.
    sigc::signal<void()>& signal_can_undo_changed() { return signal_can_undo_changed_; }
    sigc::signal<void()>& signal_can_redo_changed() { return signal_can_redo_changed_; }

  private:
    std::vector<std::shared_ptr<Action>> actions_;
    std::shared_ptr<Map> map_;
    int index_ = -1;
    sigc::signal<void()> signal_can_undo_changed_;
    sigc::signal<void()> signal_can_redo_changed_;
};

}  // namespace UndoManager
