#include "members/totals_worker.h"

#include <array>
#include <string>

#include "app/program.h"
#include "platform/core/text.h"
#include "platform/gui/report_list.h"
#include "ui/main_window.h"

namespace kob {

namespace {

// Columns 3 to 8 of row as the totals make them; a pass that did not run
// leaves its cells as they are, and so does a row whose card is not among
// those asked for (false).
bool MakeTotalsTexts(const ReportList& list, int row, const MemberTotalsResult& result,
                     TotalsTexts& texts) {
    for (int c = kMemberPayCount; c < kMemberColumns; ++c) {
        texts[static_cast<size_t>(c - kMemberPayCount)] = list.CellView(row, c);
    }
    const int32_t card = ToInt32(list.CellView(row, kMemberCard));
    const int place = card == 0 ? -1 : result.PlaceOf(card);
    if (place < 0) {
        return false;
    }
    const auto i = static_cast<size_t>(place);
    SetTotalsTexts(texts, result.pay_ran ? &result.pay[i] : nullptr,
                   result.cost_ran ? &result.cost[i] : nullptr);
    return true;
}

}  // namespace

void WriteTotalsColumns(ReportList& list, const MemberTotalsResult& result,
                        const RefreshedTotals& refreshed) {
    const int n = list.RowCount();
    std::array<CellColumn, kMemberColumns - kMemberPayCount> columns;
    for (auto& column : columns) {
        column.Reserve(static_cast<size_t>(n), static_cast<size_t>(n) * 4);
    }
    TotalsTexts texts;
    for (int r = 0; r < n; ++r) {
        const int32_t card = ToInt32(list.CellView(r, kMemberCard));
        if (!refreshed.empty()) {
            const auto it = refreshed.find(card);
            if (it != refreshed.end()) {
                for (size_t c = 0; c < columns.size(); ++c) {
                    columns[c].Add(it->second[c]);
                }
                continue;
            }
        }
        // The texts the worker made, when it made them.
        const int place = result.texts.empty() || card == 0 ? -1 : result.PlaceOf(card);
        if (place >= 0) {
            for (size_t c = 0; c < columns.size(); ++c) {
                columns[c].Add(result.texts[c].At(static_cast<size_t>(place)));
            }
            continue;
        }
        MakeTotalsTexts(list, r, result, texts);
        for (size_t c = 0; c < columns.size(); ++c) {
            columns[c].Add(texts[c]);
        }
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        list.SetColumnCells(kMemberPayCount + static_cast<int>(c), std::move(columns[c]));
    }
}

MemberTotalsView::MemberTotalsView(Program& program,
                                   const std::function<void(uint64_t)>& before_handoff,
                                   const std::function<void(uint64_t, bool)>& after_handoff)
    : program_(program), before_handoff_(before_handoff), after_handoff_(after_handoff) {}

void MemberTotalsView::RefreshAll() {
    auto& w = program_.window();
    w.载入条_会员->Show();
    w.repaint();
    Request request;
    request.generation = load_generation_;
    const auto& list = *w.超级列表框_会员管理_会员列表;
    const int n = list.RowCount();
    request.cards.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        request.cards.push_back(ToInt32(list.Cell(r, kMemberCard)));
    }
    if (running_) {
        pending_request_ = std::move(request);  // a newer load replaces an older wish
        return;
    }
    Launch(std::move(request));
}

void MemberTotalsView::KeepRefreshed(int32_t card, const TotalsTexts& texts) {
    if (running_) {
        refreshed_during_worker_[card] = texts;
    }
}

void MemberTotalsView::Launch(Request request) {
    running_ = true;
    refreshed_during_worker_.clear();
    const uint64_t generation = request.generation;
    const bool started = handoff_.Start(
        [hook = before_handoff_, request = std::move(request)]() mutable {
            MemberTotalsResult result = ComputeMemberTotals(std::move(request.cards));
            if (hook) {
                hook(request.generation);
            }
            return result;
        },
        [this, generation](const MemberTotalsResult& result) { OnComputed(generation, result); });
    if (started) {
        ++started_;
        return;
    }
    // No thread: only this load's totals stay undone; the next load starts
    // a worker again.
    running_ = false;
    refreshed_during_worker_.clear();
    program_.window().载入条_会员->Hide();
    program_.MemberListRefreshing = 0;
}

void MemberTotalsView::OnComputed(uint64_t generation, const MemberTotalsResult& result) {
    running_ = false;
    auto& w = program_.window();
    const bool current = generation == load_generation_;
    if (current) {
        // A row recomputed meanwhile keeps its newer totals, in both lists.
        // Each column is built whole and handed over at once: a cell at a
        // time costs a window-thread call and a repaint request per cell.
        WriteTotalsColumns(*w.超级列表框_会员管理_会员列表, result, refreshed_during_worker_);
        // The copy into the spare list, by card number: rows that a search has
        // hidden meanwhile get their totals too.
        WriteTotalsColumns(*w.超级列表框_会员管理_会员列表备用, result, refreshed_during_worker_);
    }
    refreshed_during_worker_.clear();
    if (current && result.Unread()) {
        program_.waits.TellReadFailed();
    }
    if (after_handoff_) {
        after_handoff_(generation, current);
    }
    if (pending_request_) {
        Request next = std::move(*pending_request_);
        pending_request_.reset();
        Launch(std::move(next));
        return;
    }
    w.载入条_会员->Hide();
    program_.MemberListRefreshing = 0;
}

}  // namespace kob
