#pragma once
// The window's waits for the server, and the writes a wait left unknown:
// kept, in memory only, until a request reaches the server again, then
// settled (data/settling.h, SettleLater) and told.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/db.h"
#include "data/settling.h"
#include "platform/core/clock.h"
#include "platform/gui/dialogs.h"

class QWidget;

namespace kob {

// Told when a read could not be read: nothing is shown as if it were empty.
inline constexpr const char* kReadFailedText = "网络异常，未能读取数据，请稍后重试";

class ServerWaits {
  public:
    ServerWaits(Clock& clock, Dialogs& dialogs) : clock_(clock), dialogs_(dialogs) {}
    ServerWaits(const ServerWaits&) = delete;
    ServerWaits& operator=(const ServerWaits&) = delete;

    // A write to the server (which may have to be settled): spinner shows
    // while the window waits for it; input meanwhile is discarded.
    data::Result WriteWhileWaiting(QWidget& spinner, const std::function<data::Result()>& write);
    // A read the window waits for the same way; the spinner shows only when
    // the server is slow to answer (a healthy one answers before it would).
    template <class Read>
    auto ReadWhileWaiting(QWidget& spinner, Read&& read) {
        decltype(read()) result{};
        WaitForServer(spinner, kSpinnerDelayMs, [&] { result = read(); });
        return result;
    }
    // A pause of ms the window runs through as it does a wait for the server:
    // spinner shown and painted, input discarded.
    void PauseWhileWaiting(QWidget& spinner, uint32_t ms);
    // Says that what the operator asked for could not be read.
    void TellReadFailed();

    // A money write whose outcome could not be learnt in time. Kept, in
    // memory only, until a request reaches the server again; then settled,
    // told and its member's row refreshed.
    struct UnsettledWrite {
        data::Write write;
        data::Unsettled lost;
        std::string card;
        std::string done_text;      // told when it took effect
        std::string not_done_text;  // told when it did not
        // Shows what took effect, beyond the member's row (a page listing it).
        std::function<void()> on_done;
    };
    void KeepUnsettled(UnsettledWrite write);
    bool HasUnsettled(const std::string& card) const;
    // Settles what can be settled now, the window waiting with spinner; tells
    // each outcome learnt. Nothing happens while a settling runs already.
    void SettleUnsettled(QWidget& spinner);
    // The card's member has changed on the server: its row is read again.
    // Members sets it.
    std::function<void(const std::string& card)> on_member_changed;
    // Told when a recharge or checkout waits for an earlier one of its card.
    static constexpr const char* kStillSettling =
        "该会员之前的一笔操作仍在确认中，请稍后再试，以免重复记账";
    static constexpr int kSpinnerDelayMs = 300;

  private:
    Clock& clock_;
    Dialogs& dialogs_;
    std::vector<UnsettledWrite> unsettled_;
    bool settling_ = false;
    int waits_ = 0;  // nested waits for the server
    // A failure a worker handed over during a wait: told after it, as no box
    // can take a click while the window waits.
    bool read_failed_during_wait_ = false;
    // work on a thread of its own while the window runs and discards input;
    // spinner shown after show_after_ms (0: at once). Every wait for the
    // server goes through here, so none goes without the spinner.
    void WaitForServer(QWidget& spinner, int show_after_ms, const std::function<void()>& work);
};

}  // namespace kob
