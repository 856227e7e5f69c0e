#pragma once
// Member totals without a window: the worker's two passes over all members
// and the rule that turns sums into the texts of a member's columns.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "members/member_statements.h"
#include "platform/core/cell_column.h"

namespace kob {

// Columns of the member list and the spare list; 3 to 8 are the totals.
enum MemberColumn : int {
    kMemberCard = 0,
    kMemberName = 1,
    kMemberPhone = 2,
    kMemberPayCount = 3,
    kMemberPayMoney = 4,
    kMemberPayTotal = 5,
    kMemberCostCount = 6,
    kMemberCostMoney = 7,
    kMemberBalance = 8,
    kMemberColumns = 9,
};
// Columns 3 to 8 of a member's row.
using TotalsTexts = std::array<std::string, kMemberColumns - kMemberPayCount>;

// What one run of the totals worker found. A pass that did not run (no card
// to ask for, or no connection) changes nothing; a pass whose statement
// failed ran and found nothing, so its members count as 0.
struct MemberTotalsResult {
    std::vector<int32_t> cards;  // the card numbers asked for: sorted, unique, not 0
    bool pay_ran = false;        // read: its groups hold the truth, absent ones are 0
    std::vector<PayTotals> pay;  // by the card's place in cards, once the pass ran
    bool cost_ran = false;
    std::vector<CostTotals> cost;
    // A pass could not be read (one flag a pass: they run side by side).
    bool pay_unread = false;
    bool cost_unread = false;
    bool Unread() const { return pay_unread || cost_unread; }
    // Columns 3 to 8 of each card in cards, made on the worker once both
    // passes ran (none otherwise): the window thread only copies them.
    std::vector<CellColumn> texts;
    // The place of card in cards; -1 for none.
    int PlaceOf(int32_t card) const;
};

// The worker's two passes, each one GROUP BY statement over all members on a
// private connection of its own. Touches no widget; runs on any thread.
MemberTotalsResult ComputeMemberTotals(std::vector<int32_t> cards);

// Fills result.texts from both passes' sums; nothing unless both ran.
void MakeTotalsColumns(MemberTotalsResult& result);

// A count or sum of 0 shows as an empty cell.
std::string TotalText(int64_t v);

// Columns 3 to 8 from a member's totals, a count or sum of 0 empty, the
// balance always a number (pay total less cost money, held at the 64-bit
// limits); a pass that did not run (nullptr) leaves its cells' texts as
// they are.
void SetTotalsTexts(TotalsTexts& texts, const PayTotals* pay, const CostTotals* cost);

}  // namespace kob
