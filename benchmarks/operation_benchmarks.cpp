// The overhead of the operation framework: a main-thread hop's round trip, and trivial
// operations through queues against the same work on a plain thread pool.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/OperationQueue.h"
#include "foundation/Thread.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "Utilities/VNTOperation.h"
#include "Utilities/VNTOperationQueue.h"

namespace {

// Each benchmark repeats its work in a timed loop, and the three throughput ones run the same
// number of trivial tasks per iteration, so their items per second can be compared. The hop
// benchmark needs a live main thread, which a background thread provides by marking itself as main
// and turning its run loop. The two queue benchmarks build a new queue inside the timed loop,
// while the plain pool starts its threads once, before timing.
constexpr int kOperations = 100000;

// A thread that plays the application's main thread: it only turns its run loop.
class MainThreadPump {
public:
    MainThreadPump() {
        std::atomic<bool> ready{false};
        thread_ = std::thread([this, &ready] {
            kit::Thread::markCurrentAsMain();
            ready = true;
            auto runLoop = kit::RunLoop::current();
            while (!stop_) {
                runLoop->runOnce();
            }
        });
        // The thread writes to `ready` on this stack frame, so the constructor must not return
        // before that write; it also means the main thread is marked before a hop is posted.
        while (!ready) {
            std::this_thread::yield();
        }
    }
    ~MainThreadPump() {
        // Set before the wake-up, so that a loop woken from `runOnce` sees it and ends; otherwise
        // `join` could wait forever.
        stop_ = true;
        kit::Thread::mainThread()->runLoop()->wakeUp();
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

MainThreadPump& pump() {
    static MainThreadPump instance;
    return instance;
}

// The reference: a fixed pool of one thread per core over one locked task list.
class PlainThreadPool {
public:
    PlainThreadPool() {
        // `hardware_concurrency` may return 0 when the count is unknown; the pool then still gets
        // two threads.
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
            threads_.emplace_back([this] { work(); });
        }
    }
    ~PlainThreadPool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) {
            t.join();
        }
    }
    void submit(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            // Counts tasks queued or running, so it drops only after a task has run; an empty
            // `tasks_` would not show that the last ones are done.
            ++pending_;
        }
        wake_.notify_one();
    }
    void waitUntilEmpty() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            // Stopping wins over queued tasks: those not yet started are dropped, so call
            // `waitUntilEmpty` before destruction if all must run.
            if (stop_) {
                return;
            }
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            // Tasks run unlocked, so workers overlap and a task may itself call `submit`.
            lock.unlock();
            task();
            lock.lock();
            if (--pending_ == 0) {
                idle_.notify_all();
            }
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    int pending_ = 0;
    bool stop_ = false;
};

void BM_MainThreadHopRoundTrip(benchmark::State& state) {
    pump();
    for (auto _ : state) {
        VantoraUtils::performOnMainAndWait([] {});
    }
}
BENCHMARK(BM_MainThreadHopRoundTrip);

void BM_OperationQueueTrivialOperations(benchmark::State& state) {
    std::atomic<int> counter{0};
    for (auto _ : state) {
        auto queue = kit::make<kit::OperationQueue>();
        for (int i = 0; i < kOperations; ++i) {
            queue->addOperation(kit::make<kit::BlockOperation>([&counter] { ++counter; }));
        }
        queue->waitUntilAllOperationsAreFinished();
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_OperationQueueTrivialOperations)->Unit(benchmark::kMillisecond);

// The client's queue asks every new operation about each one already queued, so the
// operations go in batches that drain in between, as work arrives in the client.
void BM_VNTOperationQueueTrivialOperations(benchmark::State& state) {
    constexpr int kBatch = 1000;
    for (auto _ : state) {
        auto queue = kit::make<VNTOperationQueue>();
        // With 1000 per batch, at most 0 + 1 + … + 999 = 499,500 questions arise per batch, about
        // 50 million in 100 batches, against about 5 billion unbatched. `kOperations` must stay a
        // multiple of `kBatch`, or more operations run than are reported.
        for (int i = 0; i < kOperations; i += kBatch) {
            for (int j = 0; j < kBatch; ++j) {
                queue->addOperation(kit::make<VNTOperation>());
            }
            queue->waitUntilAllOperationsAreFinished();
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_VNTOperationQueueTrivialOperations)->Unit(benchmark::kMillisecond);

void BM_PlainThreadPoolTrivialTasks(benchmark::State& state) {
    std::atomic<int> counter{0};
    // Declared after `counter`, so the workers are joined before the counter they increment goes
    // away.
    PlainThreadPool pool;
    for (auto _ : state) {
        for (int i = 0; i < kOperations; ++i) {
            pool.submit([&counter] { ++counter; });
        }
        pool.waitUntilEmpty();
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_PlainThreadPoolTrivialTasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
