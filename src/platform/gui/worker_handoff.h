#pragma once
// Work of a window object on a worker thread, its result handed to the
// window thread unless the object has moved on (closed the handoff) by then.
// The owner closes it before its members go: a worker may still read them.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/core/thread.h"
#include "platform/gui/services.h"

namespace kob {

class WorkerHandoff {
  public:
    WorkerHandoff() = default;
    ~WorkerHandoff() { Close(); }
    WorkerHandoff(const WorkerHandoff&) = delete;
    WorkerHandoff& operator=(const WorkerHandoff&) = delete;

    // Runs work() on a new worker thread, then on_result(result) on the
    // window thread unless Close ran meanwhile. False when no thread could be
    // started: neither runs.
    template <typename Work, typename OnResult>
    bool Start(Work work, OnResult on_result) {
        // Counts the worker as running for as long as its routine exists, so
        // a thread that never starts leaves Close no worker to wait for.
        auto running = std::make_shared<Running>(state_);
        return StartWorkerThread(
            [running, work = std::move(work), on_result = std::move(on_result)]() mutable {
                // Shared, so handing it over copies nothing.
                auto result = std::make_shared<std::invoke_result_t<Work&>>(work());
                RunOnWindowThread([state = running->state, on_result, result]() mutable {
                    if (state->open) {
                        on_result(*result);
                    }
                });
            });
    }
    // From a worker started here: fn on the window thread unless Close ran
    // meanwhile.
    void Post(std::function<void()> fn) const {
        RunOnWindowThread([state = state_, fn = std::move(fn)] {
            if (state->open) {
                fn();
            }
        });
    }
    // On the window thread: no result is handed over from now on, and the
    // workers that still run are waited for.
    void Close() {
        state_->open = false;
        std::unique_lock lock(state_->mutex);
        state_->idle.wait(lock, [this] { return state_->running == 0; });
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
        bool open = true;  // read and written on the window thread only
    };
    struct Running {
        explicit Running(std::shared_ptr<State> s) : state(std::move(s)) {
            std::lock_guard lock(state->mutex);
            ++state->running;
        }
        ~Running() {
            std::lock_guard lock(state->mutex);
            --state->running;
            state->idle.notify_all();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        std::shared_ptr<State> state;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kob
