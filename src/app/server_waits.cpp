/*
 * Runs every wait of the window for the server through WaitForServer. WaitForServer shows the
 * spinner at once for writes and pauses, but only after kSpinnerDelayMs for reads. It counts
 * nested waits in waits_ and holds back a read failure until the outermost wait ends. When a wait
 * sees the server answering again, it settles the kept unknown writes. SettleUnsettled itself
 * waits through WaitForServer, so settling_ stops it from running inside itself.
 */
#include "app/server_waits.h"

#include <QTimer>
#include <QWidget>
#include <utility>

#include "platform/gui/services.h"

namespace kob {

void ServerWaits::WaitForServer(QWidget& spinner, int show_after_ms,
                                const std::function<void()>& work) {
    // An outer wait may already show the spinner, so only a wait that showed it hides it again.
    const bool was_shown = !spinner.isHidden();
    auto show = [&spinner] {
        spinner.show();
        spinner.raise();
    };
    // The timer lives on the stack for this wait and is stopped before the spinner is hidden, so a
    // late timeout cannot show it again.
    QTimer later;
    if (show_after_ms <= 0) {
        show();
    } else {
        later.setSingleShot(true);
        QObject::connect(&later, &QTimer::timeout, show);
        later.start(show_after_ms);
    }
    // A change in this value across the work is what triggers settling below.
    const uint64_t answers = data::ServerAnswers();
    ++waits_;
    RunWhileWindowWaits(work);
    --waits_;
    later.stop();
    if (!was_shown) {
        spinner.hide();
    }
    // Only the outermost wait tells the failure, because a box shown inside a wait could not be
    // clicked.
    if (waits_ == 0 && read_failed_during_wait_) {
        read_failed_during_wait_ = false;
        TellReadFailed();
    }
    // The server answers again: what was left unknown can be learnt now.
    if (!unsettled_.empty() && data::ServerAnswers() != answers) {
        SettleUnsettled(spinner);
    }
}

void ServerWaits::KeepUnsettled(UnsettledWrite write) {
    unsettled_.push_back(std::move(write));
}

bool ServerWaits::HasUnsettled(const std::string& card) const {
    for (const UnsettledWrite& w : unsettled_) {
        if (w.card == card) {
            return true;
        }
    }
    return false;
}

void ServerWaits::SettleUnsettled(QWidget& spinner) {
    // Not inside another wait: no box could take a click there.
    if (settling_ || unsettled_.empty() || waits_ > 0) {
        return;
    }
    settling_ = true;
    // The moved-from vector is cleared explicitly, so unsettled_ starts empty and collects what
    // stays unknown.
    std::vector<UnsettledWrite> pending = std::move(unsettled_);
    unsettled_.clear();
    std::vector<data::Result> results(pending.size());
    // Only looks at the server, as a read does; a frozen one shows the spinner.
    WaitForServer(spinner, kSpinnerDelayMs, [&] {
        for (size_t i = 0; i < pending.size(); ++i) {
            results[i] = data::SettleLater(pending[i].write, pending[i].lost);
        }
    });
    std::vector<const UnsettledWrite*> learnt;
    std::vector<std::function<void()>> shown_done;
    for (size_t i = 0; i < pending.size(); ++i) {
        // A result still unknown is kept with its updated lost state and is tried at the next
        // settling.
        if (results[i].Unknown()) {
            if (results[i].unsettled) {
                pending[i].lost = *results[i].unsettled;
            }
            unsettled_.push_back(std::move(pending[i]));
            continue;
        }
        dialogs_.Message(results[i] ? pending[i].done_text : pending[i].not_done_text, "温馨提示",
                         MessageButtons::Ok, MessageIcon::Information);
        learnt.push_back(&pending[i]);
        if (results[i] && pending[i].on_done) {
            shown_done.push_back(pending[i].on_done);
        }
    }
    // Member rows are refreshed only after every outcome has been told.
    for (const UnsettledWrite* w : learnt) {
        if (on_member_changed) {
            on_member_changed(w->card);
        }
    }
    // settling_ is cleared before the on_done callbacks, so a wait they start can settle again.
    settling_ = false;
    for (const auto& show : shown_done) {
        show();
    }
}

data::Result ServerWaits::WriteWhileWaiting(QWidget& spinner,
                                            const std::function<data::Result()>& write) {
    data::Result result;
    WaitForServer(spinner, 0, [&] { result = write(); });
    return result;
}

void ServerWaits::PauseWhileWaiting(QWidget& spinner, uint32_t ms) {
    // The sleep runs as the wait's work, so the window keeps painting the spinner for ms.
    WaitForServer(spinner, 0, [this, ms] { clock_.Sleep(ms); });
}

void ServerWaits::TellReadFailed() {
    if (waits_ > 0) {
        read_failed_during_wait_ = true;
        return;
    }
    dialogs_.Message(kReadFailedText, "温馨提示", MessageButtons::Ok, MessageIcon::Warning);
}

}  // namespace kob
