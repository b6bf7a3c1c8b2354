/*
 * Passes actions and events along the responder chain, with nextResponder deciding each link. An
 * action is carried by a loop that stops at the first responder answering it, while an event
 * travels by each default handler calling the same handler on the next link, until an override
 * keeps it. At the end of the chain an event is dropped, except a key press, which goes to
 * KeyboardInterface.
 */
#include "appkit/Responder.h"

#include "appkit/Event.h"
#include "appkit/KeyboardInterface.h"

namespace kit {

Ref<Responder> Responder::nextResponder() const {
    // The flag tells "never set" from "set but since destroyed": in the second case lock() gives
    // null and the chain ends here instead of going back to the natural responder.
    if (hasExplicitNext_) {
        return explicitNext_.lock();
    }
    return naturalNextResponder();
}

void Responder::setNextResponder(const Ref<Responder>& responder) {
    explicitNext_ = responder;
    hasExplicitNext_ = responder != nullptr;
}

bool Responder::tryToPerform(const std::string& action, const Ref<Object>& sender) {
    for (auto responder = std::static_pointer_cast<Responder>(shared_from_this()); responder;
         responder = responder->nextResponder()) {
        if (responder->respondsToAction(action)) {
            return responder->performAction(action, sender);
        }
    }
    return false;
}

// keyDown is written out below instead, because it alone has something to do at the end of the
// chain.
#define KIT_PASS_ON(handler)                          \
    void Responder::handler(const Ref<Event>& event) { \
        if (auto next = nextResponder()) {            \
            next->handler(event);                     \
        }                                             \
    }

KIT_PASS_ON(mouseDown)
KIT_PASS_ON(mouseUp)
KIT_PASS_ON(mouseDragged)
KIT_PASS_ON(mouseMoved)
KIT_PASS_ON(mouseEntered)
KIT_PASS_ON(mouseExited)
KIT_PASS_ON(rightMouseDown)
KIT_PASS_ON(rightMouseUp)
KIT_PASS_ON(scrollWheel)
KIT_PASS_ON(keyUp)
KIT_PASS_ON(flagsChanged)

#undef KIT_PASS_ON

void Responder::keyDown(const Ref<Event>& event) {
    if (auto next = nextResponder()) {
        next->keyDown(event);
    } else {
        // Past the end of the chain: the keys that operate the window's controls.
        KeyboardInterface::performKey(event);
    }
}

}  // namespace kit
