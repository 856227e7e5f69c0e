#pragma once
// The totals worker seen from the window: one run at a time for the member
// list as loaded, its result written into the member list and the spare list
// on the window thread, unless a newer load came meanwhile.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "members/member_totals.h"
#include "platform/gui/worker_handoff.h"

namespace kob {

class Program;
class ReportList;

// Rows recomputed while a worker ran, by card: columns 3 to 8 as the
// recomputation wrote them.
using RefreshedTotals = std::unordered_map<int32_t, TotalsTexts>;

// Writes columns 3 to 8 of every row of list, a column at a time: a row in
// refreshed keeps its newer texts, the others take the worker's. A pass that
// did not run, or a card not asked for, leaves the row's cells as they are.
void WriteTotalsColumns(ReportList& list, const MemberTotalsResult& result,
                        const RefreshedTotals& refreshed);

class MemberTotalsView {
  public:
    // The hooks are the owner's, read at each run.
    MemberTotalsView(Program& program, const std::function<void(uint64_t)>& before_handoff,
                     const std::function<void(uint64_t, bool)>& after_handoff);
    MemberTotalsView(const MemberTotalsView&) = delete;
    MemberTotalsView& operator=(const MemberTotalsView&) = delete;

    // A new load: the totals of the loads before it are discarded.
    void NewLoad() { ++load_generation_; }
    // Starts the worker for the list as it is now; while one runs, the newest
    // such wish waits for it.
    void RefreshAll();
    // Columns 3 to 8 of card, read afresh: kept for the handoff of the
    // worker that runs, which writes these, not its older sums, into both
    // lists (so the spare row gets them too).
    void KeepRefreshed(int32_t card, const TotalsTexts& texts);

    bool Running() const { return running_; }
    int Started() const { return started_; }
    uint64_t Generation() const { return load_generation_; }

  private:
    struct Request {
        uint64_t generation = 0;
        std::vector<int32_t> cards;
    };
    void Launch(Request request);
    void OnComputed(uint64_t generation, const MemberTotalsResult& result);

    Program& program_;
    const std::function<void(uint64_t)>& before_handoff_;
    const std::function<void(uint64_t, bool)>& after_handoff_;
    // One worker at a time; a load while it runs queues one more run.
    bool running_ = false;
    RefreshedTotals refreshed_during_worker_;
    int started_ = 0;
    uint64_t load_generation_ = 0;
    std::optional<Request> pending_request_;
    WorkerHandoff handoff_;  // last: closed before the rest goes
};

}  // namespace kob
