#include "members/member_totals.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <thread>

#include "data/db.h"
#include "platform/core/text.h"

namespace kob {

std::string TotalText(int64_t v) {
    return v == 0 ? std::string() : IntText(v);
}

void SetTotalsTexts(TotalsTexts& texts, const PayTotals* pay, const CostTotals* cost) {
    auto text = [&texts](int column) -> std::string& {
        return texts[static_cast<size_t>(column - kMemberPayCount)];
    };
    if (pay != nullptr) {
        text(kMemberPayCount) = TotalText(pay->count);
        text(kMemberPayMoney) = TotalText(pay->money);
        text(kMemberPayTotal) = TotalText(pay->total);
    }
    if (cost != nullptr) {
        text(kMemberCostCount) = TotalText(cost->count);
        text(kMemberCostMoney) = TotalText(cost->money);
        text(kMemberBalance) =
            IntText(SaturatingSubtract(ToInt64(text(kMemberPayTotal)), cost->money));
    }
}

int MemberTotalsResult::PlaceOf(int32_t card) const {
    const auto it = std::lower_bound(cards.begin(), cards.end(), card);
    return it != cards.end() && *it == card ? static_cast<int>(it - cards.begin()) : -1;
}

MemberTotalsResult ComputeMemberTotals(std::vector<int32_t> cards) {
    MemberTotalsResult result;
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    cards.erase(std::remove(cards.begin(), cards.end(), 0), cards.end());
    result.cards = std::move(cards);
    if (result.cards.empty()) {
        return result;  // no connection for a list without members
    }
    // Every member's records are needed: the covering (user_id, ...) indexes
    // hand each card's rows over in card order without reading the rows.
    // One pass: its own connection, one statement, the groups of the listed
    // cards, summed as they arrive (in card order, so the place of the next
    // card is usually the one after).
    auto run_pass = [&result](bool& ran, bool& unread, const std::string& sql,
                              std::initializer_list<std::string_view> sums, auto& totals,
                              auto&& add_group) {
        std::remove_reference_t<decltype(totals)> found(result.cards.size());
        std::vector<int> at;
        size_t next = 0;
        data::PrivateConnection connection;
        const data::ReadStatus rows = connection.StreamQuery(
            sql,
            [&](const std::vector<std::string>& names) {
                for (std::string_view wanted : sums) {
                    int column = -1;
                    for (size_t c = 0; c < names.size() && column < 0; ++c) {
                        if (data::SameColumnName(names[c], wanted)) {
                            column = static_cast<int>(c);
                        }
                    }
                    at.push_back(column);
                }
            },
            [&](char** fields, unsigned long* lengths) {
                auto text = [&](size_t i) {
                    const int c = at[i];
                    return c >= 0 && fields[c] != nullptr ? std::string_view(fields[c], lengths[c])
                                                          : std::string_view();
                };
                // The sums as the one-member statement reads them: 64-bit.
                auto value = [&](size_t i) { return data::SumValue(text(i)); };
                const int32_t card = ToInt32(text(0));
                size_t place = next;
                if (place >= result.cards.size() || result.cards[place] != card) {
                    const int found_at = result.PlaceOf(card);
                    if (found_at < 0) {
                        return;  // not listed
                    }
                    place = static_cast<size_t>(found_at);
                }
                next = place + 1;
                add_group(found[place], value);
            });
        if (rows.Failed()) {
            unread = true;  // its cells keep what they show
            return;
        }
        ran = true;
        totals = std::move(found);
    };
    auto pay_pass = [&] {
        run_pass(result.pay_ran, result.pay_unread, PayTotalsByMemberQuery(),
                 {"user_id", "pay_count", "pay_money", "pay_total"}, result.pay,
                 [](PayTotals& into, auto&& value) {
                     AddTotals(into, PayTotals{value(1), value(2), value(3)});
                 });
    };
    auto cost_pass = [&] {
        run_pass(result.cost_ran, result.cost_unread, CostTotalsByMemberQuery(),
                 {"user_id", "cost_count", "cost_money"}, result.cost,
                 [](CostTotals& into, auto&& value) {
                     AddTotals(into, CostTotals{value(1), value(2)});
                 });
    };
    // The two passes share nothing but the card numbers: side by side, each
    // on its own connection, the totals take the time of the longer one.
    std::thread cost_thread;
    try {
        cost_thread = std::thread(cost_pass);
    } catch (const std::system_error&) {
    }
    pay_pass();
    if (cost_thread.joinable()) {
        cost_thread.join();
    } else {
        cost_pass();
    }
    MakeTotalsColumns(result);
    return result;
}

void MakeTotalsColumns(MemberTotalsResult& result) {
    if (!result.pay_ran || !result.cost_ran) {
        return;
    }
    const size_t n = result.cards.size();
    result.texts.resize(kMemberColumns - kMemberPayCount);
    for (auto& column : result.texts) {
        column.Reserve(n, n * 4);
    }
    TotalsTexts texts;
    for (size_t i = 0; i < n; ++i) {
        SetTotalsTexts(texts, &result.pay[i], &result.cost[i]);
        for (size_t c = 0; c < texts.size(); ++c) {
            result.texts[c].Add(texts[c]);
        }
    }
}

}  // namespace kob
