/*
 * Keeps the history as a list plus index_, the place of the last applied action, or -1 when none
 * is applied. push cuts off the undone tail and appends, while undo and redo step index_ by one
 * and run the action on the map. Signals go out last, when list, index and map agree.
 */
#include "core/undo_stack.h"

#include <glib.h>

#include "core/map.h"

namespace UndoManager {

Stack::Stack(std::shared_ptr<Map> map) : map_(std::move(map)) {
    if (!map_) g_return_if_fail_warning(G_LOG_DOMAIN, "undo_manager_stack_new", "map != NULL");
}

void Stack::push(std::shared_ptr<Action> action) {
    if (!action) {
        g_return_if_fail_warning(G_LOG_DOMAIN, "undo_manager_stack_push", "action != NULL");
        return;
    }
    const bool could_redo = can_redo();
    // With three actions and index_ 0, this keeps one, and the new action lands at index 1.
    actions_.resize(static_cast<size_t>(index_ + 1));
    actions_.push_back(std::move(action));
    ++index_;
    if (could_redo) signal_can_redo_changed_.emit();
    if (index_ == 0) signal_can_undo_changed_.emit();
}

std::shared_ptr<Action> Stack::undo() {
    if (index_ < 0) return nullptr;
    --index_;
    auto action = actions_[static_cast<size_t>(index_ + 1)];
    if (map_) action->unapply(*map_);
    // -1 is reached only from 0, so can_undo() has just turned false.
    if (index_ == -1) signal_can_undo_changed_.emit();
    if (index_ == static_cast<int>(actions_.size()) - 2) signal_can_redo_changed_.emit();
    return action;
}

std::shared_ptr<Action> Stack::redo() {
    if (index_ >= static_cast<int>(actions_.size()) - 1) return nullptr;
    ++index_;
    auto action = actions_[static_cast<size_t>(index_)];
    if (map_) action->apply(*map_);
    if (index_ == static_cast<int>(actions_.size()) - 1) signal_can_redo_changed_.emit();
    if (index_ == 0) signal_can_undo_changed_.emit();
    return action;
}

void Stack::clear() {
    actions_.clear();
    index_ = -1;
}

}  // namespace UndoManager
