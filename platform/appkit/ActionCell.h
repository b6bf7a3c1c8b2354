#pragma once

#include <string>

#include "appkit/Cell.h"

namespace kit {

// A cell that sends an action to a target (held weakly), or through the responder chain
// when it has none.
class ActionCell : public Cell {
public:
    Ref<Object> target() const { return target_.lock(); }
    void setTarget(const Ref<Object>& target) { target_ = target; }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }

private:
    WeakRef<Object> target_;
    std::string action_;
};

}  // namespace kit
