#pragma once

#include <string>

#include "appkit/ActionTarget.h"
#include "appkit/NibAwakening.h"
#include "foundation/Object.h"

namespace kit {

class Event;

// A link of the responder chain: events and actions that an object does not handle go on
// to its next responder. Views pass them to their view controller or superview, a window's
// content view to the window, a window to its window controller.
class Responder : public Object, public ActionTarget, public NibAwakening {
public:
    // The next responder set explicitly, else the natural one of the object's place.
    Ref<Responder> nextResponder() const;
    // Overrides the natural next responder (held weakly); none goes back to the natural one.
    void setNextResponder(const Ref<Responder>& responder);

    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Sends the action to the first object from here up the chain that answers it; answers
    // whether one did.
    bool tryToPerform(const std::string& action, const Ref<Object>& sender);

    // Event handlers: by default each passes the event on to the next responder.
    virtual void mouseDown(const Ref<Event>& event);
    virtual void mouseUp(const Ref<Event>& event);
    virtual void mouseDragged(const Ref<Event>& event);
    virtual void mouseMoved(const Ref<Event>& event);
    virtual void mouseEntered(const Ref<Event>& event);
    virtual void mouseExited(const Ref<Event>& event);
    virtual void rightMouseDown(const Ref<Event>& event);
    virtual void rightMouseUp(const Ref<Event>& event);
    virtual void scrollWheel(const Ref<Event>& event);
    virtual void keyDown(const Ref<Event>& event);
    virtual void keyUp(const Ref<Event>& event);
    virtual void flagsChanged(const Ref<Event>& event);

protected:
    // The next responder by the object's place; none by default.
    virtual Ref<Responder> naturalNextResponder() const { return nullptr; }

private:
    WeakRef<Responder> explicitNext_;
    bool hasExplicitNext_ = false;
};

}  // namespace kit
