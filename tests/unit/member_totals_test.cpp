// The texts of a member's totals columns: a count or sum of 0 is an empty
// cell, the balance always a number, held at the 64-bit limits.
#include "members/member_totals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kob {
namespace {

struct TextsCase {
    const char* what;
    PayTotals pay;
    CostTotals cost;
    TotalsTexts texts;  // count, money, total, cost count, cost money, balance
};

TEST(MemberTotalsTexts, ZeroIsEmptyAndTheBalanceIsAlwaysANumber) {
    const TextsCase cases[] = {
        {"no records", {0, 0, 0}, {0, 0}, {"", "", "", "", "", "0"}},
        {"recharges only", {2, 300, 350}, {0, 0}, {"2", "300", "350", "", "", "350"}},
        {"spent past the total", {1, 100, 100}, {3, 130}, {"1", "100", "100", "3", "130", "-30"}},
        {"corrections summing to 0", {2, 0, 0}, {2, 0}, {"2", "", "", "2", "", "0"}},
        {"refunds", {1, 50, 50}, {1, -8}, {"1", "50", "50", "1", "-8", "58"}},
        {"past 32 bits",
         {3, 3000000000, 4500000000},
         {3, -3000000000},
         {"3", "3000000000", "4500000000", "3", "-3000000000", "7500000000"}},
        {"held at the top",
         {1, INT64_MAX, INT64_MAX},
         {1, -5},
         {"1", "9223372036854775807", "9223372036854775807", "1", "-5", "9223372036854775807"}},
        {"held at the bottom",
         {1, INT64_MIN, INT64_MIN},
         {1, 5},
         {"1", "-9223372036854775808", "-9223372036854775808", "1", "5", "-9223372036854775808"}},
    };
    for (const TextsCase& c : cases) {
        TotalsTexts texts;
        SetTotalsTexts(texts, &c.pay, &c.cost);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

// A pass that did not run leaves its cells, and the balance is made from the
// pay total the row shows.
TEST(MemberTotalsTexts, APassThatDidNotRunLeavesItsCells) {
    const TotalsTexts shown = {"9", "90", "95", "4", "40", "55"};
    TotalsTexts texts = shown;
    const CostTotals cost{1, 20};
    SetTotalsTexts(texts, nullptr, &cost);
    EXPECT_EQ(texts, (TotalsTexts{"9", "90", "95", "1", "20", "75"}));

    texts = shown;
    const PayTotals pay{1, 10, 0};
    SetTotalsTexts(texts, &pay, nullptr);
    EXPECT_EQ(texts, (TotalsTexts{"1", "10", "", "4", "40", "55"}));
}

// The worker's columns: one cell per card once both passes ran, none before.
TEST(MemberTotalsTexts, ColumnsOnlyOnceBothPassesRan) {
    MemberTotalsResult result;
    result.cards = {3, 7};
    result.pay = {{1, 100, 120}, {0, 0, 0}};
    result.cost = {{0, 0}, {2, 30}};
    result.pay_ran = true;
    MakeTotalsColumns(result);
    EXPECT_TRUE(result.texts.empty());

    result.cost_ran = true;
    MakeTotalsColumns(result);
    ASSERT_EQ(result.texts.size(), TotalsTexts().size());
    const TotalsTexts expected[] = {{"1", "100", "120", "", "", "120"},
                                    {"", "", "", "2", "30", "-30"}};
    for (size_t i = 0; i < result.cards.size(); ++i) {
        for (size_t c = 0; c < expected[i].size(); ++c) {
            EXPECT_EQ(result.texts[c].At(i), expected[i][c]) << "card " << result.cards[i];
        }
    }
    EXPECT_EQ(result.PlaceOf(7), 1);
    EXPECT_EQ(result.PlaceOf(5), -1);
}

}  // namespace
}  // namespace kob
