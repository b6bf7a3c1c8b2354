/*
 * Runs every transfer on one background thread that drives a libcurl multi handle. Other threads
 * only append commands and wake the loop; run() then applies them, lets curl move data, collects
 * finished transfers and aborts stalled ones before it sleeps. The mutex guards the command list
 * alone, because the running map is touched only from the loop. A transfer has to be in both that
 * map and the multi handle, or in neither.
 */
#include "network/NetworkThread.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "network/NetworkError.h"
#include "network/Transfer.h"

namespace kit {
namespace {

// Longest sleep while exchanges run, so that stalls are noticed in time.
constexpr long kStallCheckMilliseconds = 200;
// Longest sleep while idle; commands wake the thread earlier.
constexpr long kIdleMilliseconds = 1000;

}  // namespace

NetworkThread& NetworkThread::shared() {
    static auto* thread = new NetworkThread();  // lives for the whole process
    return *thread;
}

NetworkThread::NetworkThread() {
    // Global setup and the multi handle must exist before the thread starts, as its loop uses them
    // at once.
    curl_global_init(CURL_GLOBAL_ALL);
    multi_ = curl_multi_init();
    std::thread([this] {
        pthread_setname_np(pthread_self(), "kit.network");
        run();
    }).detach();
}

void NetworkThread::start(std::shared_ptr<Transfer> transfer) { post(Command::Start, std::move(transfer)); }

void NetworkThread::cancel(std::shared_ptr<Transfer> transfer) { post(Command::Cancel, std::move(transfer)); }

void NetworkThread::resumeBody(std::shared_ptr<Transfer> transfer) {
    post(Command::ResumeBody, std::move(transfer));
}

void NetworkThread::post(Command command, std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        commands_.emplace_back(command, std::move(transfer));
    }
    // curl_multi_wakeup() may be called from another thread while the loop polls. The command is
    // queued first, so the woken loop finds it.
    curl_multi_wakeup(multi_);
}

void NetworkThread::run() {
    for (;;) {
        runCommands();
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        collectFinished();
        // Comes after collecting, so a transfer that has just finished is not reported as timed
        // out.
        abortStalled();

        long wait = running_.empty() ? kIdleMilliseconds : kStallCheckMilliseconds;
        long curlWants = -1;
        curl_multi_timeout(multi_, &curlWants);
        // Curl gives -1 when it has no timer. With transfers running, a wish of 50 ms sleeps at
        // most 50, and one of 5000 is capped at 200.
        if (curlWants >= 0) {
            wait = std::min(wait, curlWants);
        }
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait), nullptr);
    }
}

void NetworkThread::runCommands() {
    std::vector<std::pair<Command, std::shared_ptr<Transfer>>> commands;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out frees the lock before transfers run, so a command posted meanwhile
        // waits for the next round instead of deadlocking.
        commands.swap(commands_);
    }
    for (auto& [command, transfer] : commands) {
        switch (command) {
            case Command::Start: {
                // Covers a cancel that came before the start; the transfer is aborted without ever
                // reaching curl.
                if (transfer->isCancelled()) {
                    transfer->abort(NetworkError::cancelled(transfer->describedURL()));
                    break;
                }
                // A null handle means nothing to run, so nothing is registered.
                if (CURL* handle = transfer->begin()) {
                    running_.emplace(handle, transfer);
                    curl_multi_add_handle(multi_, handle);
                }
                break;
            }
            case Command::Cancel: {
                CURL* handle = transfer->handle();
                // A cancel for a transfer that has finished or never started is ignored, so it is
                // not aborted here a second time.
                if (handle != nullptr && running_.count(handle) != 0) {
                    detach(handle);
                    transfer->abort(NetworkError::cancelled(transfer->describedURL()));
                }
                break;
            }
            case Command::ResumeBody:
                if (transfer->handle() != nullptr && running_.count(transfer->handle()) != 0) {
                    transfer->resumeBody();
                }
                break;
        }
    }
}

void NetworkThread::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both values are copied out first, because removing the handle invalidates the message.
        CURL* handle = message->easy_handle;
        CURLcode result = message->data.result;
        auto it = running_.find(handle);
        if (it == running_.end()) {
            continue;
        }
        // This copy keeps the transfer alive once detach() erases the map entry.
        auto transfer = it->second;
        detach(handle);
        // True asks for another run, so the same handle is added again.
        if (transfer->complete(result)) {
            running_.emplace(handle, transfer);
            curl_multi_add_handle(multi_, handle);
        }
    }
}

void NetworkThread::abortStalled() {
    auto now = std::chrono::steady_clock::now();
    // Collected first, since detach() erases from the map being walked.
    std::vector<std::shared_ptr<Transfer>> stalled;
    for (auto& [handle, transfer] : running_) {
        if (transfer->hasStalled(now)) {
            stalled.push_back(transfer);
        }
    }
    for (auto& transfer : stalled) {
        detach(transfer->handle());
        transfer->abort(NetworkError::make(kURLErrorTimedOut, transfer->describedURL(), "no data moved in time"));
    }
}

void NetworkThread::detach(CURL* handle) {
    // Curl lets go of the handle before the map drops its reference, which could be the last one.
    curl_multi_remove_handle(multi_, handle);
    running_.erase(handle);
}

}  // namespace kit
