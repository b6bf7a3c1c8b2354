/*
 * Collects progress reports through two callbacks that share one state: handler() stores each
 * report, and completion() marks the moment after which a report counts as late. Both must be
 * given to the same task for afterCompletion() to mean anything.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/Progress.h"
#include "network/HTTPSessionManager.h"

// Records every progress report of a task, and whether a report came after its completion.
class ProgressRecorder {
public:
    using Report = std::pair<std::int64_t, std::int64_t>;  // completed, total

    std::function<void(const kit::Ref<kit::Progress>&)> handler() const {
        return [state = state_](const kit::Ref<kit::Progress>& progress) {
            std::lock_guard lock(state->mutex);
            state->seen.emplace_back(progress->completedUnitCount(), progress->totalUnitCount());
            // Once true it stays true, so a single late report is enough.
            state->afterCompletion = state->afterCompletion || state->completed.load();
        };
    }

    // Wraps a completion handler so that later progress reports are noticed.
    kit::HTTPSessionManager::CompletionHandler completion(kit::HTTPSessionManager::CompletionHandler inner) const {
        return [state = state_, inner = std::move(inner)](auto response, auto object, auto error) {
            // Set before the inner handler runs, so a report made during that call counts as late
            // too.
            state->completed = true;
            inner(response, object, error);
        };
    }

    // Returns a copy taken under the lock, so later reports do not change it.
    std::vector<Report> seen() const {
        std::lock_guard lock(state_->mutex);
        return state_->seen;
    }
    bool afterCompletion() const {
        std::lock_guard lock(state_->mutex);
        return state_->afterCompletion;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<Report> seen;
        std::atomic<bool> completed{false};
        bool afterCompletion = false;
    };
    // The callbacks hold it as well, so they may outlive the recorder.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
