// Adding operators: the checks and their focus, the INSERT with any text,
// a login name already held, the balloons, and the new login name at the
// next start.
#include <QClipboard>

#include "data/settling.h"
#include "members/members.h"
#include "operators/operator_statements.h"
#include "operators_support.h"
#include "ui/menus.h"

namespace kob::test {
namespace {

// The four boxes of the panel: name, login name, password, confirmation.
struct Boxes {
    std::string name, login_name, password, confirmation;
    bool operator==(const Boxes&) const = default;
};

// What several cases type, by name.
struct TypedCase {
    const char* what;
    Boxes typed;
};

// The panel open for the operator logged in with login_name.
class AddOperatorPanelTest : public SettingsRunTest {
  protected:
    void StartAs(const std::string& login_name, const std::string& password) {
        StartInSettings(login_name, password);
        OpenPanel(w().按钮_系统设置_新增管理员, w().外形框_系统设置_新增管理员, password);
    }

    void Fill(const Boxes& b) {
        for (auto [box, text] : {std::pair{w().编辑框_新增管理员_姓名, &b.name},
                                 std::pair{w().编辑框_新增管理员_手机号, &b.login_name},
                                 std::pair{w().编辑框_新增管理员_密码, &b.password},
                                 std::pair{w().编辑框_新增管理员_密码确认, &b.confirmation}}) {
            box->SetText("");
            Type(box, *text);
        }
    }
    Boxes Read() {
        return {w().编辑框_新增管理员_姓名->Text(), w().编辑框_新增管理员_手机号->Text(),
                w().编辑框_新增管理员_密码->Text(), w().编辑框_新增管理员_密码确认->Text()};
    }
    void ExpectBalloon(const std::string& text) {
        EXPECT_TRUE(w().气球提示框1->Shown());
        EXPECT_EQ(w().气球提示框1->Text(), text);
        EXPECT_EQ(w().气球提示框1->ShownAt(), QPoint(600, 290));
        EXPECT_TRUE(run().dialogs.Asked().empty());
    }
    // Confirms a login name that is refused: the balloon, the texts stay with
    // the focus on the login name for another try, and nothing is stored.
    void ConfirmRefused(const std::string& balloon, const Boxes& typed,
                        const std::vector<std::vector<std::string>>& rows) {
        Click(w().按钮_系统设置_新增管理员_确认);
        ExpectBalloon(balloon);
        EXPECT_EQ(Read(), typed) << "the texts stay for a new login name";
        EXPECT_EQ(run().Focused(), w().编辑框_新增管理员_手机号);
        EXPECT_EQ(BossRows(), rows);
    }
    // Adds an operator under a login name nobody holds; returns the rows then.
    std::vector<std::vector<std::string>> AddUnderAFreeName(const Boxes& typed) {
        Fill(typed);
        Click(w().按钮_系统设置_新增管理员_确认);
        ExpectBalloon("操作成功，你可以使用新账户登录系统");
        return BossRows();
    }
};

class NewOperatorTest : public AddOperatorPanelTest {
  protected:
    void SetUp() override {
        AddOperatorPanelTest::SetUp();
        rudal_ = AddBoss("Rudal", "老板", "888888");
        StartAs("Rudal", "888888");
    }
    std::string rudal_;
};

// The privileged row not entered yet: an ordinary operator at the panel.
class ReservedNameTest : public AddOperatorPanelTest {
  protected:
    void SetUp() override {
        AddOperatorPanelTest::SetUp();
        AddBoss("13800", "店员", "111");
        StartAs("13800", "111");
    }
};

TEST_F(NewOperatorTest, RefusedBoxesPutTheFocusWhereTheOperatorMustType) {
    const auto rows = BossRows();
    const char* const kEmpty = "姓名、手机号、密码都不能为空，请重试";
    const char* const kDiffer = "两次输入密码不一样，请重试";
    struct Case {
        const char* what;
        Boxes typed;
        const char* balloon;
        EditBox* MainWindow::*focus;
    };
    const auto name = &MainWindow::编辑框_新增管理员_姓名;
    const auto login_name = &MainWindow::编辑框_新增管理员_手机号;
    const auto password = &MainWindow::编辑框_新增管理员_密码;
    const auto confirmation = &MainWindow::编辑框_新增管理员_密码确认;
    const std::vector<Case> cases = {
        {"all empty", {"", "", "", ""}, kEmpty, password},
        {"name and password empty", {"", "13800", "", "x"}, kEmpty, password},
        {"only the name empty", {"", "13800", "pw", "pw"}, kEmpty, name},
        {"name and login name empty", {"", "", "pw", "pw"}, kEmpty, login_name},
        {"only the login name empty", {"张三", "", "pw", "pw"}, kEmpty, login_name},
        {"only the password empty", {"张三", "13800", "", ""}, kEmpty, password},
        {"only the confirmation empty", {"张三", "13800", "pw", ""}, kDiffer, confirmation},
        {"confirmation differs in case", {"张三", "13800", "pw", "PW"}, kDiffer, confirmation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.typed);
        Click(w().按钮_系统设置_新增管理员_确认);
        ExpectBalloon(c.balloon);
        EXPECT_EQ(run().Focused(), w().*c.focus);
        EXPECT_EQ(Read(), c.typed);
        EXPECT_EQ(BossRows(), rows);
    }
}

TEST_F(NewOperatorTest, AnyTextIsInsertedAsANewLoginName) {
    const std::vector<TypedCase> cases = {
        {"digits", {"另一个老板", "13800138000", "888888", "888888"}},
        {"letters and blanks", {"Li Si", "li si 2", "p w", "p w"}},
        {"Chinese, quotes and backslashes", {"王'五\\", "王\"五'", "密\\'码", "密\\'码"}},
    };
    std::vector<std::vector<std::string>> expected = BossRows();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.typed);
        // The button takes the focus with the click; it stays there.
        Click(w().按钮_系统设置_新增管理员_确认);
        ExpectBalloon("操作成功，你可以使用新账户登录系统");
        EXPECT_EQ(Read(), (Boxes{"", "", "", ""}));
        EXPECT_TRUE(w().外形框_系统设置_新增管理员->Visible());
        EXPECT_EQ(run().Focused(), w().按钮_系统设置_新增管理员_确认);
        const auto rows = BossRows();
        ASSERT_EQ(rows.size(), expected.size() + 1);
        expected.push_back({rows.back()[0], c.typed.login_name, c.typed.name, c.typed.password});
        EXPECT_EQ(rows, expected);
    }
}

// The login finds an account by its login name as the server compares it
// (case aside): an account under a name already held could never log in, so
// it is refused and nothing is stored.
TEST_F(NewOperatorTest, ALoginNameAlreadyHeldIsRefused) {
    AddBoss("13800", "店员", "111");
    AddBoss("Li", "店员", "111");
    const std::vector<TypedCase> cases = {
        {"the same name", {"另一个老板", "13800", "888888", "888888"}},
        {"another case", {"另一个老板", "lI", "1", "1"}},
    };
    const auto rows = BossRows();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.typed);
        ConfirmRefused("该登录名已经存在，请更换登录名", c.typed, rows);
    }
    EXPECT_EQ(AddUnderAFreeName({"另一个老板", "13900", "888888", "888888"}).size(),
              rows.size() + 1);
}

// Another desk takes the login name after it was found free and before the
// insert: the insert writes nothing, and the operator is told the name is held.
TEST_F(NewOperatorTest, ALoginNameTakenMeanwhileIsRefused) {
    Fill({"店员乙", "13900", "222", "222"});
    data::SetBeforeWriteHook([] {
        data::SetBeforeWriteHook(nullptr);
        AddBoss("13900", "店员甲", "111");
    });
    Click(w().按钮_系统设置_新增管理员_确认);
    data::SetBeforeWriteHook(nullptr);
    ExpectBalloon("该登录名已经存在，请更换登录名");
    const auto rows = BossRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{rows[1][0], "13900", "店员甲", "111"}));
}

TEST_F(NewOperatorTest, FailedInsertKeepsTheTexts) {
    const auto rows = BossRows();
    const std::vector<TypedCase> cases = {
        {"not in gbk", {"张三😀", "13800", "pw", "pw"}},
        {"login name longer than the column", {"张三", std::string(65, '1'), "pw", "pw"}},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        w().编辑框_新增管理员_姓名->SetText(c.typed.name);
        w().编辑框_新增管理员_手机号->SetText(c.typed.login_name);
        w().编辑框_新增管理员_密码->SetText(c.typed.password);
        w().编辑框_新增管理员_密码确认->SetText(c.typed.confirmation);
        Click(w().按钮_系统设置_新增管理员_确认);
        ExpectBalloon("新增管理员失败，请联系管理员，错误代码[0452155855]");
        EXPECT_EQ(Read(), c.typed);
        EXPECT_EQ(BossRows(), rows);
    }
}

TEST_F(NewOperatorTest, TheNewLoginNameIsListedFromTheNextStart) {
    Fill({"店员'甲", "1380013\\8000", "密码'1\\", "密码'1\\"});
    Click(w().按钮_系统设置_新增管理员_确认);
    ExpectBalloon("操作成功，你可以使用新账户登录系统");
    EXPECT_EQ(run().LoginNames(), std::vector<std::string>{"Rudal"});

    ProgramRun next;
    next.Start();
    EXPECT_EQ(next.LoginNames(), (std::vector<std::string>{"Rudal", "1380013\\8000"}));
    // The last login name is still the current item.
    EXPECT_EQ(next.w().组合框_登录用户名->CurrentItem(), 0);
    next.w().组合框_登录用户名->SetCurrentItem(1);
    Type(next.w().编辑框_密码, "密码'1\\");
    Click(next.w().按钮_登录系统);
    EXPECT_TRUE(next.dialogs.Asked().empty());
    EXPECT_EQ(next.program->LoggedIn, 1);
    EXPECT_EQ(next.program->CurrentOperator.boss_name, "店员'甲");
    EXPECT_EQ(next.program->CurrentOperator.boss_tel, "1380013\\8000");
    EXPECT_NE(next.program->CurrentOperator.boss_id, rudal_);
}

// The privileged login name is reserved: no spelling the server holds equal
// to it, and no login name with blanks at either end or a control character
// (look-alikes in the login list), is stored. An ordinary name still goes in,
// and the privileged row entered by hand still logs in and acts.
TEST_F(ReservedNameTest, ThePrivilegedNameAndLookAlikesAreRefused) {
    const char* const kReserved = "该登录用户名已保留，不能添加";
    const char* const kLookAlike = "登录用户名的首尾不能有空格，也不能含有控制字符";
    struct Case {
        const char* login_name;
        const char* balloon;
    };
    const std::vector<Case> cases = {
        {"Rudal", kReserved},
        {"rudal", kReserved},
        {"RUDAL", kReserved},
        {"Rudal ", kLookAlike},
        {" Rudal", kLookAlike},
        {"Ru\tdal", kLookAlike},
        {"Rudal\t", kLookAlike},
        {"\xe3\x80\x80"
         "13900",
         kLookAlike},  // an ideographic blank
        {"139\x01"
         "00",
         kLookAlike},
    };
    const auto rows = BossRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login_name);
        const Boxes typed{"冒充", c.login_name, "1", "1"};
        Fill({typed.name, "", typed.password, typed.confirmation});
        // Pasted, as a tab cannot be typed into the box.
        w().编辑框_新增管理员_手机号->Focus();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.login_name));
        QTest::keyClick(w().编辑框_新增管理员_手机号, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(Read(), typed);
        ConfirmRefused(c.balloon, typed, rows);
    }
    const auto added = AddUnderAFreeName({"店员乙", "13900 2", "222", "222"});
    ASSERT_EQ(added.size(), rows.size() + 1);
    EXPECT_EQ(added.back()[1], "13900 2");

    // The administrator enters the privileged row by hand.
    AddBoss("Rudal", "老板", "888888");
    Exec("INSERT INTO `userlist`(`user_id`,`user_name`) VALUES (1,'Tom')");
    ProgramRun next;
    next.Start();
    next.LogIn("Rudal", "888888");
    ASSERT_EQ(next.program->LoggedIn, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !next.program->members->TotalsWorkerRunning() &&
                   next.program->MemberListRefreshing == 0;
        },
        20000));
    next.w().超级列表框_会员管理_会员列表->SetSelectedRow(0);
    next.dialogs.NextMenuChoice(menus::k删除会员);
    next.dialogs.NextMessage(Answer::Ok);
    next.program->members->ShowMemberMenu();
    EXPECT_EQ(next.w().气球提示框1->Text(), "删除会员成功，卡号为：1、会员姓名为：Tom");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM `userlist`"), "0");
}

// The server decides what equals the privileged name, as it compares login
// names in bosslist: case and trailing blanks aside, nothing else.
TEST_F(OperatorsTest, TheServerSaysWhichLoginNamesAreReserved) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Rudal", "1"},  {"rUDAL", "1"},   {"Rudal ", "1"}, {"Rudal   ", "1"},
        {" Rudal", "0"}, {"Rudal\t", "0"}, {"Rudalx", "0"}, {"Ruda", "0"},
    };
    for (const auto& [login_name, reserved] : cases) {
        SCOPED_TRACE(login_name);
        const auto rows =
            Rows(OperatorInsertPrecheck(OperatorInsertWrite(login_name, "x", "y"), login_name));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][2], reserved);
    }
}

}  // namespace
}  // namespace kob::test
