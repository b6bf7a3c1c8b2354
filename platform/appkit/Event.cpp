/*
 * Builds input events. The constructor sets the type and time, then each factory fills in the
 * fields its kind of event carries and leaves the rest at their defaults. The window is held
 * weakly, so an event does not keep it alive and window() may turn null, while the tracking area
 * is held strongly.
 */
#include "appkit/Event.h"

#include "appkit/TrackingArea.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"

namespace kit {

// The clock's time is converted to seconds as a double, which keeps fractions: 1500 ms becomes
// 1.5.
Event::Event(EventType type)
    : type_(type),
      timestamp_(std::chrono::duration<double>(Clock::now().time_since_epoch()).count()) {}

Ref<Event> Event::mouseEvent(EventType type, const Ref<Window>& window, MouseFields fields) {
    auto event = make<Event>(type);
    event->window_ = window;
    event->location_ = fields.location;
    event->modifierFlags_ = fields.modifierFlags;
    // Defaults to 1 in MouseFields, while events from the other factories keep a click count of 0.
    event->clickCount_ = fields.clickCount;
    event->deltaX_ = fields.deltaX;
    event->deltaY_ = fields.deltaY;
    return event;
}

Ref<Event> Event::keyEvent(EventType type, const Ref<Window>& window, KeyFields fields) {
    auto event = make<Event>(type);
    event->window_ = window;
    event->characters_ = fields.characters;
    // A caller may give the characters alone: "a" with the second field empty yields "a" for both.
    event->charactersIgnoringModifiers_ =
        fields.charactersIgnoringModifiers.empty() ? fields.characters : fields.charactersIgnoringModifiers;
    event->keyCode_ = fields.keyCode;
    event->modifierFlags_ = fields.modifierFlags;
    event->isARepeat_ = fields.isARepeat;
    return event;
}

Ref<Event> Event::enterExitEvent(EventType type, const Ref<Window>& window, Point location,
                                 const Ref<TrackingArea>& trackingArea) {
    auto event = make<Event>(type);
    event->window_ = window;
    event->location_ = location;
    event->trackingArea_ = trackingArea;
    return event;
}

Ref<Event> Event::otherEvent(EventType type, const Ref<Window>& window, Point location) {
    auto event = make<Event>(type);
    event->window_ = window;
    event->location_ = location;
    return event;
}

// Entering, leaving and scrolling count as mouse events too. Key presses, modifier changes and
// application-defined events fall to the default, as would a new event type until it is listed
// here.
bool Event::isMouseEvent() const {
    switch (type_) {
        case EventType::LeftMouseDown:
        case EventType::LeftMouseUp:
        case EventType::RightMouseDown:
        case EventType::RightMouseUp:
        case EventType::MouseMoved:
        case EventType::LeftMouseDragged:
        case EventType::RightMouseDragged:
        case EventType::MouseEntered:
        case EventType::MouseExited:
        case EventType::ScrollWheel:
        case EventType::OtherMouseDown:
        case EventType::OtherMouseUp:
            return true;
        default:
            return false;
    }
}

}  // namespace kit
