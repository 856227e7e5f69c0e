// The program's own statements against the schema, with the server's
// default strict sql_mode: every statement the program sends comes from its
// subsystems' builders, so these run the very texts the handlers send.
#include <gtest/gtest.h>

#include "checkout/checkout_statements.h"
#include "data/db.h"
#include "members/member_statements.h"
#include "members/member_totals.h"
#include "operators/operator_statements.h"
#include "platform/core/datetime.h"
#include "platform/core/text.h"
#include "records/record_statements.h"
#include "support/db_fixture.h"
#include "support/manual_clock.h"

namespace kob::data {
namespace {

// Each helper acquires its own session from db_ and ends it before returning. The clock is never
// advanced here, so every statement in a test runs on one shared connection.
class SchemaTest : public test::DbTest {
  protected:
    bool Run(const std::string& sql) {
        auto session = db_.Acquire();
        return static_cast<bool>(session.Execute(sql));
    }
    // A write as the handlers run it: its mark first, its transaction if any.
    bool Run(const Write& w) {
        auto session = db_.Acquire();
        return static_cast<bool>(session.Write(w));
    }
    // If MemberInsertWrite yields nothing, this returns false without sending anything, just as a
    // refused insert would. The phone number is the same for every member.
    bool AddMember(const std::string& card, const std::string& name) {
        const auto insert = MemberInsertWrite(card, name, "13900000000");
        return insert && Run(*insert);
    }
    // Only the amounts vary. The total is stored as given and not derived from money and give, so
    // a case such as 200 + 50 = 250 must be passed in consistently.
    bool AddRecharge(const std::string& card, const std::string& money, const std::string& give,
                     const std::string& total) {
        RechargeRecord r;
        r.pay_time = "2023-05-01 13:05:09";
        r.pay_money = money;
        r.pay_give = give;
        r.pay_total = total;
        r.pay_method = "微信";
        r.pay_del = "0";
        r.user_id = card;
        r.user_name = "张三";
        r.boss_id = "1";
        r.boss_name = "管理员";
        return Run(RechargeInsertWrite(r));
    }
    // xm_money copies cost_money, so each consumption row carries its amount twice.
    bool AddConsumption(const std::string& card, const std::string& money, const std::string& xm_id,
                        const std::string& xm_name) {
        ConsumptionRecord c;
        c.cost_notes = "足疗[88]\r\n修脚[30]";
        c.cost_money = money;
        c.cost_del = "0";
        c.cost_date = "2023-05-01 13:05:09";
        c.xm_id = xm_id;
        c.xm_name = xm_name;
        c.xm_money = money;
        c.user_id = card;
        c.user_name = "张三";
        c.boss_id = "1";
        c.boss_name = "管理员";
        return Run(ConsumptionInsertWrite(c));
    }
    // The sums of card in a pass of the totals worker over all members.
    template <typename Totals>
    static Totals PassTotals(PrivateConnection& connection, const std::string& sql,
                             const std::string& card, Totals (*read)(const RecordSet&)) {
        // Every group row whose user_id equals the card is added in, so a card split over several
        // rows is summed. If the query fails, the RecordSet has no rows and the zero-initialised
        // sums come back unchanged.
        Totals sums;
        RecordSet groups = connection.Query(sql);
        for (uint64_t r = 0; r < groups.RowCount(); ++r) {
            groups.MoveTo(r);
            if (groups.Int32("user_id") == ToInt32(card)) {
                AddTotals(sums, read(groups));
            }
        }
        return sums;
    }
    // A member's totals as the selected member's recomputation reads them,
    // on a connection of its own; the totals worker's passes over all
    // members must find the same.
    std::vector<int64_t> Totals(const std::string& card) {
        PrivateConnection connection;
        const RecordSet one = connection.Query(MemberTotalsQuery(card));
        const PayTotals pay = ReadPayTotals(one);
        const CostTotals cost = ReadCostTotals(one);
        // Both passes share the one private connection with the single-member query, one after the
        // other.
        const PayTotals pay_pass =
            PassTotals(connection, PayTotalsByMemberQuery(), card, ReadPayTotals);
        const CostTotals cost_pass =
            PassTotals(connection, CostTotalsByMemberQuery(), card, ReadCostTotals);
        const std::vector<int64_t> totals = {pay.count, pay.money, pay.total, cost.count,
                                             cost.money};
        EXPECT_EQ(totals, (std::vector<int64_t>{pay_pass.count, pay_pass.money, pay_pass.total,
                                                cost_pass.count, cost_pass.money}))
            << "the worker's passes and the recomputation differ for card " << card;
        // The worker itself, the card asked for twice among others, and the
        // texts it makes for the window beside those of the recomputation.
        const MemberTotalsResult worker =
            ComputeMemberTotals({ToInt32(card), 0, 99999, ToInt32(card)});
        EXPECT_TRUE(worker.pay_ran && worker.cost_ran && !worker.Unread());
        const int place = worker.PlaceOf(ToInt32(card));
        // This guard keeps worker.texts[c].At(i) in range. It still returns the recomputed totals,
        // so the caller's own expectation runs and reports too.
        if (place < 0 || worker.texts.size() != TotalsTexts().size()) {
            ADD_FAILURE() << "the worker has no totals of card " << card;
            return totals;
        }
        const auto i = static_cast<size_t>(place);
        EXPECT_EQ(totals, (std::vector<int64_t>{worker.pay[i].count, worker.pay[i].money,
                                                worker.pay[i].total, worker.cost[i].count,
                                                worker.cost[i].money}))
            << "the worker and the recomputation differ for card " << card;
        // These are the window texts built from the recomputation, compared column by column with
        // the ones the worker made.
        TotalsTexts texts;
        SetTotalsTexts(texts, &pay, &cost);
        for (size_t c = 0; c < texts.size(); ++c) {
            EXPECT_EQ(worker.texts[c].At(i), texts[c]) << "column " << c << " of card " << card;
        }
        return totals;
    }

    // clock_ is declared before db_, so it already exists when db_ is built on it. Swapping the
    // two members would hand db_ an unconstructed clock.
    ManualClock clock_;
    Database db_{clock_};
};

TEST_F(SchemaTest, RechargeInsertsAsTypedAndSumsComeOutRight) {
    ASSERT_TRUE(AddMember("1", "张三"));
    EXPECT_TRUE(AddRecharge("1", "100", "", "100"));  // no bonus typed
    EXPECT_TRUE(AddRecharge("1", "200", "50", "250"));
    EXPECT_TRUE(AddRecharge("1", "-30", "0", "-30"));    // a correction
    EXPECT_TRUE(AddRecharge("1", "1000", "0", "1000"));  // deleted below
    EXPECT_TRUE(AddConsumption("1", "88", "", "2个项目"));
    EXPECT_TRUE(AddConsumption("1", "-8", "3", "退款"));
    const OperatorTexts op{"1", "管理员", "13800000000"};
    const auto deletion = RecordDeletionWrite(
        RecordPage::Recharge,
        RecordDeletionNote(RecordPage::Recharge, op, ParseDateTimeText("2023-05-01 13:05:09")),
        "4");
    ASSERT_TRUE(deletion);
    EXPECT_TRUE(Run(*deletion));

    // Trace for card 1. Recharge 4, the 1000, is deleted, leaving count 3, money 100 + 200 − 30 =
    // 270 and total 100 + 250 − 30 = 320. The consumptions give count 2 and 88 − 8 = 80.
    EXPECT_EQ(Totals("1"), (std::vector<int64_t>{3, 270, 320, 2, 80}));
    EXPECT_EQ(Totals("2"), (std::vector<int64_t>{0, 0, 0, 0, 0}));  // NULL sums read as 0
    // The bonus left empty is stored as empty text, not as 0.
    EXPECT_EQ(test::Scalar("SELECT `pay_give` FROM `paylist` WHERE `pay_id` = 1"), "");
    EXPECT_EQ(test::Scalar("SELECT `pay_del` FROM `paylist` WHERE `pay_id` = 1"), "0");
    EXPECT_EQ(test::Scalar("SELECT `xm_name` FROM `costlist` WHERE `cost_id` = 1"), "2个项目");
    // The recharge page statement is run as a subquery so that its rows can be counted; 3 of the 4
    // inserted recharges appear.
    EXPECT_EQ(test::Scalar("SELECT COUNT(*) FROM (" +
                           RechargeQueryStatement("", true, "2023-05-01 00:00:00",
                                                  "2023-05-01 23:59:59", false) +
                           ") AS `page`"),
              "3");
}

// Sums past 32 bits read whole, the same through both kinds of statement;
// from 10^15 on the server writes a sum of text as "1e15".
TEST_F(SchemaTest, SumsPastThe32BitLimitsReadWhole) {
    // Three times 1000000000 is 3000000000, past INT32_MAX of 2147483647. The totals, 3 ×
    // 1500000000 = 4500000000, and the negative sums must still read exactly.
    ASSERT_TRUE(AddMember("1", "张三"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(AddRecharge("1", "1000000000", "500000000", "1500000000"));
        EXPECT_TRUE(AddConsumption("1", "-1000000000", "3", "退款"));
    }
    EXPECT_EQ(Totals("1"), (std::vector<int64_t>{3, 3000000000, 4500000000, 3, -3000000000}));

    struct Case {
        const char* sql;
        int64_t read;
    };
    // Each case sums text values, and Int64 must read the result whole. 999999999999999 + 1
    // reaches 10^15, which the server writes as "1e15". Sums far beyond the int64 range read as
    // INT64_MAX or INT64_MIN, and NULL reads as 0.
    const Case cases[] = {
        {"SELECT SUM(x) AS s FROM (SELECT '999999999999999' x UNION ALL SELECT '1') t",
         1000000000000000},
        {"SELECT SUM(x) AS s FROM (SELECT '-2500000000000000' x UNION ALL SELECT '0') t",
         -2500000000000000},
        {"SELECT SUM(x) AS s FROM (SELECT '1e300' x UNION ALL SELECT '1') t", INT64_MAX},
        {"SELECT SUM(x) AS s FROM (SELECT '-1e300' x UNION ALL SELECT '1') t", INT64_MIN},
        {"SELECT NULL AS s", 0},
    };
    PrivateConnection connection;
    for (const Case& c : cases) {
        const RecordSet set = connection.Query(c.sql);
        ASSERT_EQ(set.RowCount(), 1u) << c.sql;
        EXPECT_EQ(set.Int64("s"), c.read) << c.sql << " gave " << set.Text("s");
    }
}

// The second insert with the same card number fails, and the first member's name survives. The
// next card number is the highest plus one: 1001 gives 1002.
TEST_F(SchemaTest, ExistingCardNumberIsRefused) {
    ASSERT_TRUE(AddMember("1001", "张三"));
    EXPECT_FALSE(AddMember("1001", "李四"));
    EXPECT_EQ(test::Rows(MemberOfCardQuery("1001")).size(), 1u);
    EXPECT_EQ(test::Scalar("SELECT `user_name` FROM `userlist` WHERE `user_id` = 1001"), "张三");
    EXPECT_EQ(test::Scalar(NextCardNumberQuery()), "1002");
}

TEST_F(SchemaTest, MemberDeletionFlagAndRenaming) {
    ASSERT_TRUE(AddMember("7", "张三"));
    ASSERT_TRUE(AddRecharge("7", "10", "", "10"));
    // The flag is set with a raw statement, not a builder write, to check the column alone.
    EXPECT_TRUE(Run("UPDATE `kobrelan`.`userlist` SET `user_del` = 1 WHERE `user_id` = 7"));
    EXPECT_EQ(test::Scalar("SELECT COUNT(*) FROM `userlist` WHERE `user_del` <> 1"), "0");
    // Renaming also rewrites the name copied into the member's recharge rows, as the paylist check
    // below shows.
    const auto rename = MemberRenameWrite("7", "张三", "王六");
    ASSERT_TRUE(rename);
    EXPECT_TRUE(Run(*rename));
    EXPECT_EQ(test::Scalar("SELECT `user_name` FROM `paylist`"), "王六");
    // The deletion takes the member row only: its records stay.
    const auto deletion = MemberDeletionWrite("7");
    ASSERT_TRUE(deletion);
    EXPECT_TRUE(Run(*deletion));
    EXPECT_EQ(test::Scalar("SELECT COUNT(*) FROM `userlist`"), "0");
    EXPECT_EQ(test::Scalar("SELECT COUNT(*) FROM `paylist`"), "1");
}

// After item 1 is deleted, the item list shows only item 2, with empty notes.
TEST_F(SchemaTest, ServiceItemsAndOperators) {
    EXPECT_TRUE(Run(ServiceItemInsertWrite("足疗", "88")));
    EXPECT_TRUE(Run(ServiceItemInsertWrite("修脚", "30")));
    const auto deletion = ServiceItemDeletionWrite("1");
    ASSERT_TRUE(deletion);
    EXPECT_TRUE(Run(*deletion));
    EXPECT_EQ(test::Rows("SELECT `xm_id`, `xm_name`, `xm_notes` FROM (" + ServiceItemsQuery() +
                         ") AS `items`"),
              (std::vector<std::vector<std::string>>{{"2", "修脚", ""}}));

    // The operator is added with one password and then changed. The login query must return the
    // new key, and boss_id 1 as the only operator row in the table.
    EXPECT_TRUE(Run(OperatorInsertWrite("13800000001", "小李", "abc")));
    EXPECT_TRUE(Run(PasswordChangeWrite("13800000001", "xyz")));
    auto session = db_.Acquire();
    ASSERT_EQ(session.RunQuery(OperatorLoginQuery("13800000001")).count, 1);
    EXPECT_EQ(session.SharedRecordSet().Text("boss_id"), "1");
    EXPECT_EQ(session.SharedRecordSet().Text("boss_key"), "xyz");
}

// The money value is 40 digits long. Under STRICT_TRANS_TABLES the insert fails outright instead
// of storing a shortened value.
TEST_F(SchemaTest, ServerRunsInStrictMode) {
    EXPECT_NE(test::Scalar("SELECT @@sql_mode").find("STRICT_TRANS_TABLES"), std::string::npos);
    // A value too long for its column is refused, not cut.
    EXPECT_FALSE(Run(ServiceItemInsertWrite("x", std::string(40, '9'))));
}

}  // namespace
}  // namespace kob::data
