/*
 * Lets a control work through its cell: values go to the cell, and the target and action do too
 * when the cell is an ActionCell. Otherwise the control keeps the target and action itself. A
 * click reads both back and sends the action by way of the application, with the control as
 * sender.
 */
#include "appkit/Control.h"

#include "appkit/Application.h"

namespace kit {

Control::Control(Rect frame) : View(frame) { setTag(0); }

void Control::postInit() {
    View::postInit();
    // The cell is made here and not in the constructor, because shared_from_this() and the
    // subclass's makeCell() do not work until the object is fully constructed and owned.
    setCell(makeCell());
}

void Control::setCell(const Ref<Cell>& cell) {
    // A null cell is replaced by a plain ActionCell, since the other methods use cell_ without
    // checking it. The value, target and action of the old cell are not carried over.
    cell_ = cell ? cell : make<ActionCell>();
    cell_->setControlView(std::static_pointer_cast<View>(shared_from_this()));
}

void Control::setStringValue(const std::string& text) {
    cell_->setStringValue(text);
    setNeedsDisplay(true);
}

void Control::setAttributedStringValue(const AttributedString& text) {
    cell_->setAttributedStringValue(text);
    setNeedsDisplay(true);
}

void Control::setDoubleValue(double value) {
    cell_->setDoubleValue(value);
    setNeedsDisplay(true);
}

Ref<Object> Control::target() const {
    if (auto actionCell = std::dynamic_pointer_cast<ActionCell>(cell_)) {
        return actionCell->target();
    }
    return target_.lock();
}

void Control::setTarget(const Ref<Object>& target) {
    if (auto actionCell = std::dynamic_pointer_cast<ActionCell>(cell_)) {
        actionCell->setTarget(target);
    } else {
        // Held weakly, so a target that is gone reads back as null.
        target_ = target;
    }
}

std::string Control::action() const {
    if (auto actionCell = std::dynamic_pointer_cast<ActionCell>(cell_)) {
        return actionCell->action();
    }
    return action_;
}

void Control::setAction(const std::string& action) {
    if (auto actionCell = std::dynamic_pointer_cast<ActionCell>(cell_)) {
        actionCell->setAction(action);
    } else {
        action_ = action;
    }
}

bool Control::sendAction(const std::string& action, const Ref<Object>& target) {
    if (action.empty()) {
        return false;
    }
    return Application::shared()->sendAction(action, target, shared_from_this());
}

void Control::performClick(const Ref<Object>& sender) {
    if (isEnabled()) {
        // The given sender is not passed on; the action's receiver sees this control.
        sendAction(action(), target());
    }
}

void Control::mouseDown(const Ref<Event>& event) {
    if (isEnabled()) {
        // Goes through the virtual performClick, so a subclass that overrides it handles mouse
        // presses as well.
        performClick(shared_from_this());
    }
}

void Control::drawRect(const Rect& dirtyRect) {
    cell_->drawWithFrame(bounds(), std::static_pointer_cast<View>(shared_from_this()));
}

}  // namespace kit
