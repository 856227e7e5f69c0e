// What reaches the server for each action of the login, the settings page
// and the members page, read back from its general log: the statements the
// shop's other tools and reports are written against, byte for byte. The
// extra statements the program sends around them (lock marks, settling
// checks) are allowed; the statement itself must be among those sent.
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "members/members.h"
#include "operators_support.h"
#include "platform/core/datetime.h"
#include "platform/core/text.h"

namespace kob::test {
namespace {

// The recharge row as every report reads it back, up to its values.
constexpr const char* kRechargeInsert =
    "INSERT INTO `paylist`(`pay_time`,`pay_money`,`pay_give`,`pay_total`,`pay_method`,"
    "`pay_notes`,`pay_del`,`user_id`,`user_name`,`boss_id`,`boss_name`) VALUES ('";

// A statement as the general log holds it. The program sends GBK; the log
// keeps the bytes in a utf8mb3 column, where each byte that does not start a
// well-formed sequence of up to three bytes is written as "\xHH".
std::string AsLogged(const std::string& utf8) {
    const std::optional<std::string> gbk = Utf8ToGbk(utf8);
    if (!gbk) {
        ADD_FAILURE() << "no GBK for " << utf8;
        return {};
    }
    const std::string& b = *gbk;
    auto byte = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
    auto follows = [&](size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
    std::string out;
    for (size_t i = 0; i < b.size();) {
        const unsigned c = byte(i);
        size_t length = 0;
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xDF && follows(i + 1)) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF && follows(i + 1) && follows(i + 2) &&
                   (c > 0xE0 || byte(i + 1) >= 0xA0)) {
            length = 3;
        }
        if (length == 0) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else {
            out += b.substr(i, length);
            i += length;
        }
    }
    return out;
}

class StatementsTest : public OperatorsTest {};

struct StatementCase {
    const char* what;
    std::function<void(ProgramRun&)> act;
    std::vector<std::string> sent;  // each exactly as the server must receive it
};

void WaitForTotals(ProgramRun& run) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !run.program->members->TotalsWorkerRunning() &&
                   run.program->MemberListRefreshing == 0;
        },
        20000));
}

void SelectCard(ProgramRun& run, const std::string& card) {
    ReportList& list = *run.w().超级列表框_会员管理_会员列表;
    for (int r = 0; r < list.RowCount(); ++r) {
        if (list.Cell(r, 0) == card) {
            list.SetSelectedRow(r);
            return;
        }
    }
    ADD_FAILURE() << "card " << card << " is not listed";
}

TEST_F(StatementsTest, EachActionSendsItsStatementByteForByte) {
    const std::string boss_id = AddBoss("Rudal", "老板", "888888");
    ProgramRun run;
    // Waits move the clock on: each panel opens at this time.
    const double paid_ole = CivilToOle({2024, 5, 17, 15, 4, 5, 0});
    const std::string paid_at = "2024-05-17 15:04:05";

    const StatementCase cases[] = {
        {"login-name list at the start",
         [](ProgramRun& r) { r.Start(); },
         {"SELECT * FROM `kobrelan`.`bosslist`"}},
        {"login, then the member list",
         [](ProgramRun& r) {
             r.LogIn("Rudal", "888888");
             ASSERT_EQ(r.program->LoggedIn, 1);
             WaitForTotals(r);
         },
         {"SELECT * FROM bosslist WHERE boss_tel = 'Rudal'",
          "SELECT * FROM `kobrelan`.`userlist` WHERE `user_del` <> 1"}},
        {"new member with a first recharge",
         [paid_ole](ProgramRun& r) {
             MainWindow& w = r.w();
             r.clock.SetNow(paid_ole);
             Click(w.按钮_新增会员);
             ASSERT_TRUE(w.外形框_新增会员->Visible());
             w.编辑框_新增会员_卡号->SetText("5");
             w.编辑框_新增会员_姓名->SetText("王五");
             w.编辑框_新增会员_手机号->SetText("13900000005");
             w.编辑框_新增会员_充值金额->SetText("200");
             w.编辑框_新增会员_充值赠送->SetText("20");
             w.组合框_充值管理_充值方式->SetText("现金");
             r.dialogs.NextMessage(Answer::Cancel);  // no other member: the list reloads
             PressLeft(w.按钮_会员管理_新增会员_确定);
             WaitForTotals(r);
         },
         {"SELECT * FROM userlist WHERE user_id = 5",
          kRechargeInsert + paid_at + "','200','20','220','现金','','0','5','王五','" + boss_id +
              "','老板')",
          "SELECT * FROM `kobrelan`.`userlist` WHERE `user_del` <> 1"}},
        {"recharge of the member",
         [paid_ole](ProgramRun& r) {
             MainWindow& w = r.w();
             SelectCard(r, "5");
             r.clock.SetNow(paid_ole);
             Click(w.按钮_充值);
             ASSERT_TRUE(w.外形框_新增会员->Visible());
             w.编辑框_新增会员_充值金额->SetText("100");
             w.编辑框_新增会员_充值赠送->SetText("10");
             w.组合框_充值管理_充值方式->SetText("微信");
             PressLeft(w.按钮_会员管理_新增会员_确定);
             EXPECT_EQ(w.气球提示框1->Text(), "充值成功");
         },
         {kRechargeInsert + paid_at + "','100','10','110','微信','','0','5','王五','" + boss_id +
          "','老板')"}},
        {"newest first, then the member list again",
         [](ProgramRun& r) {
             MainWindow& w = r.w();
             Click(w.按钮_系统设置);
             Click(w.选择框_新纪录在最前);
             ASSERT_TRUE(w.选择框_新纪录在最前->Ticked());
             Click(w.按钮_会员管理);
             Click(w.按钮_会员管理_搜索);
             WaitForTotals(r);
         },
         {"SELECT * FROM `kobrelan`.`userlist` WHERE `user_del` <> 1 ORDER BY `user_id` DESC"}},
        // The new row is inserted only while no account holds the login
        // name: the row's values as written, wrapped in that condition.
        {"adding an operator",
         [](ProgramRun& r) {
             MainWindow& w = r.w();
             Click(w.按钮_系统设置);
             r.dialogs.NextInput("888888");
             Click(w.按钮_系统设置_新增管理员);
             ASSERT_TRUE(w.外形框_系统设置_新增管理员->Visible());
             w.编辑框_新增管理员_姓名->SetText("小王");
             w.编辑框_新增管理员_手机号->SetText("13900000002");
             w.编辑框_新增管理员_密码->SetText("k1");
             w.编辑框_新增管理员_密码确认->SetText("k1");
             Click(w.按钮_系统设置_新增管理员_确认);
             EXPECT_EQ(w.气球提示框1->Text(), "操作成功，你可以使用新账户登录系统");
         },
         {"INSERT INTO `kobrelan`.`bosslist`(`boss_tel`, `boss_name`, `boss_key`) SELECT "
          "'13900000002', '小王', 'k1' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
          "`kobrelan`.`bosslist` WHERE `boss_tel` = '13900000002')"}},
        {"password change",
         [](ProgramRun& r) {
             MainWindow& w = r.w();
             Click(w.按钮_系统设置);
             r.dialogs.NextInput("888888");
             Click(w.按钮_系统设置_修改密码);
             ASSERT_TRUE(w.外形框_修改密码->Visible());
             w.编辑框_输入新密码->SetText("newkey");
             w.编辑框_新密码确认->SetText("newkey");
             r.dialogs.NextMessage(Answer::Ok);
             Click(w.按钮_修改密码确认);
             EXPECT_EQ(r.exit_code, 0);
         },
         {"UPDATE `kobrelan`.`bosslist` SET `boss_key` = 'newkey' WHERE `boss_tel` = 'Rudal'"}},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ServerLog::Entry> entries;
        {
            ServerLog log;
            ASSERT_TRUE(log.On());
            c.act(run);
            if (HasFatalFailure()) {
                return;
            }
            entries = log.Stop();
        }
        for (const std::string& statement : c.sent) {
            const std::string logged = AsLogged(statement);
            bool found = false;
            for (const auto& entry : entries) {
                found = found || (entry.command == "Query" && entry.logged == logged);
            }
            EXPECT_TRUE(found) << "never sent:\n  " << statement << "\nsent:\n" << Listing(entries);
        }
    }
}

}  // namespace
}  // namespace kob::test
