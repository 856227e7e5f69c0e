// The checkout confirmation: the one costlist row it stores, the member's
// totals and the refill afterwards, and its failures.
#include "checkout_fixture.h"

namespace kob::test {
namespace {

// 2024-05-01 14:00:05
constexpr double kFillTime = 45413.0 + (14 * 3600 + 5) / 86400.0;

class CheckoutConfirmTest : public CheckoutTest {
  protected:
    static std::vector<std::vector<std::string>> CostRowsStored() {
        return Rows(
            "SELECT `cost_notes`,`cost_money`,`cost_del`,`cost_date`,`xm_id`,`xm_name`,`xm_money`,"
            "`user_id`,`user_name`,`boss_id`,`boss_name` FROM `costlist` ORDER BY `cost_id`");
    }
};

TEST_F(CheckoutConfirmTest, OneLineStoresTheRowAsShown) {
    // Two items go in first so that A gets id 3, unlike the member's card 1, and the expected row
    // below can tell the note's {3} prefix and xm_id apart from user_id.
    AddItem("x", "1");
    AddItem("y", "2");
    const std::string id = AddItem("A", "68");
    ASSERT_EQ(id, "3");
    LogInWithMember("500", "Tom");
    // The fill copies this time into the panel's date box; the clock moves on before the
    // confirmation, yet the row keeps the fill's time.
    harness().clock.SetNow(kFillTime);
    OpenPanel();
    DoubleClickItem("A[68]");
    // 20 minutes as a fraction of a day: 20 × 60 = 1200 seconds over 86400.
    harness().clock.SetNow(kFillTime + 20 * 60 / 86400.0);  // confirmed at 14:20
    harness().pointer.MoveTo({450, 350});
    Confirm();
    EXPECT_EQ(Balloon(), "操作成功");
    EXPECT_EQ(w().气球提示框1->ShownAt(), QPoint(450, 350));
    // The note is the line with its item id in braces, cost_del is 0, and xm_money is 68 because
    // the one line and the total agree.
    const std::vector<std::vector<std::string>> want = {{"{3}A[68]", "68", "0",
                                                         "2024-05-01 14:00:05", "3", "A", "68", "1",
                                                         "Tom", kBossId, kBossName}};
    EXPECT_EQ(CostRowsStored(), want);
}

TEST_F(CheckoutConfirmTest, RowByLinesAndTotal) {
    const std::string a = AddItem("A", "68");
    const std::string b = AddItem("B", "30");
    // Each case names the lines to double-click, what to type over the total and notes, and the
    // xm_id, xm_name and money the one stored row must hold.
    struct Case {
        const char* what;
        std::vector<const char*> lines;
        const char* typed_total;  // nullptr: the total the lines give
        const char* typed_notes;  // nullptr: the notes the lines give
        std::string xm_id, xm_name, money;
    };
    // One line keeps its item's id and name; two lines, even of the same item, store an empty
    // xm_id and a count as the name; a typed total replaces the lines' sum, e.g. 60 instead of 68.
    const Case cases[] = {
        {"one line", {"A[68]"}, nullptr, nullptr, a, "A", "68"},
        {"total typed down", {"A[68]"}, "60", nullptr, a, "A", "60"},
        {"two lines", {"A[68]", "B[30]"}, nullptr, nullptr, "", "2个项目", "98"},
        {"same item twice", {"A[68]", "A[68]"}, nullptr, nullptr, "", "2个项目", "136"},
        {"no line, typed total", {}, "50", "散客", "", "0个项目", "50"},
    };
    // A balance of 1000 covers the largest case, 2 × 68 = 136.
    LogInWithMember("1000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty costlist so that exactly one row means this confirmation
        // stored it.
        Exec("DELETE FROM `costlist`");
        OpenPanel();
        for (const char* line : c.lines) {
            DoubleClickItem(line);
        }
        if (c.typed_total) {
            TypeTotal(c.typed_total);
        }
        if (c.typed_notes) {
            notes().SetText(c.typed_notes);
        }
        // Read before confirming because the refill after a success empties the notes box.
        const std::string stored_notes = notes().Text();
        Confirm();
        const auto rows = CostRowsStored();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], stored_notes);
        EXPECT_EQ(rows[0][1], c.money) << "cost_money";
        EXPECT_EQ(rows[0][2], "0");
        EXPECT_EQ(rows[0][4], c.xm_id);
        EXPECT_EQ(rows[0][5], c.xm_name);
        // In the typed-down case this is 60, not the item's 68, in both money columns.
        EXPECT_EQ(rows[0][6], c.money) << "xm_money is the total";
    }
}

// Nothing to charge stores nothing: an empty total in silence, a total that
// counts as 0 or less told, as a charge below 0 would credit the card.
TEST_F(CheckoutConfirmTest, NothingToChargeStoresNothing) {
    LogInWithMember("100");
    struct Case {
        const char* what;
        const char* total;
        bool told;
    };
    // Only the empty total is refused without a balloon; "0.5", "." and "abc" count as 0 or less
    // just as "0" and "-5" do.
    for (const Case c : {Case{"empty", "", false}, Case{"zero", "0", true},
                         Case{"a half", "0.5", true}, Case{"a point", ".", true},
                         Case{"letters", "abc", true}, Case{"below zero", "-5", true}}) {
        SCOPED_TRACE(c.what);
        OpenPanel();
        // The text is put in the box directly, not typed key by key as TypeTotal does.
        total().SetText(c.total);
        // Hidden first so that Shown below reflects this confirmation alone.
        w().气球提示框1->hide();
        Confirm();
        EXPECT_EQ(CostRows(), 0);
        EXPECT_EQ(w().气球提示框1->Shown(), c.told);
        if (c.told) {
            EXPECT_EQ(Balloon(), "消费金额必须大于0");
            EXPECT_EQ(w().气球提示框1->ShownAt(), harness().pointer.Position());
        }
    }
    // An item whose price in the table is below zero makes such a total.
    AddItem("退", "-5");
    OpenPanel();
    DoubleClickItem("退[-5]");
    // The double click lets a negative line into the panel; only the confirmation refuses it.
    ASSERT_EQ(total().Text(), "-5");
    Confirm();
    EXPECT_EQ(CostRows(), 0);
    EXPECT_EQ(Balloon(), "消费金额必须大于0");
}

TEST_F(CheckoutConfirmTest, TotalsRecomputedPanelRefilledOnceSpareListCopied) {
    AddItem("A", "68");
    LogInWithMember("500");
    OpenPanel();
    DoubleClickItem("A[68]");
    notes().SetText("note");
    int refills = 0;
    // The members hook that refills the panel is replaced by one that counts its calls and then
    // runs the real fill.
    members().open_checkout_panel = [&] {
        ++refills;
        checkout().OpenCheckoutPanel();
    };
    // Taken before confirming, so with refills it shows exactly one fill, reached through the
    // hook.
    const int fills = checkout().CheckoutFills();
    // The log keeps what the program sends the server between On and Stop, which lets the paylist
    // queries of this confirmation be counted.
    ServerLog log;
    ASSERT_TRUE(log.On());
    Confirm();
    const auto sent = log.Stop();
    EXPECT_EQ(refills, 1) << "the fill's own recomputation refills nothing";
    EXPECT_EQ(checkout().CheckoutFills(), fills + 1);
    // The refill shows what the recomputation before it has just read.
    EXPECT_EQ(Recomputations(sent), 1) << Listing(sent);
    const int row = list().SelectedRow();
    // Columns 3 to 8 after the charge: one recharge of 500, one cost of 68 and a balance of 500 -
    // 68 = 432.
    EXPECT_EQ(RowCells(list(), row), (std::vector<std::string>{"1", "Tom", "13800000001", "1",
                                                               "500", "500", "1", "68", "432"}));
    EXPECT_EQ(RowCells(spare(), RowOf(spare(), "1")), RowCells(list(), row));
    EXPECT_EQ(balance().Text(), "432");
    EXPECT_EQ(lines().ItemCount(), 0);
    // The checkout starts over while the panel stays open and the catalogue stays offered.
    for (EditBox* box : {&total(), &count(), &after()}) {
        EXPECT_EQ(box->Text(), "");
    }
    EXPECT_EQ(notes().Text(), "");
    EXPECT_TRUE(w().外形框_快速消费->Visible());
    EXPECT_EQ(items().ItemCount(), 1);
}

TEST_F(CheckoutConfirmTest, FailureLeavesThePanelForARetry) {
    AddItem("A", "68");
    LogInWithMember("500");
    OpenPanel();
    DoubleClickItem("A[68]");
    notes().SetText("🦶 wash");  // GBK cannot hold it: the statement fails
    harness().pointer.MoveTo({460, 360});
    Confirm();
    EXPECT_EQ(Balloon(), "操作失败，请检查网络及数据库");
    EXPECT_EQ(w().气球提示框1->ShownAt(), QPoint(460, 360));
    EXPECT_EQ(CostRows(), 0);
    // Nothing of the checkout is cleared on failure, and the balance box still shows 500.
    EXPECT_EQ(Lines(), "A[68]");
    EXPECT_EQ(total().Text(), "68");
    EXPECT_EQ(notes().Text(), "🦶 wash");
    EXPECT_EQ(balance().Text(), "500");
    // Only the note changes, so the retry stores the same line from the kept panel.
    notes().SetText("wash");
    Confirm();
    EXPECT_EQ(Balloon(), "操作成功");
    EXPECT_EQ(CostRows(), 1);
}

TEST_F(CheckoutConfirmTest, QuotesAreStoredAsTyped) {
    // The item name, the member name and the note carry single quotes, double quotes and a
    // trailing backslash, and each must come back from the table exactly as typed.
    AddItem("O'Neil\\", "68");
    LogInWithMember("500", "D'Arcy");
    OpenPanel();
    DoubleClickItem("O'Neil\\[68]");
    notes().SetText("it's \"fine\"");
    Confirm();
    const auto rows = CostRowsStored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "it's \"fine\"");
    EXPECT_EQ(rows[0][5], "O'Neil\\");
    EXPECT_EQ(rows[0][8], "D'Arcy");
}

// With no member row selected nothing refills the panel: the checkout still
// starts over so the same lines are not stored twice, and the balance box
// shows what is left.
TEST_F(CheckoutConfirmTest, WithoutSelectedRowTheStoredLinesAreGone) {
    AddItem("A", "68");
    LogInWithMember("500");
    OpenPanel();
    // Deselecting once the panel is open leaves it visible while the refill finds no member.
    list().SetSelectedRow(-1);  // the refill stops before the member
    ASSERT_TRUE(w().外形框_快速消费->Visible());
    DoubleClickItem("A[68]");
    Confirm();
    EXPECT_EQ(Balloon(), "操作成功");
    EXPECT_EQ(CostRows(), 1);
    EXPECT_EQ(lines().ItemCount(), 0);
    EXPECT_EQ(total().Text(), "");
    // 500 - 68 = 432.
    EXPECT_EQ(balance().Text(), "432");
    w().气球提示框1->hide();
    // The total is now empty, so this is the silent empty case and no second row is stored.
    Confirm();
    EXPECT_EQ(CostRows(), 1);
    EXPECT_FALSE(w().气球提示框1->Shown());
}

}  // namespace
}  // namespace kob::test
