// The new-member/recharge panel, the selected member and the current-member
// box against the real server.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/config.h"
#include "members_fixture.h"
#include "platform/core/datetime.h"

namespace kob::test {
namespace {

// Fixture for every test below: members 1 and 2, one recharge of 100 for member 1 as pay_id 1, and
// a logged-in operator with totals loaded. So a paylist count of "1" means nothing new was stored,
// and the next free card is 3.
class MembersPanelTest : public MembersTest {
  protected:
    // The base SetUp empties the tables and starts the window first. The members and the recharge
    // go in before LogIn, so the totals worker sees them.
    void SetUp() override {
        MembersTest::SetUp();
        AddMember(1, "张三", "13800000001");
        AddMember(2, "李四", "13900000002");
        AddRecharge(1, "100", "0", "100");
        LogIn();
    }
    Frame& panel() { return *w().外形框_新增会员; }
    Frame& checkout() { return *w().外形框_快速消费; }
    void Confirm() { PressLeft(w().按钮_会员管理_新增会员_确定); }
    // Recharge mode is read from the name box being disabled. The recharge opener disables the
    // card, name and phone boxes, as the first test checks.
    bool RechargeMode() { return w().编辑框_新增会员_姓名->Disabled(); }
    static std::string PaylistCount() { return Scalar("SELECT COUNT(*) FROM `paylist`"); }
};

// Opening the recharge panel for a selected member hides the checkout panel. It places the panel
// under the button, fills the member's fixed fields, clears the amounts, restores the saved method
// and the clock time, refreshes the totals and focuses the amount box.
TEST_F(MembersPanelTest, RechargePanelOpensForTheSelectedMember) {
    WriteConfigKey(data::kSectionRecharge, data::kKeyDefaultPaymentMethod, "现金");
    // A leftover amount, so the empty amount box checked later shows that the opener clears it.
    w().编辑框_新增会员_充值金额->SetText("5");
    checkout().Show();
    AddRecharge(1, "20", "0", "20");  // the refresh before the fill shows it
    Select("1");
    // A fixed clock, so the date box can be compared exactly with Now().
    harness().clock.SetNow(CivilToOle({2024, 5, 17, 15, 4, 5, 0}));
    Click(w().按钮_充值);
    EXPECT_FALSE(checkout().Visible());
    ASSERT_TRUE(panel().Visible());
    EXPECT_EQ(panel().Left(), w().按钮_充值->Left());
    // The panel sits 5 pixels below the button: a button at top 100 with height 30 puts the
    // panel's top at 135.
    EXPECT_EQ(panel().Top(), w().按钮_充值->Top() + w().按钮_充值->Height() + 5);
    EXPECT_EQ(w().编辑框_新增会员_卡号->Text(), "1");
    EXPECT_EQ(w().编辑框_新增会员_姓名->Text(), "张三");
    EXPECT_EQ(w().编辑框_新增会员_手机号->Text(), "13800000001");
    for (QWidget* box : std::initializer_list<QWidget*>{
             w().编辑框_新增会员_卡号, w().编辑框_新增会员_姓名, w().编辑框_新增会员_手机号,
             w().按钮_会员管理_新增会员_获取卡号}) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_EQ(w().编辑框_新增会员_充值金额->Text(), "");
    EXPECT_EQ(w().编辑框_新增会员_充值赠送->Text(), "");
    EXPECT_EQ(w().组合框_充值管理_充值方式->Text(), "现金");
    EXPECT_DOUBLE_EQ(w().日期框_充值管理_自定义时间->Value(), harness().clock.Now());
    // Row 0 is member 1: SetUp's 100 plus the 20 added just before the click gives "120".
    EXPECT_EQ(list().Cell(0, kMemberPayTotal), "120");
    EXPECT_EQ(QApplication::focusWidget(), w().编辑框_新增会员_充值金额);
}

// With no row selected, the recharge opener still hides the checkout panel but opens nothing.
TEST_F(MembersPanelTest, RechargePanelWithoutSelectionShowsNothing) {
    checkout().Show();
    members().OpenRechargePanel();
    EXPECT_FALSE(checkout().Visible());
    EXPECT_FALSE(panel().Visible());
}

// The new-member opener leaves recharge mode and unticks refresh-on-close. It clears the identity
// boxes, offers card 3 (largest 2 plus one), takes the method from wyf.ini and puts focus on the
// name. The amount box keeps its text.
TEST_F(MembersPanelTest, NewMemberPanelStartsEmptyWithTheNextCardNumber) {
    WriteConfigKey(data::kSectionRecharge, data::kKeyDefaultPaymentMethod, "支付宝");
    Select("1");
    members().OpenRechargePanel();  // leaves recharge mode and texts behind
    w().编辑框_新增会员_充值金额->SetText("30");
    // Ticked beforehand, so the later check shows the opener clears it.
    w().选择框_关闭时刷新用户列表->SetTicked(true);
    checkout().Show();
    Click(w().按钮_新增会员);
    EXPECT_FALSE(w().选择框_关闭时刷新用户列表->Ticked());
    EXPECT_FALSE(checkout().Visible());
    ASSERT_TRUE(panel().Visible());
    EXPECT_FALSE(RechargeMode());
    EXPECT_TRUE(w().编辑框_新增会员_卡号->isEnabled());
    EXPECT_TRUE(w().编辑框_新增会员_手机号->isEnabled());
    EXPECT_TRUE(w().按钮_会员管理_新增会员_获取卡号->isEnabled());
    EXPECT_EQ(panel().Left(), w().按钮_新增会员->Left());
    EXPECT_EQ(panel().Top(), w().按钮_新增会员->Top() + w().按钮_新增会员->Height() + 5);
    EXPECT_EQ(w().编辑框_新增会员_卡号->Text(), "3");
    EXPECT_EQ(w().编辑框_新增会员_姓名->Text(), "");
    EXPECT_EQ(w().编辑框_新增会员_手机号->Text(), "");
    EXPECT_EQ(w().标签_充值信息提示->Caption(), "");
    EXPECT_EQ(w().组合框_充值管理_充值方式->Text(), "支付宝");
    EXPECT_EQ(w().编辑框_新增会员_充值金额->Text(), "30") << "the amount keeps its text";
    EXPECT_EQ(QApplication::focusWidget(), w().编辑框_新增会员_姓名);
}

TEST_F(MembersPanelTest, NextCardNumberIsOneAboveTheLargest) {
    Exec("INSERT INTO `userlist`(`user_id`,`user_del`) VALUES (41,1)");  // deleted ones count
    Click(w().按钮_会员管理_新增会员_获取卡号);
    // 41 + 1 = 42, even though member 41 is marked deleted.
    EXPECT_EQ(w().编辑框_新增会员_卡号->Text(), "42");
    Exec("TRUNCATE TABLE `userlist`");
    // With no members at all, the card box is left empty rather than given a number.
    members().FillNextCardNumber();
    EXPECT_EQ(w().编辑框_新增会员_卡号->Text(), "");
}

// Picking an item in the method box writes it to wyf.ini at once. 支付宝 follows SetUp's 现金 in the
// list.
TEST_F(MembersPanelTest, ChosenPaymentMethodIsSaved) {
    auto& combo = *w().组合框_充值管理_充值方式;
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);  // the operator picks the next item
    EXPECT_EQ(combo.Text(), "支付宝");
    EXPECT_EQ(data::ReadConfig(data::kSectionRecharge, data::kKeyDefaultPaymentMethod), "支付宝");
}

// A shop's saved wyf.ini, GBK with CR LF, as its desks have written it for
// years: both openers show its method, and a choice goes back under the
// same section and key, the shop's other lines kept.
TEST_F(MembersPanelTest, ShopsSavedPaymentMethodIsReadAndWrittenUnderItsKey) {
    // The test writes these exact bytes and, at the end, compares the whole file byte for byte.
    // The writer must keep the encoding, the CR LF line ends and the other section unchanged.
    const std::string login =
        "[\xC5\xE4\xD6\xC3]\r\n"  // [配置]
        "\xD7\xEE\xBD\xFC\xB5\xC7\xC2\xBC\xB5\xC4\xD3\xC3\xBB\xA7"
        "\xC3\xFB=Rudal\r\n";  // 最近登录的用户名=Rudal
    const std::string recharge =
        "[\xB3\xE4\xD6\xB5]\r\n"                              // [充值]
        "\xC4\xAC\xC8\xCF\xB3\xE4\xD6\xB5\xB7\xBD\xCA\xBD=";  // 默认充值方式=
    const std::string path = data::ConfigFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        // Binary mode, so the CR LF pairs reach the file untranslated.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << login << recharge << "\xCE\xA2\xD0\xC5\r\n";  // 微信
    }
    Select("1");
    Click(w().按钮_充值);
    auto& combo = *w().组合框_充值管理_充值方式;
    EXPECT_EQ(combo.Text(), "微信");
    // The box is emptied so the new-member opener has to read the file again to show the method.
    combo.SetText("");
    Click(w().按钮_新增会员);
    EXPECT_EQ(combo.Text(), "微信");

    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);  // the operator picks the next item
    ASSERT_EQ(combo.Text(), "支付宝");
    // Reads the whole file as raw bytes, so the comparison sees every byte the save wrote.
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, login + recharge + "\xD6\xA7\xB8\xB6\xB1\xA6\r\n");  // 支付宝
}

// With no wyf.ini the method box opens empty: a recharge without a method
// is refused, nothing stored, until the operator picks one.
TEST_F(MembersPanelTest, RechargeWithoutAPaymentMethodIsRefused) {
    // user_rows_after is the userlist count after the accepted confirm. A plain recharge adds no
    // member (2); the first recharge of a new member adds card 3 (3).
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* user_rows_after;
    };
    const Case cases[] = {
        {"recharge",
         [&] {
             Select("1");
             members().OpenRechargePanel();
         },
         "2"},
        {"new member's first recharge",
         [&] {
             members().OpenNewMemberPanel();
             w().编辑框_新增会员_姓名->SetText("王五");
             harness().dialogs.NextMessage(Answer::Cancel);  // no other member after this one
         },
         "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed on each pass: the first case's pick saves a method, which would otherwise
        // prefill the box in the second case.
        RemoveConfigFile();
        c.open();
        auto& combo = *w().组合框_充值管理_充值方式;
        ASSERT_EQ(combo.Text(), "");
        // Read before confirming, because the expected paylist row needs the card the panel
        // offered.
        const std::string card = w().编辑框_新增会员_卡号->Text();
        w().编辑框_新增会员_充值金额->SetText("100");
        Confirm();
        EXPECT_EQ(Balloon(), "请选择充值方式");
        // The refusal stores nothing, even in new-member mode: paylist keeps SetUp's single row
        // and userlist its two members.
        EXPECT_EQ(PaylistCount(), "1");
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM `userlist`"), "2");
        EXPECT_TRUE(panel().Visible());

        combo.setFocus();
        QTest::keyClick(&combo, Qt::Key_Down);  // the operator picks a method
        ASSERT_FALSE(combo.Text().empty());
        Confirm();
        // pay_id > 1 skips SetUp's recharge, leaving only the row this confirm stored.
        EXPECT_EQ(Rows("SELECT `user_id`,`pay_money`,`pay_method` FROM `paylist` WHERE "
                       "`pay_id` > 1"),
                  (std::vector<std::vector<std::string>>{{card, "100", combo.Text()}}));
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM `userlist`"), c.user_rows_after);
        // Back to SetUp's rows, and the panel closed, so the next case starts from the same state.
        Exec("DELETE FROM `paylist` WHERE `pay_id` > 1");
        Exec("DELETE FROM `userlist` WHERE `user_id` > 2");
        Click(w().按钮_会员管理_新增会员_取消);
    }
}

// The line shows amount plus bonus only, not the member's existing 100. It updates on SetText as
// well as on typing: clearing the amount leaves 0 + 25 = 25.
TEST_F(MembersPanelTest, AvailableBalanceLineFollowsAmountAndBonus) {
    Select("1");
    members().OpenRechargePanel();
    Type(w().编辑框_新增会员_充值金额, "100");
    EXPECT_EQ(w().标签_充值信息提示->Caption(), "充值后可用余额:100元");
    Type(w().编辑框_新增会员_充值赠送, "25");
    EXPECT_EQ(w().标签_充值信息提示->Caption(), "充值后可用余额:125元");
    w().编辑框_新增会员_充值金额->SetText("");
    EXPECT_EQ(w().标签_充值信息提示->Caption(), "充值后可用余额:25元");
}

TEST_F(MembersPanelTest, RechargeInsertsOneRowWithThePanelsValues) {
    struct Case {
        const char* amount;
        const char* bonus;
        const char* total;
    };
    // Amount and bonus are stored as entered; the total counts whole units. 1.5 counts as 1 and
    // 0.5 as 0, giving "1". An empty bonus is stored as "".
    const Case cases[] = {{"200", "20", "220"}, {"200", "", "200"}, {"1.5", "0.5", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        Select("1");
        members().OpenRechargePanel();
        // 15:04:05 must come out on the 24-hour clock.
        w().日期框_充值管理_自定义时间->SetValue(CivilToOle({2024, 5, 17, 15, 4, 5, 0}));
        w().组合框_充值管理_充值方式->SetText("支付宝");
        w().编辑框_新增会员_充值金额->SetText(c.amount);
        w().编辑框_新增会员_充值赠送->SetText(c.bonus);
        Confirm();
        // Every column of the new row: notes empty, not deleted, the selected member's card and
        // name, and the operator set by the fixture's login.
        const auto rows = Rows(
            "SELECT `pay_time`,`pay_money`,`pay_give`,`pay_total`,`pay_method`,`pay_notes`,"
            "`pay_del`,`user_id`,`user_name`,`boss_id`,`boss_name` FROM `paylist` WHERE "
            "`pay_id` > 1");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0],
                  (std::vector<std::string>{"2024-05-17 15:04:05", c.amount, c.bonus, c.total,
                                            "支付宝", "", "0", "1", "张三", kBossId, kBossName}));
        EXPECT_EQ(Balloon(), "充值成功");
        EXPECT_FALSE(panel().Visible());
        // The row is recomputed and copied into the spare list.
        const int row = RowOf(list(), "1");
        EXPECT_EQ(list().Cell(row, kMemberPayCount), "2");
        // Member 1's balance is SetUp's 100 plus this total, e.g. 100 + 220 = 320. The pay count
        // of 2 includes SetUp's row.
        EXPECT_EQ(list().Cell(row, kMemberBalance), std::to_string(100 + ToInt32(c.total)));
        // The spare list holds a copy of the recomputed row.
        EXPECT_EQ(RowCells(spare(), RowOf(spare(), "1")), RowCells(list(), row));
        // Removes this case's row so each case sees a pay count of 2.
        Exec("DELETE FROM `paylist` WHERE `pay_id` > 1");
    }
}

// An amount that counts as 0 stores no recharge; in recharge mode the
// operator is told so rather than left with a button that does nothing.
TEST_F(MembersPanelTest, ZeroAmountInRechargeModeIsTold) {
    Select("1");
    members().OpenRechargePanel();
    // Each of these counts as 0: "0.5" truncates to 0, and "" and "." read as 0. The bonus of 10
    // alone does not make a recharge.
    for (const char* amount : {"", "0", "00", "0.5", "."}) {
        SCOPED_TRACE(amount);
        // Hidden first, so Shown() proves this confirm raised the balloon again.
        w().气球提示框1->hide();
        w().编辑框_新增会员_充值金额->SetText(amount);
        w().编辑框_新增会员_充值赠送->SetText("10");
        Confirm();
        EXPECT_EQ(PaylistCount(), "1");
        EXPECT_TRUE(panel().Visible());
        EXPECT_TRUE(w().气球提示框1->Shown());
        EXPECT_EQ(Balloon(), "充值金额不能为0");
        EXPECT_EQ(w().气球提示框1->ShownAt(), QPoint(500, 390));
    }
}

// In new-member mode the same amounts add the member without a recharge.
TEST_F(MembersPanelTest, ZeroAmountInNewMemberModeAddsTheMemberOnly) {
    members().OpenNewMemberPanel();
    // Cards 3 and 4 are set explicitly, one per amount, so each pass adds a fresh member.
    int card = 3;
    for (const char* amount : {"0", "0.5"}) {
        SCOPED_TRACE(amount);
        w().编辑框_新增会员_卡号->SetText(IntText(card));
        w().编辑框_新增会员_姓名->SetText("王五");
        w().编辑框_新增会员_充值金额->SetText(amount);
        w().编辑框_新增会员_充值赠送->SetText("10");
        // Answering Ok keeps the panel open for the next pass.
        harness().dialogs.NextMessage(Answer::Ok);  // add another
        Confirm();
        EXPECT_EQ(Balloon(), "新增会员成功");
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM `userlist` WHERE `user_id` = " + IntText(card)),
                  "1");
        // Neither amount stored a recharge, despite the bonus of 10.
        EXPECT_EQ(PaylistCount(), "1");
        ++card;
    }
}

TEST_F(MembersPanelTest, FailedRechargeSaysSoAndKeepsThePanel) {
    Select("1");
    members().OpenRechargePanel();
    w().编辑框_新增会员_充值金额->SetText("10");
    w().组合框_充值管理_充值方式->SetText("😀");  // GBK cannot hold it: the insert fails
    Confirm();
    EXPECT_EQ(Balloon(), "充值失败，请稍后重试");
    EXPECT_EQ(PaylistCount(), "1");
    EXPECT_TRUE(panel().Visible());
}

// Adding members leaves the list untouched while the panel stays open. The add ticks
// refresh-on-close, so closing the panel reloads the list with the new cards.
TEST_F(MembersPanelTest, CreatingMembersChangesNoRowOfTheList) {
    const auto before_list = Cards(list());
    const auto row0 = RowCells(list(), 0);
    members().OpenNewMemberPanel();
    ASSERT_EQ(w().编辑框_新增会员_卡号->Text(), "3");
    w().编辑框_新增会员_姓名->SetText("王五");
    w().编辑框_新增会员_手机号->SetText("13700000003");
    harness().dialogs.NextMessage(Answer::Ok);  // add another
    Confirm();
    // The full userlist row: id, not deleted, name, phone, and the remaining four columns empty.
    EXPECT_EQ(
        Rows("SELECT * FROM `userlist` WHERE `user_id` = 3"),
        (std::vector<std::vector<std::string>>{{"3", "0", "王五", "13700000003", "", "", "", ""}}));
    EXPECT_EQ(Balloon(), "新增会员成功");
    const AskedDialog* asked = LastAsked();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->text, "会员添加成功，是否继续新增会员？");
    EXPECT_EQ(asked->title, "温馨提示");
    EXPECT_EQ(asked->buttons, MessageButtons::OkCancel);
    EXPECT_EQ(Cards(list()), before_list);
    EXPECT_EQ(RowCells(list(), 0), row0);
    // Ready for the next one.
    EXPECT_TRUE(panel().Visible());
    EXPECT_EQ(w().编辑框_新增会员_卡号->Text(), "4");
    EXPECT_EQ(w().编辑框_新增会员_姓名->Text(), "");
    EXPECT_EQ(w().编辑框_新增会员_手机号->Text(), "");
    // Ticked by the add; this is what makes the later cancel reload the list.
    EXPECT_TRUE(w().选择框_关闭时刷新用户列表->Ticked());

    w().编辑框_新增会员_姓名->SetText("赵六");
    w().编辑框_新增会员_充值金额->SetText("300");
    w().编辑框_新增会员_充值赠送->SetText("30");
    harness().dialogs.NextMessage(Answer::Ok);
    Confirm();
    EXPECT_EQ(Balloon(), "新增会员成功，充值成功");
    EXPECT_EQ(Rows("SELECT `pay_money`,`pay_give`,`pay_total`,`user_id`,`user_name` FROM "
                   "`paylist` WHERE `user_id` = 4"),
              (std::vector<std::vector<std::string>>{{"300", "30", "330", "4", "赵六"}}));
    EXPECT_EQ(Cards(list()), before_list);

    // Closing the panel now lists the new members.
    PressLeft(w().按钮_会员管理_新增会员_取消);
    EXPECT_FALSE(panel().Visible());
    WaitForTotals();
    EXPECT_EQ(Cards(list()), (std::vector<std::string>{"1", "2", "3", "4"}));
    // Row 3 is card 4: its recharge of 300 plus the 30 bonus gives 330.
    EXPECT_EQ(list().Cell(3, kMemberBalance), "330");
}

// Cancel in the continue prompt closes the panel and reloads the list, now with card 3.
TEST_F(MembersPanelTest, CancelAfterANewMemberClosesAndReloads) {
    members().OpenNewMemberPanel();
    w().编辑框_新增会员_姓名->SetText("王五");
    harness().dialogs.NextMessage(Answer::Cancel);
    Confirm();
    EXPECT_FALSE(panel().Visible());
    WaitForTotals();
    EXPECT_EQ(Cards(list()), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MembersPanelTest, NewMemberChecks) {
    struct Case {
        const char* card;
        const char* name;
        const char* balloon;
    };
    // The card must be a positive whole number that fits. "0", "-3", text, and 99999999999 (above
    // the 32-bit maximum 2147483647) all get the digits-only message. Card 1 already exists.
    const Case cases[] = {
        {"", "王五", "会员卡号不能为空"},
        {"abc", "王五", "会员卡号只能是数字"},
        {"12a", "王五", "会员卡号只能是数字"},
        {"3 OR 1=1", "王五", "会员卡号只能是数字"},
        {"-3", "王五", "会员卡号只能是数字"},
        {"0", "王五", "会员卡号只能是数字"},
        {"99999999999", "王五", "会员卡号只能是数字"},
        {"3", "", "会员姓名不能为空"},
        {"1", "王五", "该会员卡号已经存在，请更换卡号"},
    };
    members().OpenNewMemberPanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.card) + "/" + c.name);
        // Cleared each pass, so the empty check covers only this confirm: a refused entry asks no
        // dialog.
        harness().dialogs.ClearAsked();
        w().编辑框_新增会员_卡号->SetText(c.card);
        w().编辑框_新增会员_姓名->SetText(c.name);
        w().编辑框_新增会员_充值金额->SetText("100");
        Confirm();
        EXPECT_EQ(Balloon(), c.balloon);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM `userlist`"), "2");
        EXPECT_EQ(PaylistCount(), "1");
        EXPECT_TRUE(harness().dialogs.Asked().empty());
        EXPECT_TRUE(panel().Visible());
    }
}

TEST_F(MembersPanelTest, FailedMemberInsertSaysSoAndStoresNothing) {
    members().OpenNewMemberPanel();
    // The member insert fails, so no recharge is tried either: paylist keeps one row, and the
    // typed name stays in its box.
    w().编辑框_新增会员_姓名->SetText("王😀");  // GBK cannot hold it
    w().编辑框_新增会员_充值金额->SetText("100");
    Confirm();
    EXPECT_EQ(w().气球提示框1->Text(), "新增会员失败，请稍后重试");
    EXPECT_TRUE(harness().dialogs.Asked().empty());
    EXPECT_TRUE(panel().Visible());
    EXPECT_EQ(w().编辑框_新增会员_姓名->Text(), "王😀");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM `userlist`"), "2");
    EXPECT_EQ(PaylistCount(), "1");
}

// Quotes, a backslash and SQL text reach the columns exactly as typed.
TEST_F(MembersPanelTest, QuotesInTypedTextsAreStoredAsTyped) {
    members().OpenNewMemberPanel();
    w().编辑框_新增会员_姓名->SetText("O'Brien\\");
    w().编辑框_新增会员_手机号->SetText("1'); DROP TABLE `userlist`; --");
    harness().dialogs.NextMessage(Answer::Cancel);
    Confirm();
    EXPECT_EQ(Scalar("SELECT `user_name` FROM `userlist` WHERE `user_id` = 3"), "O'Brien\\");
    EXPECT_EQ(Scalar("SELECT `user_tel` FROM `userlist` WHERE `user_id` = 3"),
              "1'); DROP TABLE `userlist`; --");
}

// A row change while the panel is open switches it to recharge mode and overwrites the unsaved
// name with the selected member's.
TEST_F(MembersPanelTest, RowChangeRefillsTheOpenPanelInRechargeMode) {
    members().OpenNewMemberPanel();
    w().编辑框_新增会员_姓名->SetText("未保存");
    Select("2");
    ASSERT_TRUE(panel().Visible());
    EXPECT_TRUE(RechargeMode());
    EXPECT_EQ(w().编辑框_新增会员_卡号->Text(), "2");
    EXPECT_EQ(w().编辑框_新增会员_姓名->Text(), "李四");
    Select("1");
    EXPECT_EQ(w().编辑框_新增会员_姓名->Text(), "张三");
    // Refilling the panel leaves member 1's balance at 100.
    EXPECT_EQ(list().Cell(RowOf(list(), "1"), kMemberBalance), "100");
    // Closed: a row change opens nothing.
    PressLeft(w().按钮_会员管理_新增会员_取消);
    // Once the panel is closed, a row change does not reopen it.
    Select("2");
    EXPECT_FALSE(panel().Visible());
}

// The hook is replaced by a counter that shows the checkout panel and refreshes the totals. It
// runs on a row change only while the checkout panel is visible.
TEST_F(MembersPanelTest, CheckoutHookRunsOnlyWhileTheCheckoutPanelIsOpen) {
    int fills = 0;
    // Stands in for the checkout subsystem's fill.
    members().open_checkout_panel = [&] {
        ++fills;
        panel().Hide();
        checkout().Show();
        // The count at the next refresh staying at exactly 2 shows that this call with true does
        // not run the hook again.
        members().RefreshSelectedMemberTotals(true);
    };
    Select("1");
    EXPECT_EQ(fills, 0);
    checkout().Show();
    Select("2");
    EXPECT_EQ(fills, 1);
    EXPECT_FALSE(panel().Visible()) << "the recharge panel stays closed";
    // A refresh asked by something else writes the balance and refills once.
    AddRecharge(2, "80", "0", "80");
    members().RefreshSelectedMemberTotals();
    EXPECT_EQ(fills, 2);
    // 80 is card 2's recharge, added just before the refresh.
    EXPECT_EQ(w().编辑框_快速消费_现有余额->Text(), "80");
    // The recharge panel's opener hides the checkout panel and refills nothing.
    members().OpenRechargePanel();
    EXPECT_FALSE(checkout().Visible());
    EXPECT_TRUE(panel().Visible());
    EXPECT_EQ(fills, 2);
}

// The box updates only on a tick and overwrites typed text each time. An empty balance cell shows
// 0, and with no selection the box is hidden but keeps its texts.
TEST_F(MembersPanelTest, CurrentMemberBoxFollowsTheSelectionEachTick) {
    auto& box = *w().外形框_当前用户;
    // Calls the tick handler directly, so the test does not depend on the running timer.
    auto tick = [&] { w().时钟1->on_tick(); };
    tick();
    EXPECT_FALSE(box.Visible());
    Select("1");
    EXPECT_FALSE(box.Visible()) << "only the tick shows it";
    tick();
    ASSERT_TRUE(box.Visible());
    EXPECT_EQ(w().编辑框_全局_卡号->Text(), "1");
    EXPECT_EQ(w().编辑框_全局_姓名->Text(), "张三");
    EXPECT_EQ(w().编辑框_全局_余额->Text(), "100");
    w().编辑框_全局_姓名->SetText("typed over");
    Select("2");
    tick();
    EXPECT_EQ(w().编辑框_全局_卡号->Text(), "2");
    EXPECT_EQ(w().编辑框_全局_姓名->Text(), "李四");
    EXPECT_EQ(w().编辑框_全局_余额->Text(), "0");
    list().SetCell(RowOf(list(), "2"), kMemberBalance, "");
    tick();
    EXPECT_EQ(w().编辑框_全局_余额->Text(), "0") << "an empty balance shows 0";
    list().SetSelectedRow(-1);
    tick();
    EXPECT_FALSE(box.Visible());
    EXPECT_EQ(w().编辑框_全局_卡号->Text(), "2") << "hidden, the texts stay";
}

// The largest amounts the nine-digit boxes let in: the current-member box and
// the available-balance line show their whole texts, the boxes keep their
// places and sizes.
TEST_F(MembersPanelTest, NumbersShowWholeAtTheLargestValues) {
    // 2147483647 is the 32-bit maximum. Two recharges of 999999999 give 1999999998, and the two
    // costs on card 2147483646 give -1999999998; both still fit in 32 bits.
    AddMember(2147483647, "王五");
    AddRecharge(2147483647, "999999999", "0", "999999999");
    AddRecharge(2147483647, "999999999", "0", "999999999");
    AddMember(2147483646, "赵六");
    AddCost(2147483646, "999999999");
    AddCost(2147483646, "999999999");
    // The members were added after login, so the list and totals are reloaded to include them.
    members().LoadMemberList();
    members().RefreshAllMemberTotals();
    WaitForTotals();
    const std::vector<QWidget*> shown = {w().编辑框_全局_卡号, w().编辑框_全局_余额,
                                         w().编辑框_新增会员_充值金额, w().编辑框_新增会员_充值赠送,
                                         w().标签_充值信息提示};
    // Places are recorded before any large text is shown, so all_whole can prove the controls
    // neither moved nor resized.
    std::vector<QRect> places;
    for (QWidget* control : shown) {
        places.push_back(control->geometry());
    }
    auto all_whole = [&] {
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i]->objectName().toStdString());
            EXPECT_LE(TextOverflow(shown[i]), 0);
            EXPECT_EQ(shown[i]->geometry(), places[i]);
        }
    };
    struct Case {
        const char* card;
        const char* balance;
        const char* amount;
        const char* bonus;
        const char* line;
    };
    // The line is amount plus bonus, 999999999 × 2 = 1999999998, for both members whatever their
    // own balance.
    const std::vector<Case> cases = {
        {"2147483647", "1999999998", "999999999", "999999999", "充值后可用余额:1999999998元"},
        {"2147483646", "-1999999998", "999999999", "999999999", "充值后可用余额:1999999998元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        Select(c.card);
        w().时钟1->on_tick();
        EXPECT_EQ(w().编辑框_全局_卡号->Text(), c.card);
        EXPECT_EQ(w().编辑框_全局_余额->Text(), c.balance);
        members().OpenRechargePanel();
        Type(w().编辑框_新增会员_充值金额, c.amount);
        Type(w().编辑框_新增会员_充值赠送, c.bonus);
        EXPECT_EQ(w().标签_充值信息提示->Caption(), c.line);
        all_whole();
    }
    // A short text gets the layout's size back.
    Select("1");
    w().时钟1->on_tick();
    // After the wide texts, card 1's "100" brings the balance box's font back to 20 pixels.
    EXPECT_EQ(w().编辑框_全局_余额->font().pixelSize(), 20);
    all_whole();
}

TEST_F(MembersPanelTest, TimerTicksEvery200Ms) {
    EXPECT_EQ(w().时钟1->interval(), 200);
    EXPECT_TRUE(w().时钟1->isActive());
    Select("1");
    // Here the real timer, not a direct tick call, must show the box within one second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w().外形框_当前用户->Visible(); }, 1000));
}

}  // namespace
}  // namespace kob::test
