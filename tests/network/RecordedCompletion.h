#pragma once

#include <any>
#include <chrono>
#include <memory>

#include "foundation/RunLoop.h"
#include "foundation/Thread.h"
#include "network/HTTPSessionManager.h"

// What a task's completion handler was given, and where it ran. The handler runs on the
// main queue, which the test pumps in wait().
class RecordedCompletion {
public:
    struct State {
        int calls = 0;
        bool onMainThread = false;
        kit::Ref<kit::HTTPURLResponse> response;
        std::any object;
        kit::Ref<kit::Error> error;
    };

    kit::HTTPSessionManager::CompletionHandler handler() const {
        return [state = state_](const kit::Ref<kit::HTTPURLResponse>& response, const std::any& object,
                                const kit::Ref<kit::Error>& error) {
            ++state->calls;
            state->onMainThread = kit::Thread::isMainThread();
            state->response = response;
            state->object = object;
            state->error = error;
        };
    }

    // Pumps the main run loop until the handler has run; the bound only keeps a broken
    // build from hanging the test run.
    bool wait() const {
        auto limit = kit::Clock::now() + std::chrono::seconds(120);
        return kit::RunLoop::current()->runUntil([this] { return state_->calls > 0; }, limit);
    }

    const State& operator*() const { return *state_; }
    const State* operator->() const { return state_.get(); }

    nlohmann::json json() const {
        const auto* value = std::any_cast<nlohmann::json>(&state_->object);
        return value != nullptr ? *value : nlohmann::json();
    }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
