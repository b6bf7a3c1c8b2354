/*
 * Drives the application from launch to termination and finds receivers for actions. Notices go to
 * the notification center first and then to the delegate. The running flag and the results of the
 * modal sessions are what the nested run loops test, so stopping means changing that state and
 * waking the main loop. Modal sessions form a stack, with the innermost at the back.
 */
#include "appkit/Application.h"

#include <mutex>

#include "appkit/Event.h"
#include "appkit/Window.h"
#include "appkit/WindowServer.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

namespace kit {
namespace {

Ref<Application>& installed() {
    static Ref<Application> application;  // main thread only
    return application;
}

// The objects that may take an action sent without a target, in the order they are asked.
std::vector<Ref<Object>> actionChain(const Application& application) {
    std::vector<Ref<Object>> chain;
    // Without a key window the chain is just the application and its delegate.
    if (auto window = application.keyWindow()) {
        for (auto responder = window->firstResponder(); responder; responder = responder->nextResponder()) {
            chain.push_back(responder);
        }
        // A delegate type need not derive from Object, so it joins the chain only when the cast
        // finds one.
        if (auto delegate = std::dynamic_pointer_cast<Object>(window->delegate())) {
            chain.push_back(delegate);
        }
    }
    // The chain holds non-const objects while this application is const here, hence the cast.
    chain.push_back(std::const_pointer_cast<Object>(application.shared_from_this()));
    if (auto delegate = std::dynamic_pointer_cast<Object>(application.delegate())) {
        chain.push_back(delegate);
    }
    return chain;
}

}  // namespace

Ref<Application> Application::shared() {
    auto& application = installed();
    if (!application) {
        application = make<Application>();
    }
    return application;
}

void Application::setShared(const Ref<Application>& application) { installed() = application; }

bool Application::sendAction(const std::string& action, const Ref<Object>& target, const Ref<Object>& sender) {
    auto receiver = targetForAction(action, target, sender);
    auto* actionTarget = ActionTarget::from(receiver);
    // Finding a receiver is not enough: the result is the receiver's own answer from
    // performAction.
    return actionTarget && actionTarget->performAction(action, sender);
}

Ref<Object> Application::targetForAction(const std::string& action, const Ref<Object>& target,
                                         const Ref<Object>& sender) const {
    if (action.empty()) {
        return nullptr;
    }
    // An explicit target is final. If it does not respond, the action is not offered to the
    // responder chain.
    if (target) {
        auto* actionTarget = ActionTarget::from(target);
        return actionTarget && actionTarget->respondsToAction(action) ? target : nullptr;
    }
    for (const auto& candidate : actionChain(*this)) {
        if (auto* actionTarget = ActionTarget::from(candidate); actionTarget && actionTarget->respondsToAction(action)) {
            return candidate;
        }
    }
    return nullptr;
}

void Application::sendEvent(const Ref<Event>& event) {
    if (!event) {
        return;
    }
    if (auto window = event->window()) {
        window->sendEvent(event);
    }
}

std::vector<Ref<Window>> Application::windows() const { return Window::windows(); }

Ref<Window> Application::keyWindow() const { return Window::keyWindow(); }

void Application::postNotice(const char* name) {
    // Holding a reference keeps the application alive while observers and the delegate run.
    auto self = shared_from_this();
    Notification notice{name, self, {}};
    NotificationCenter::defaultCenter().post(name, self);
    if (auto d = delegate()) {
        // As a std::string the name is compared by its characters rather than by its address.
        std::string n = name;
        if (n == kApplicationWillFinishLaunchingNotification) {
            d->applicationWillFinishLaunching(notice);
        } else if (n == kApplicationDidFinishLaunchingNotification) {
            d->applicationDidFinishLaunching(notice);
        } else if (n == kApplicationWillTerminateNotification) {
            d->applicationWillTerminate(notice);
        }
    }
}

void Application::finishLaunching() {
    if (launched_) {
        return;
    }
    // Set before the notices go out, so a delegate that calls finishLaunching or run from them
    // does not launch twice.
    launched_ = true;
    postNotice(kApplicationWillFinishLaunchingNotification);
    postNotice(kApplicationDidFinishLaunchingNotification);
}

void Application::run() {
    finishLaunching();
    // A delegate may have terminated the application during launching; the loop's stop condition
    // then holds from the start.
    running_ = !terminated_;
    WindowServer::runMainLoop([this] { return !running_; });
}

void Application::stop(const Ref<Object>& sender) {
    running_ = false;
    // Changing the flag does not by itself rouse a sleeping loop; the wake-up lets it test the
    // condition again.
    RunLoop::main()->wakeUp();
}

void Application::terminate(const Ref<Object>& sender) {
    auto self = std::static_pointer_cast<Application>(shared_from_this());
    // Cancel and Later both leave the application running. Without a delegate, termination goes
    // ahead.
    if (auto d = delegate(); d && d->applicationShouldTerminate(self) != ApplicationTerminateReply::Now) {
        return;
    }
    // Told before the flags change, so isTerminated is still false while the delegate and
    // observers clean up.
    postNotice(kApplicationWillTerminateNotification);
    terminated_ = true;
    stop(sender);
}

void Application::openFiles(const std::vector<std::string>& paths) {
    if (auto d = delegate()) {
        d->applicationOpenFiles(std::static_pointer_cast<Application>(shared_from_this()), paths);
    }
}

bool Application::reopen() {
    bool anyVisible = false;
    for (const auto& window : windows()) {
        anyVisible = anyVisible || window->isVisible();
    }
    auto d = delegate();
    return !d || d->applicationShouldHandleReopen(std::static_pointer_cast<Application>(shared_from_this()), anyVisible);
}

ModalResponse Application::runModalForWindow(const Ref<Window>& window) {
    if (!window) {
        return kModalResponseAbort;
    }
    modalSessions_.push_back({window, std::nullopt});
    // The session is known by its place in the stack. A nested session may push to the vector and
    // reallocate it, so a reference to the entry could dangle.
    std::size_t depth = modalSessions_.size();
    if (!window->isSheet()) {
        window->makeKeyAndOrderFront();
    }
    // The size is tested first so that the index is read only while the entry exists. With an
    // outer session at depth 1 and an inner one at depth 2, each loop waits for its own result.
    WindowServer::runModalSession(
        [&] { return modalSessions_.size() < depth || modalSessions_[depth - 1].result.has_value(); });
    ModalResponse result = kModalResponseAbort;
    if (modalSessions_.size() >= depth) {
        result = *modalSessions_[depth - 1].result;
        // Removes this session along with anything still stacked above it.
        modalSessions_.resize(depth - 1);
    }
    return result;
}

void Application::stopModalWithCode(ModalResponse code) {
    // Sessions that already have a result but have not yet returned are passed over. With two open
    // sessions, two stops in a row therefore end the inner one and then the outer one. With none
    // open, no code is stored.
    for (auto it = modalSessions_.rbegin(); it != modalSessions_.rend(); ++it) {
        if (!it->result) {
            it->result = code;
            break;
        }
    }
    RunLoop::main()->wakeUp();
}

Ref<Window> Application::modalWindow() const {
    for (auto it = modalSessions_.rbegin(); it != modalSessions_.rend(); ++it) {
        if (!it->result) {
            // The session holds its window weakly, so this is null once the window is gone, even
            // if the session is still open.
            return it->window.lock();
        }
    }
    return nullptr;
}

bool Application::setActivationPolicy(ApplicationActivationPolicy policy) {
    activationPolicy_ = policy;
    return true;
}

void Application::activateIgnoringOtherApps(bool flag) {
    // Each request is recorded, even when the application is already active.
    activationRequests_.push_back(flag);
    active_ = true;
}

}  // namespace kit
