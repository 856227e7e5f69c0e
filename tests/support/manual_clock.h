#pragma once
// A clock for tests: time stands still until the test moves it, so the
// 60000 ms reuse rule, the login wait and the like need no real waiting.
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/core/clock.h"

namespace kob {

// Pause moves time as far as asked. A pause may run on a thread of its own
// while the window reads the time, so the time is atomic.
class ManualClock : public Clock {
  public:
    explicit ManualClock(uint32_t tick = 1000, double now = 45000.5) : tick_(tick), now_(now) {}
    uint32_t TickCount() override { return tick_.load(); }
    double Now() override { return now_.load(); }
    void Pause(uint32_t ms) override { Advance(ms); }
    // on_sleep, when set, takes the real time the test wants to look in.
    void Sleep(uint32_t ms) override {
        if (on_sleep) {
            on_sleep(ms);
        }
        Pause(ms);
    }
    void Advance(uint32_t ms) {
        tick_ += ms;
        now_ = now_.load() + ms / 86400000.0;
    }
    void SetTick(uint32_t tick) { tick_ = tick; }
    void SetNow(double now) { now_ = now; }
    std::function<void(uint32_t ms)> on_sleep;

  private:
    std::atomic<uint32_t> tick_;
    std::atomic<double> now_;
};

}  // namespace kob
