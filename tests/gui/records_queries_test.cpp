// The record pages' side buttons, queries, loading and summary lines,
// against the real server.
#include <QImage>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "record_pages.h"
#include "records_fixture.h"
#include "support/report_rows.h"

namespace kob::test {
namespace {

// Twenty spaces followed by CR LF. In the expected consumption notes it joins the item part to the
// stored notes. It appears whenever the row has an xm_id, even with empty notes, and otherwise
// only when both the shown item and the notes are non-empty.
const std::string B = std::string(20, ' ') + "\r\n";  // the 备注 separator

// Each test starts from the records fixture plus two members. Ids 1 and 12 are the user ids the
// stored rows and SelectMember("12") refer to.
class RecordQueriesTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        AddMember(1, "Tom");
        AddMember(12, "李四");
    }
    // The page's day range, set while nothing reruns (before the first query).
    void SetRange(DateBox* start, DateBox* end, double from, double to) {
        start->SetValue(from);
        end->SetValue(to);
    }
    // The overloads let StoreLogInAndQuery pick the store function from the type of Case::row, so
    // one template serves both pay and cost cases.
    static void Add(const PayRow& row) { AddPay(row); }
    static void Add(const CostRow& row) { AddCostRow(row); }
    // Each case's row stored, then the login and the query of every record.
    template <class Case>
    void StoreLogInAndQuery(const std::vector<Case>& cases, void (Records::*query_all)()) {
        // Rows go in before LogIn so the first query already sees them. The ids follow insertion
        // order (1, 2, 3, …), which the cases rely on.
        for (const Case& c : cases) {
            Add(c.row);
        }
        LogIn();
        (records().*query_all)();
    }
};

// Before the login neither side button acts. The page stays where it was, the placeholder rows
// survive, and no statement is sent.
TEST_F(RecordQueriesTest, SideButtonsDoNothingBeforeTheLogin) {
    AddPay({});
    AddRow(recharges(), {"keep"});
    AddRow(consumption(), {"keep"});
    Click(w().按钮_会员充值);
    Click(w().按钮_会员消费);
    // Page 3 is the page the window is on here. A side button that worked would have switched to
    // page 1 or 2.
    EXPECT_EQ(w().选择夹1->CurrentPage(), 3);
    EXPECT_EQ(Ids(recharges()), std::vector<std::string>{"keep"});
    EXPECT_EQ(Ids(consumption()), std::vector<std::string>{"keep"});
    EXPECT_TRUE(statements_.empty());
}

// Rows 2 (pay) and 2 (cost) are stored with del = 1. The all-members query must leave them out, so
// the pay page lists ids 1 and 3 and the cost page only id 1.
TEST_F(RecordQueriesTest, AllMembersQueryListsTheRecordsBehindTheSpinner) {
    AddPay({.user_id = 1});
    AddPay({.del = 1});
    AddPay({.user_id = 12, .user_name = "李四"});
    AddCostRow({});
    AddCostRow({.del = 1});
    LogIn();
    const std::vector<RecordPage> pages = RecordPages(w());
    struct Case {
        // A reference into the pages vector, which outlives the loop.
        const RecordPage& p;
        std::string sql;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {pages[0], "SELECT * FROM `kobrelan`.`paylist` WHERE `pay_del` <> 1", {"1", "3"}},
        {pages[1], "SELECT * FROM `kobrelan`.`costlist` WHERE `cost_del` <> 1", {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.page);
        Click(c.p.side);
        EXPECT_EQ(w().选择夹1->CurrentPage(), c.p.page);
        EXPECT_EQ(c.p.query_type->Text(), "") << "the side button alone sets no query type";
        // The side click may already send statements. Clearing here leaves only what the
        // all-members button sends.
        statements_.clear();
        bool list_hidden = false;
        bool spinner_shown = false;
        uint32_t paused_ms = 0;
        const uint32_t tick_before = harness().clock.TickCount();
        // The hook records the page's state at the moment the statement goes out. That is how the
        // test sees the list hidden and the spinner up during the load, not just before or after
        // it.
        records().on_statement = [&](const std::string& sql) {
            statements_.push_back(sql);
            list_hidden = c.p.list->isHidden();
            spinner_shown = c.p.spinner->Visible();
            // The difference in the harness clock's tick count between the click and the statement
            // is the pause length the next checks expect to be 200.
            paused_ms = harness().clock.TickCount() - tick_before;
        };
        Click(c.p.all);
        EXPECT_EQ(statements_, std::vector<std::string>{c.sql});
        EXPECT_TRUE(list_hidden);
        EXPECT_TRUE(spinner_shown);
        EXPECT_EQ(paused_ms, 200u) << "the spinner shows 200 ms before the query";
        // Once the load is done the list is back and the spinner is gone again.
        EXPECT_FALSE(c.p.list->isHidden());
        EXPECT_FALSE(c.p.spinner->Visible());
        EXPECT_EQ(c.p.query_type->Text(), "所有用户");
        EXPECT_EQ(Ids(*c.p.list), c.ids);
    }
}

// What the window draws in the pause before the query: the spinner, on top
// where the list was, painted while the pause runs.
TEST_F(RecordQueriesTest, AllMembersQueryDrawsTheSpinnerDuringItsPause) {
    // One pay row and one cost row, so each page has something to list after the pause.
    AddPay({.user_id = 1});
    AddCostRow({});
    LogIn();
    // The pause takes its real time, so the test can look in.
    std::atomic<bool> pausing{false};
    // The sleep hook flags the pause and sleeps for real. A timer due 100 ms into the 200 ms pause
    // can then catch the window mid-pause.
    harness().clock.on_sleep = [&pausing](uint32_t ms) {
        pausing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        pausing = false;
    };
    for (const RecordPage& p : RecordPages(w())) {
        SCOPED_TRACE(p.spinner->objectName().toStdString());
        Click(p.side);
        QImage drawn;
        QImage frame;
        bool list_shown = true;
        bool in_pause = false;
        // The timer fires only if the window runs its events during the pause. in_pause records
        // that it did, while the grab and the spinner's current frame are taken from the same
        // instant.
        QTimer::singleShot(100, &w(), [&] {
            in_pause = pausing;
            drawn = w().grab().toImage();
            frame = p.spinner->pixmap().toImage();
            list_shown = p.list->isVisible();
        });
        Click(p.all);
        // A null image means the timer never fired before the click returned.
        ASSERT_FALSE(drawn.isNull());
        EXPECT_TRUE(in_pause) << "the window did not run during the pause";
        EXPECT_FALSE(list_shown);
        const PixelMatch match =
            MatchOpaquePixels(frame, drawn, RectInWindow(p.spinner).topLeft(), 0, 1);
        // At least 100 compared pixels, so an empty or fully transparent frame cannot pass the
        // equality check trivially.
        EXPECT_GT(match.compared, 100) << "no spinner frame to draw";
        EXPECT_EQ(match.equal, match.compared) << "the spinner is not what the window draws there";
        EXPECT_TRUE(p.list->isVisible());
        EXPECT_FALSE(p.spinner->isVisible());
    }
    // The hook captures the local pausing flag by reference, so it is cleared before that flag
    // goes out of scope.
    harness().clock.on_sleep = nullptr;
}

// Each case sets the page's flags and expects exactly one statement. The base statement filters
// out deleted rows, and the fragments are appended in a fixed order: member, then range, then
// order.
TEST_F(RecordQueriesTest, StatementsAreBuiltFromTheirFragments) {
    LogIn();
    // The times of day (15:30 and 08:00) do not show in the statements. The range clauses always
    // run from 00:00:00 of the start day to 23:59:59 of the end day.
    const double from = At(2024, 5, 1, 15, 30);
    const double to = At(2024, 5, 17, 8);
    SetRange(w().日期框_充值管理_开始日期, w().日期框_充值管理_结束日期, from, to);
    SetRange(w().日期框_消费管理_开始日期, w().日期框_消费管理_结束日期, from, to);
    struct Case {
        bool recharge;
        bool member;
        bool range;
        bool newest;
        std::string sql;
    };
    const std::vector<Case> cases = {
        {true, false, false, false, "SELECT * FROM `kobrelan`.`paylist` WHERE `pay_del` <> 1"},
        {true, true, false, false,
         "SELECT * FROM `kobrelan`.`paylist` WHERE `pay_del` <> 1 AND `user_id` =12"},
        {true, false, true, false,
         "SELECT * FROM `kobrelan`.`paylist` WHERE `pay_del` <> 1 AND `pay_time` > '2024-05-01 "
         "00:00:00' AND `pay_time` < '2024-05-17 23:59:59'"},
        {true, true, true, true,
         "SELECT * FROM `kobrelan`.`paylist` WHERE `pay_del` <> 1 AND `user_id` =12 AND "
         "`pay_time` > '2024-05-01 00:00:00' AND `pay_time` < '2024-05-17 23:59:59' ORDER BY "
         "`pay_id` DESC"},
        {false, false, false, true,
         "SELECT * FROM `kobrelan`.`costlist` WHERE `cost_del` <> 1 ORDER BY `cost_id` DESC"},
        {false, true, false, false,
         "SELECT * FROM `kobrelan`.`costlist` WHERE `cost_del` <> 1 AND `user_id` =12"},
        {false, true, true, true,
         "SELECT * FROM `kobrelan`.`costlist` WHERE `cost_del` <> 1 AND `user_id` =12 AND "
         "`cost_date` > '2024-05-01 00:00:00' AND `cost_date` < '2024-05-17 23:59:59' ORDER BY "
         "`cost_id` DESC"},
    };
    // Member 12 stays selected for every case. Whether its id enters the statement depends only on
    // which query method is called.
    SelectMember("12");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // One newest-first box serves both pages. Each page has its own range box, ticked on the
        // line below.
        w().选择框_新纪录在最前->SetTicked(c.newest);
        (c.recharge ? w().选择框_充值管理_指定日期 : w().选择框_消费管理_指定日期)
            ->SetTicked(c.range);
        statements_.clear();
        if (c.recharge) {
            // The member clause is written as "`user_id` =12": a space before the equals sign and
            // none after.
            c.member ? records().QueryMemberRecharges() : records().QueryAllRecharges();
        } else {
            c.member ? records().QueryMemberConsumption() : records().QueryAllConsumption();
        }
        EXPECT_EQ(statements_, std::vector<std::string>{c.sql});
    }
}

// Each case stores one pay row, and the rows are checked in id order. Column 0 is the record id, i
// + 1.
TEST_F(RecordQueriesTest, RechargeRowsAndSummary) {
    struct Case {
        PayRow row;
        std::vector<std::string> cells;  // columns 1 to 9
    };
    // The summary sums follow from these rows. Paid is 100 + 50 + 30 + 12 = 192, with 12.7
    // counting as 12. Bonus is 20 + 0 + 0 + 0 = 20, with 0.5 counting as 0. Total is 120 + 50 + 30
    // + 0 = 200, with "abc" counting as 0.
    const std::vector<Case> cases = {
        {{.money = "100", .give = "20", .total = "120", .notes = "首充"},
         {"1", "Tom", "2024-05-01 10:00:00", "100", "20", "120", "现金", "首充", "[7]老板"}},
        {{.money = "50", .give = "0", .total = "50"},
         {"1", "Tom", "2024-05-01 10:00:00", "50", "", "50", "现金", "", "[7]老板"}},
        {{.money = "30", .give = "", .total = "30", .boss_id = ""},
         {"1", "Tom", "2024-05-01 10:00:00", "30", "", "30", "现金", "", "[]老板"}},
        // Amounts that are not plain numbers are shown as stored and summed
        // by their leading digits.
        {{.money = "12.7", .give = "0.5", .total = "abc", .method = "微信"},
         {"1", "Tom", "2024-05-01 10:00:00", "12.7", "", "abc", "微信", "", "[7]老板"}},
    };
    // The shown bonus cell is empty whenever the bonus reads as zero ("0", "", "0.5"). The
    // operator cell always has brackets, even with an empty boss id ("[]老板").
    StoreLogInAndQuery(cases, &Records::QueryAllRecharges);
    ASSERT_EQ(recharges().RowCount(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> expected = {IntText(static_cast<int64_t>(i) + 1)};
        expected.insert(expected.end(), cases[i].cells.begin(), cases[i].cells.end());
        EXPECT_EQ(Cells(recharges(), static_cast<int>(i)), expected);
    }
    EXPECT_EQ(RechargeSummary(), "充值4次，实付192元，赠送20元，合计200元");
}

// The item cell shows xm_name except when it is "0个项目", which shows empty. The notes cell gets the
// "1个项目" prefix whenever xm_id is set, even with empty notes or a different xm_name.
TEST_F(RecordQueriesTest, ConsumptionRowsComposeTheirNotes) {
    struct Case {
        CostRow row;
        std::string item;
        std::string notes;
        std::string op;
    };
    // Case 5 has no xm_id and no notes, so its notes cell is the item text alone, without B. Case
    // 7 has an empty boss id, so its operator cell is empty despite the boss name.
    const std::vector<Case> cases = {
        {{.notes = "", .xm_id = "3", .xm_name = "足疗"}, "足疗", "1个项目" + B, "[7]老板"},
        {{.notes = "加钟", .xm_id = "3", .xm_name = "0个项目"},
         "",
         "1个项目" + B + "加钟",
         "[7]老板"},
        {{.notes = "", .xm_id = "", .xm_name = "0个项目"}, "", "", "[7]老板"},
        {{.notes = "只有备注", .xm_id = "", .xm_name = "0个项目"}, "", "只有备注", "[7]老板"},
        {{.notes = "", .xm_id = "", .xm_name = "2个项目"}, "2个项目", "2个项目", "[7]老板"},
        {{.notes = "足疗*1\r\n推拿*1", .xm_id = "", .xm_name = "2个项目"},
         "2个项目",
         "2个项目" + B + "足疗*1\r\n推拿*1",
         "[7]老板"},
        {{.notes = "x", .xm_id = "", .xm_name = "", .boss_id = "", .boss_name = "某人"},
         "",
         "x",
         ""},
    };
    // Every stored cost row carries the default user, date and amounts the checks below expect.
    StoreLogInAndQuery(cases, &Records::QueryAllConsumption);
    ASSERT_EQ(consumption().RowCount(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const int r = static_cast<int>(i);
        EXPECT_EQ(consumption().Cell(r, 1), "1");
        EXPECT_EQ(consumption().Cell(r, 2), "Tom");
        EXPECT_EQ(consumption().Cell(r, 3), "2024-05-02 10:00:00");
        EXPECT_EQ(consumption().Cell(r, 4), cases[i].item);
        EXPECT_EQ(consumption().Cell(r, 5), "50");
        EXPECT_EQ(consumption().Cell(r, 6), "50");
        EXPECT_EQ(consumption().Cell(r, 7), cases[i].notes);
        EXPECT_EQ(consumption().Cell(r, 8), cases[i].op);
    }
    // Seven rows at 50 each give the 350 in the consumption summary.
    EXPECT_EQ(ConsumptionSummary(), "消费总计7次，合计总额350元");
}

// Loads large enough to be converted by several threads, batch after batch:
// every cell as the column tables make it from the stored row, Chinese,
// empty and composed cells included, and the sums of every row.
TEST_F(RecordQueriesTest, LargeThreadedLoadsShowEveryStoredRowCellForCell) {
    // 60000 rows, drawn from the server's seq_1_to_N sequence table, so each column's value cycles
    // with seq modulo a small number.
    constexpr int kRows = 60000;
    const std::string seq = " FROM seq_1_to_" + std::to_string(kRows);
    // Every 97th pay row is stored as deleted and must be missing from the list. The bonus and
    // method columns cycle through empty, zero and fractional texts, and the names include Chinese
    // and empty ones.
    Exec(
        "INSERT INTO `paylist`(`pay_time`,`pay_money`,`pay_give`,`pay_total`,`pay_method`,"
        "`pay_notes`,`pay_del`,`user_id`,`user_name`,`boss_id`,`boss_name`) SELECT "
        "'2024-01-01' + INTERVAL seq MINUTE,seq%300,ELT(1+seq%4,'0','','5','0.5'),seq%300+5,"
        "ELT(1+seq%3,'微信','现金',''),IF(seq%2=0,'',CONCAT('第',seq,'次充值')),IF(seq%97=0,1,0),"
        "seq%50,ELT(1+seq%5,'张三','李四','','Tom','喆'),IF(seq%7=0,'',seq%9),"
        "ELT(1+seq%3,'老板','','店长')" +
        seq);
    // Every 89th cost row is deleted. xm_id is set only on every fourth row, and xm_name cycles
    // through the values that change how the item and notes cells are composed.
    Exec(
        "INSERT INTO `costlist`(`cost_notes`,`cost_money`,`cost_del`,`cost_date`,`xm_id`,"
        "`xm_name`,`xm_money`,`user_id`,`user_name`,`boss_id`,`boss_name`) SELECT "
        "ELT(1+seq%3,'','加钟','足疗*1\\r\\n推拿*1'),seq%90,IF(seq%89=0,1,0),"
        "'2024-02-01' + INTERVAL seq MINUTE,IF(seq%4=0,seq%12,''),"
        "ELT(1+seq%5,'足疗','0个项目','','2个项目','修脚'),seq%90,seq%50,"
        "ELT(1+seq%4,'张三','','Tom','王小明'),IF(seq%6=0,'',seq%9),ELT(1+seq%2,'老板','')" +
        seq);
    LogIn();
    // Newest first, so the list order matches the ORDER BY `pay_id` DESC and `cost_id` DESC of the
    // reference selects below.
    w().选择框_新纪录在最前->SetTicked(true);
    records().QueryAllRecharges();
    records().QueryAllConsumption();

    int64_t paid = 0;
    int64_t bonus = 0;
    int64_t total = 0;
    const auto pays = Rows(
        "SELECT `pay_id`,`user_id`,`user_name`,`pay_time`,`pay_money`,`pay_give`,`pay_total`,"
        "`pay_method`,`pay_notes`,`boss_id`,`boss_name` FROM `paylist` WHERE `pay_del` <> 1 "
        "ORDER BY `pay_id` DESC");
    ASSERT_EQ(recharges().RowCount(), static_cast<int>(pays.size()));
    for (size_t i = 0; i < pays.size(); ++i) {
        const auto& f = pays[i];
        // The expected bonus cell follows the same rule as in RechargeRowsAndSummary: empty
        // whenever the stored text reads as zero as a 32-bit integer.
        const std::string give = ToInt32(f[5]) == 0 ? "" : f[5];
        const std::vector<std::string> expected = {
            f[0], f[1], f[2], f[3], f[4], give, f[6], f[7], f[8], "[" + f[9] + "]" + f[10]};
        // ASSERT stops at the first differing row, with its index streamed, instead of reporting
        // up to 60000 failures.
        ASSERT_EQ(Cells(recharges(), static_cast<int>(i)), expected) << i;
        // The reference sums use the same 32-bit reading of each stored text and add it into
        // 64-bit totals.
        paid += ToInt32(f[4]);
        bonus += ToInt32(give);
        total += ToInt32(f[6]);
    }
    EXPECT_EQ(RechargeSummary(), "充值" + IntText(static_cast<int64_t>(pays.size())) + "次，实付" +
                                     IntText(paid) + "元，赠送" + IntText(bonus) + "元，合计" +
                                     IntText(total) + "元");

    int64_t money = 0;
    const auto costs = Rows(
        "SELECT `cost_id`,`user_id`,`user_name`,`cost_date`,`xm_name`,`xm_money`,`cost_money`,"
        "`xm_id`,`cost_notes`,`boss_id`,`boss_name` FROM `costlist` WHERE `cost_del` <> 1 "
        "ORDER BY `cost_id` DESC");
    ASSERT_EQ(consumption().RowCount(), static_cast<int>(costs.size()));
    for (size_t i = 0; i < costs.size(); ++i) {
        const auto& f = costs[i];
        // The expected item and notes cells are built with the rules traced case by case in
        // ConsumptionRowsComposeTheirNotes.
        const std::string item = f[4] == "0个项目" ? "" : f[4];
        std::string notes;
        if (!f[7].empty()) {
            notes = "1个项目" + B + f[8];
        } else if (!item.empty() && !f[8].empty()) {
            notes = item + B + f[8];
        } else {
            notes = item + f[8];
        }
        const std::vector<std::string> expected = {
            f[0], f[1],  f[2],
            f[3], item,  f[5],
            f[6], notes, f[9].empty() ? "" : "[" + f[9] + "]" + f[10]};
        ASSERT_EQ(Cells(consumption(), static_cast<int>(i)), expected) << i;
        money += ToInt32(f[6]);
    }
    EXPECT_EQ(ConsumptionSummary(), "消费总计" + IntText(static_cast<int64_t>(costs.size())) +
                                        "次，合计总额" + IntText(money) + "元");
}

// Each amount counts as a 32-bit value (a larger one held at the limit),
// their sums are whole past 32 bits either way.
TEST_F(RecordQueriesTest, SumsGoPastThe32BitLimits) {
    // Paid: 3 × 1000000000 plus 99999999999 held at 2147483647 gives 5147483647. Bonus: 3000000000
    // + 1 = 3000000001. Total: -3000000000 - 1 = -3000000001. Consumption: 3000000000 + 5 =
    // 3000000005.
    for (int i = 0; i < 3; ++i) {
        AddPay({.money = "1000000000", .give = "1000000000", .total = "-1000000000"});
        AddCostRow({.money = "1000000000"});
    }
    AddPay({.money = "99999999999", .give = "1", .total = "-1"});
    AddCostRow({.money = "5"});
    LogIn();
    records().QueryAllRecharges();
    records().QueryAllConsumption();
    EXPECT_EQ(RechargeSummary(), "充值4次，实付5147483647元，赠送3000000001元，合计-3000000001元");
    EXPECT_EQ(ConsumptionSummary(), "消费总计4次，合计总额3000000005元");
    // TextOverflow of each summary label must not be positive, meaning the longer figures still
    // fit.
    EXPECT_LE(TextOverflow(w().标签_充值管理_汇总信息), 0);
    EXPECT_LE(TextOverflow(w().标签_消费管理_汇总信息), 0);
}

// Summary lines at the largest sums show whole, the labels keep their
// places and sizes.
TEST_F(RecordQueriesTest, SummaryLinesShowWholeAtTheLargestSums) {
    // Three rows at -999999999 give -2999999997, the figures with the most characters used in
    // these tests for both summary lines.
    for (int i = 0; i < 3; ++i) {
        AddPay({.money = "-999999999", .give = "-999999999", .total = "-999999999"});
        AddCostRow({.money = "-999999999"});
    }
    LogIn();
    // The geometries are taken before the queries, so the checks below show that filling the
    // labels neither moves nor resizes them.
    const QRect recharge_place = w().标签_充值管理_汇总信息->geometry();
    const QRect consumption_place = w().标签_消费管理_汇总信息->geometry();
    records().QueryAllRecharges();
    records().QueryAllConsumption();
    EXPECT_EQ(RechargeSummary(),
              "充值3次，实付-2999999997元，赠送-2999999997元，合计-2999999997元");
    EXPECT_EQ(ConsumptionSummary(), "消费总计3次，合计总额-2999999997元");
    EXPECT_LE(TextOverflow(w().标签_充值管理_汇总信息), 0);
    EXPECT_LE(TextOverflow(w().标签_消费管理_汇总信息), 0);
    EXPECT_EQ(w().标签_充值管理_汇总信息->geometry(), recharge_place);
    EXPECT_EQ(w().标签_消费管理_汇总信息->geometry(), consumption_place);
}

TEST_F(RecordQueriesTest, FailedLoadsAreToldAndEmptyLoadsSumUpToZero) {
    AddPay({});
    AddCostRow({});
    LogIn();
    const std::string recharge_zero = "充值0次，实付0元，赠送0元，合计0元";
    const std::string consumption_zero = "消费总计0次，合计总额0元";
    // A statement the server refuses: told, and no zeros shown as if read.
    ASSERT_TRUE(Exec("RENAME TABLE `paylist` TO `paylist_away`, `costlist` TO `costlist_away`"));
    records().QueryAllRecharges();
    records().QueryAllConsumption();
    // The tables are restored before the checks, so the later steps of this test can query again.
    EXPECT_TRUE(Exec("RENAME TABLE `paylist_away` TO `paylist`, `costlist_away` TO `costlist`"));
    EXPECT_EQ(RechargeSummary(), "");
    EXPECT_EQ(ConsumptionSummary(), "");
    // One dialog per failed query, two in all, each with the same text.
    ASSERT_EQ(harness().dialogs.Asked().size(), 2u);
    for (const auto& asked : harness().dialogs.Asked()) {
        EXPECT_EQ(asked.text, "网络异常，未能读取数据，请稍后重试");
    }
    // After a failure each list is shown again and its loading bar is hidden, and the recharge
    // list holds no rows.
    EXPECT_FALSE(recharges().isHidden());
    EXPECT_FALSE(w().载入条_充值记录->Visible());
    EXPECT_FALSE(consumption().isHidden());
    EXPECT_FALSE(w().载入条_消费记录->Visible());
    EXPECT_EQ(recharges().RowCount(), 0);
    // An empty result.
    SelectMember("12");
    records().QueryMemberRecharges();
    records().QueryMemberConsumption();
    EXPECT_EQ(RechargeSummary(), recharge_zero);
    EXPECT_EQ(ConsumptionSummary(), consumption_zero);
    // A card number that cannot stand bare in a statement is not sent.
    list().SetCell(list().SelectedRow(), kMemberCard, "1 OR 1=1");
    members().RefreshCurrentMemberBox();
    ASSERT_EQ(w().编辑框_全局_卡号->Text(), "1 OR 1=1");
    // Cleared so that any statement the member queries sent would show up below.
    statements_.clear();
    records().QueryMemberRecharges();
    records().QueryMemberConsumption();
    EXPECT_TRUE(statements_.empty());
    EXPECT_EQ(recharges().RowCount(), 0);
    EXPECT_EQ(RechargeSummary(), recharge_zero);
    EXPECT_EQ(ConsumptionSummary(), consumption_zero);
}

// The newest-first box is read when a query builds its statement. Toggling it leaves the listed
// rows in their order until the next load.
TEST_F(RecordQueriesTest, NewestFirstOrderTakesEffectAtTheNextLoad) {
    for (int i = 0; i < 3; ++i) {
        AddPay({});
        AddCostRow({});
    }
    LogIn();
    const std::vector<std::string> ascending = {"1", "2", "3"};
    const std::vector<std::string> descending = {"3", "2", "1"};
    records().QueryAllRecharges();
    records().QueryAllConsumption();
    EXPECT_EQ(Ids(recharges()), ascending);
    EXPECT_EQ(Ids(consumption()), ascending);
    w().选择框_新纪录在最前->SetTicked(true);
    EXPECT_EQ(Ids(recharges()), ascending) << "the listed rows stay as they are";
    records().QueryAllRecharges();
    records().QueryAllConsumption();
    EXPECT_EQ(Ids(recharges()), descending);
    EXPECT_EQ(Ids(consumption()), descending);
    w().选择框_新纪录在最前->SetTicked(false);
    // Unticking has the same lag: the consumption list stays descending until it is queried again.
    EXPECT_EQ(Ids(consumption()), descending);
    records().QueryAllConsumption();
    EXPECT_EQ(Ids(consumption()), ascending);
}

// The stamps surround the leap day. Ids 1 to 7 follow their order, id 2 being 00:00:00 and id 6
// being 23:59:59 on 2024-02-29.
TEST_F(RecordQueriesTest, DayRangeExcludesBothEndStamps) {
    const std::vector<std::string> stamps = {
        "2024-02-28 23:59:59", "2024-02-29 00:00:00", "2024-02-29 00:00:01", "2024-02-29 12:00:00",
        "2024-02-29 23:59:58", "2024-02-29 23:59:59", "2024-03-01 00:00:00"};
    for (const std::string& t : stamps) {
        AddPay({.time = t});
        AddCostRow({.date = t});
    }
    LogIn();
    struct Case {
        double from;
        double to;
        bool ticked;
        std::vector<std::string> ids;
    };
    // Case 1 becomes > 02-29 00:00:00 and < 02-29 23:59:59, which drops ids 2 and 6 and keeps 3 to
    // 5. Case 3 becomes > 02-29 00:00:00 and < 03-01 23:59:59, giving 3 to 7. With reversed ends
    // (case 4) nothing matches.
    const std::vector<Case> cases = {
        // The time of day in the boxes plays no part.
        {At(2024, 2, 29, 13), At(2024, 2, 29, 1), true, {"3", "4", "5"}},
        {At(2024, 2, 28), At(2024, 2, 29, 23, 59, 59), true, {"1", "2", "3", "4", "5"}},
        {At(2024, 2, 29), At(2024, 3, 1), true, {"3", "4", "5", "6", "7"}},
        {At(2024, 3, 1), At(2024, 2, 29), true, {}},
        // Unticked: whatever the boxes hold.
        {At(2030, 1, 1), At(2030, 1, 1), false, {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Day(c.from) + " .. " + Day(c.to));
        for (bool recharge : {true, false}) {
            // Both pages' boxes are set on every pass, so each query sees the case's tick and
            // range whichever page it belongs to.
            w().选择框_充值管理_指定日期->SetTicked(c.ticked);
            w().选择框_消费管理_指定日期->SetTicked(c.ticked);
            SetRange(w().日期框_充值管理_开始日期, w().日期框_充值管理_结束日期, c.from, c.to);
            SetRange(w().日期框_消费管理_开始日期, w().日期框_消费管理_结束日期, c.from, c.to);
            if (recharge) {
                records().QueryAllRecharges();
                EXPECT_EQ(Ids(recharges()), c.ids);
            } else {
                records().QueryAllConsumption();
                EXPECT_EQ(Ids(consumption()), c.ids);
            }
        }
    }
}

// Ids are per table. Member 12's pay row is the second stored (id 2), but its cost row is the
// first (id 1).
TEST_F(RecordQueriesTest, SideButtonRunsTheCurrentMemberQueryWhileAMemberIsSelected) {
    AddPay({.user_id = 1});
    AddPay({.user_id = 12, .user_name = "李四"});
    AddCostRow({.user_id = 12, .user_name = "李四"});
    AddCostRow({.user_id = 1});
    LogIn();
    SelectMember("12");
    Click(w().按钮_会员充值);
    EXPECT_EQ(w().选择夹1->CurrentPage(), 1);
    EXPECT_EQ(w().编辑框_充值管理_查询类型->Text(), "当前用户");
    EXPECT_EQ(Ids(recharges()), std::vector<std::string>{"2"});
    // Member 12's one pay row has the default amounts: 100 paid, no bonus.
    EXPECT_EQ(RechargeSummary(), "充值1次，实付100元，赠送0元，合计100元");
    EXPECT_FALSE(recharges().isHidden());
    Click(w().按钮_会员消费);
    EXPECT_EQ(w().选择夹1->CurrentPage(), 2);
    EXPECT_EQ(w().编辑框_消费管理_查询类型->Text(), "当前用户");
    EXPECT_EQ(Ids(consumption()), std::vector<std::string>{"1"});
    EXPECT_EQ(ConsumptionSummary(), "消费总计1次，合计总额50元");
}

// The all-members queries before this fill the lists and summaries whose survival the side buttons
// are checked against.
TEST_F(RecordQueriesTest, SideButtonWithoutAMemberKeepsTheSummaryAndTheLastQuery) {
    AddPay({});
    AddCostRow({});
    LogIn();
    records().QueryAllRecharges();
    records().QueryAllConsumption();
    const std::string recharge_summary = RechargeSummary();
    const std::string consumption_summary = ConsumptionSummary();
    ASSERT_EQ(recharge_summary, "充值1次，实付100元，赠送0元，合计100元");
    struct Case {
        ImageButton* side;
        int page;
        ReportList* list;
        Label* summary;
        std::string kept;
        CheckBox* range;
        std::string rerun_sql;
    };
    const std::vector<Case> cases = {
        {w().按钮_会员充值, 1, &recharges(), w().标签_充值管理_汇总信息, recharge_summary,
         w().选择框_充值管理_指定日期, "SELECT * FROM `kobrelan`.`paylist` WHERE `pay_del` <> 1"},
        {w().按钮_会员消费, 2, &consumption(), w().标签_消费管理_汇总信息, consumption_summary,
         w().选择框_消费管理_指定日期, "SELECT * FROM `kobrelan`.`costlist` WHERE `cost_del` <> 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        statements_.clear();
        // Without a member the side button only switches page and empties the list. It sends
        // nothing and leaves the summary text from the last load.
        Click(c.side);
        EXPECT_EQ(w().选择夹1->CurrentPage(), c.page);
        EXPECT_EQ(c.list->RowCount(), 0);
        EXPECT_EQ(c.summary->Caption(), c.kept);
        EXPECT_TRUE(statements_.empty());
        // The check box reruns the page's previous query: all members, with
        // the day range of the boxes (today) while ticked.
        const std::string today = Day(harness().clock.Now());
        // The recharge page filters on `pay_time`, the consumption page on `cost_date`.
        const std::string column = c.page == 1 ? "`pay_time`" : "`cost_date`";
        // Ticking sends the range statement and unticking sends the plain one: two statements, in
        // that order. The last one brings the single stored row back.
        Click(c.range);
        Click(c.range);
        EXPECT_EQ(statements_, (std::vector<std::string>{c.rerun_sql + " AND " + column + " > '" +
                                                             today + " 00:00:00' AND " + column +
                                                             " < '" + today + " 23:59:59'",
                                                         c.rerun_sql}));
        EXPECT_EQ(c.list->RowCount(), 1);
    }
}

// Both pages start filled by the all-members queries. Each case then switches to its page and adds
// a stale row, so the emptying done by the current-member button can be seen.
TEST_F(RecordQueriesTest, CurrentMemberButtonWithoutAMemberSendsNothing) {
    AddPay({});
    AddCostRow({});
    LogIn();
    records().QueryAllRecharges();
    records().QueryAllConsumption();
    ASSERT_EQ(recharges().RowCount(), 1);
    struct Case {
        int page;
        ImageButton* side;
        ImageButton* member;
        ReportList* list;
        Label* summary;
        EditBox* type;
        CheckBox* range;
        ColourButton* preset;
    };
    const std::vector<Case> cases = {
        {1, w().按钮_会员充值, w().按钮_充值管理_当前用户, &recharges(), w().标签_充值管理_汇总信息,
         w().编辑框_充值管理_查询类型, w().选择框_充值管理_指定日期, w().按钮_充值管理_本月},
        {2, w().按钮_会员消费, w().按钮_消费管理_当前用户, &consumption(),
         w().标签_消费管理_汇总信息, w().编辑框_消费管理_查询类型, w().选择框_消费管理_指定日期,
         w().按钮_消费管理_本月},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        w().选择夹1->SetCurrentPage(c.page);
        AddRow(*c.list, {"stale"});
        statements_.clear();
        // With no member selected the button sets the query type and empties the list and the
        // summary, but sends no statement.
        Click(c.member);
        EXPECT_EQ(c.type->Text(), "当前用户");
        EXPECT_EQ(c.list->RowCount(), 0);
        EXPECT_EQ(c.summary->Caption(), "");
        // A later preset reruns the current-member query: still nothing.
        Click(c.range);
        PressLeft(c.preset);
        ReleaseLeft(c.preset);
        EXPECT_EQ(c.list->RowCount(), 0);
        EXPECT_EQ(c.summary->Caption(), "");
        EXPECT_TRUE(statements_.empty());
    }
}

}  // namespace
}  // namespace kob::test
