// The login: the lookup on the server, the byte-exact password test, what a
// failed attempt leaves, the 2000 ms wait and the hand-over to the members page.
#include <QLineEdit>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "operators_support.h"

namespace kob::test {
namespace {

using LoginTest = OperatorsTest;

const char* const kFailure = "登录失败，请检查网络用户名密码";
const char* const kNoInput = "登录失败，你没有输入用户名和密码";
const char* const kUnreachable = "登录失败，无法连接服务器，请检查网络后重试";
const char* const kAccountRefused = "登录失败，数据库拒绝了本程序的账号，请联系管理员";

void ExpectBox(const AskedDialog* asked, const std::string& text) {
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->kind, AskedDialog::Kind::Message);
    EXPECT_EQ(asked->text, text);
    EXPECT_EQ(asked->title, "温馨提示");
    EXPECT_EQ(asked->buttons, MessageButtons::Ok);
    EXPECT_EQ(asked->icon, MessageIcon::Error);
}

TEST_F(LoginTest, SuccessWaitsWithTheSpinnerThenOpensTheMembersPage) {
    const std::string id = AddBoss("Rudal", "老板", "888888");
    ProgramRun run;
    run.Start();
    ASSERT_EQ(run.w().组合框_登录用户名->Text(), "Rudal");

    struct DuringPause {
        uint32_t ms = 0;
        bool spinner_visible = false;
        bool controls_disabled = false;
        std::string caption;
        int32_t logged_in = 0;
        std::string stored_name;
    };
    std::optional<DuringPause> seen;
    run.clock.on_pause = [&](uint32_t ms) {
        MainWindow& w = run.w();
        seen = DuringPause{ms,
                           w.载入条->Visible(),
                           w.编辑框_用户名->Disabled() && w.编辑框_密码->Disabled() &&
                               w.按钮_登录系统->Disabled() && w.组合框_登录用户名->Disabled(),
                           w.按钮_登录系统->Caption(),
                           run.program->LoggedIn,
                           LastLoginName()};
    };
    const uint32_t tick_before = run.clock.TickCount();
    Type(run.w().编辑框_密码, "888888");
    Click(run.w().按钮_登录系统);

    ASSERT_TRUE(seen.has_value()) << "the login did not pause";
    EXPECT_EQ(seen->ms, 2000u);
    EXPECT_TRUE(seen->spinner_visible);
    EXPECT_TRUE(seen->controls_disabled);
    EXPECT_EQ(seen->caption, "登录系统");
    EXPECT_EQ(seen->logged_in, 1);
    EXPECT_EQ(seen->stored_name, "Rudal");
    EXPECT_EQ(run.clock.TickCount() - tick_before, 2000u);

    MainWindow& w = run.w();
    EXPECT_TRUE(run.dialogs.Asked().empty());
    EXPECT_EQ(w.按钮_登录系统->Caption(), "登录成功");
    EXPECT_FALSE(w.载入条->Visible());
    EXPECT_EQ(w.选择夹1->CurrentPage(), 0);
    EXPECT_EQ(run.program->LoggedIn, 1);
    EXPECT_EQ(run.program->CurrentOperator.boss_id, id);
    EXPECT_EQ(run.program->CurrentOperator.boss_name, "老板");
    EXPECT_EQ(run.program->CurrentOperator.boss_tel, "Rudal");
    // The texts stay: the password change and the re-entry use them.
    EXPECT_EQ(w.编辑框_用户名->Text(), "Rudal");
    EXPECT_EQ(w.编辑框_密码->Text(), "888888");
    for (QWidget* control : std::vector<QWidget*>{w.编辑框_用户名, w.编辑框_密码, w.按钮_登录系统,
                                                  w.组合框_登录用户名}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
}

// Each case is a fresh run: a run has one successful login at most.
TEST_F(LoginTest, TheServerFindsTheRowTheProgramKeepsItsTextAndTheNameAsTyped) {
    AddBoss("Rudal", "老板", "888888");
    const std::string first_dup = AddBoss("dup", "先来的", "first");
    AddBoss("dup", "后到的", "second");
    AddBoss("张'三\\", "张\"三", "密'码\\\"");
    struct Case {
        const char* what;
        std::string typed_name, password;
        std::string boss_tel, boss_name;  // CurrentOperator afterwards
        std::string stored_name;          // 最近登录的用户名
    };
    const std::vector<Case> cases = {
        {"exact", "Rudal", "888888", "Rudal", "老板", "Rudal"},
        {"letter case of the name", "rudal", "888888", "Rudal", "老板", "rudal"},
        {"trailing blank of the name", "Rudal ", "888888", "Rudal", "老板", "Rudal"},
        {"first of two rows", "dup", "first", "dup", "先来的", "dup"},
        {"Chinese, quotes and backslashes", "张'三\\", "密'码\\\"", "张'三\\", "张\"三", "张'三\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveConfigFile();
        ProgramRun run;
        run.Start();
        run.LogIn(c.typed_name, c.password);
        EXPECT_TRUE(run.dialogs.Asked().empty());
        EXPECT_EQ(run.program->LoggedIn, 1);
        EXPECT_EQ(run.program->CurrentOperator.boss_tel, c.boss_tel);
        EXPECT_EQ(run.program->CurrentOperator.boss_name, c.boss_name);
        EXPECT_EQ(run.w().编辑框_用户名->Text(), c.typed_name);
        // wyf.ini trims a value's outer blanks when it is read back.
        EXPECT_EQ(LastLoginName(), c.stored_name);
    }
    // Only the first dup row is tested: the second one's password fails.
    RemoveConfigFile();
    ProgramRun run;
    run.Start();
    run.LogIn("dup", "second");
    EXPECT_EQ(run.program->LoggedIn, 0);
    EXPECT_EQ(run.program->CurrentOperator.boss_id, first_dup);
}

// Failed attempts in one run, one after another, then a good one.
TEST_F(LoginTest, FailedAttemptsShowOneBoxKeepTheRowTextsAndCanBeRepeated) {
    const std::string id = AddBoss("Rudal", "老板", "Secret 8");
    const std::string other = AddBoss("13800138000", "店员", "123456");
    ProgramRun run;
    run.Start();
    struct Case {
        const char* what;
        std::string name, password;
        bool by_enter;
        // CurrentOperator afterwards: the row found for the name (id, name,
        // login name), all empty when there is none.
        std::vector<std::string> current;
    };
    const std::vector<Case> cases = {
        {"wrong password", "Rudal", "Secret 9", false, {id, "老板", "Rudal"}},
        {"letter case of the password", "Rudal", "secret 8", false, {id, "老板", "Rudal"}},
        {"password without its blank", "rudal", "Secret8", true, {id, "老板", "Rudal"}},
        {"another row's password",
         "13800138000",
         "Secret 8",
         false,
         {other, "店员", "13800138000"}},
        {"unknown name", "nobody", "Secret 8", true, {"", "", ""}},
        {"quote trick in the name", "' OR '1'='1", "x", false, {"", "", ""}},
        {"quote trick in both", "' OR '1'='1", "' OR '1'='1", false, {"", "", ""}},
        {"quote trick with the real password", "Rudal' -- ", "Secret 8", true, {"", "", ""}},
        {"backslash before the quote", "Rudal\\", "Secret 8", false, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.dialogs.ClearAsked();
        run.w().组合框_登录用户名->SetText(c.name);
        run.w().编辑框_密码->SetText("");
        Type(run.w().编辑框_密码, c.password);
        if (c.by_enter) {
            PressKey(run.w().编辑框_密码, Qt::Key_Return);
        } else {
            Click(run.w().按钮_登录系统);
        }
        ASSERT_EQ(run.dialogs.Asked().size(), 1u);
        ExpectBox(run.dialogs.Last(), kFailure);
        EXPECT_EQ(run.program->LoggedIn, 0);
        EXPECT_FALSE(run.w().载入条->Visible());
        EXPECT_EQ(run.Focused(), run.w().编辑框_密码);
        EXPECT_EQ(run.w().编辑框_密码->Text(), c.password);
        EXPECT_EQ(run.w().选择夹1->CurrentPage(), 3);
        EXPECT_TRUE(run.w().按钮_登录系统->isEnabled());
        EXPECT_EQ(run.program->CurrentOperator.boss_id, c.current[0]);
        EXPECT_EQ(run.program->CurrentOperator.boss_name, c.current[1]);
        EXPECT_EQ(run.program->CurrentOperator.boss_tel, c.current[2]);
    }
    EXPECT_EQ(LastLoginName(), "");

    run.dialogs.ClearAsked();
    run.LogIn("Rudal", "Secret 8");
    EXPECT_TRUE(run.dialogs.Asked().empty());
    EXPECT_EQ(run.program->LoggedIn, 1);
    EXPECT_EQ(run.program->CurrentOperator.boss_id, id);
}

// Runs what it holds when it goes, unless told otherwise: the test server
// is mended even when a test ends early.
struct Mend {
    std::function<void()> run;
    ~Mend() {
        if (run) {
            run();
        }
    }
    void Now() {
        run();
        run = nullptr;
    }
};

// Root's statement on the test server, through scripts/db.sh.
void RootSql(const std::string& sql) {
    EXPECT_EQ(RunDbScript("sql -e \"" + sql + "\""), 0) << sql;
}

// The program's accounts on the test server, as scripts/db.sh makes them.
std::vector<std::string> ProgramAccounts() {
    const std::string account = data::DbEndpoint::kAccount;
    return {"'" + account + "'@'127.0.0.1'", "'" + account + "'@'localhost'"};
}

// The password typed again and the button pressed; the name stays as it is.
void RetryWithPassword(ProgramRun& run, const std::string& password) {
    run.w().编辑框_密码->SetText("");
    Type(run.w().编辑框_密码, password);
    Click(run.w().按钮_登录系统);
}

// The program started before its server: the login-name list stays unread,
// start-up says nothing, logins 10 s apart say the server is away, and the
// first login after the server answers gets in.
TEST_F(LoginTest, TheProgramStartedBeforeItsServerGetsInOnceItAnswers) {
    const std::string id = AddBoss("Rudal", "老板", "888888");
    ASSERT_EQ(RunDbScript("stop"), 0);
    Mend start{[] { EXPECT_EQ(RunDbScript("start"), 0); }};
    ProgramRun run;
    run.Start();
    EXPECT_EQ(run.w().组合框_登录用户名->ItemCount(), 0);
    EXPECT_TRUE(run.dialogs.Asked().empty());
    for (int i = 0; i < 2; ++i) {
        run.clock.Advance(10000);
        run.dialogs.ClearAsked();
        run.LogIn("Rudal", "888888");
        ASSERT_EQ(run.dialogs.Asked().size(), 1u);
        ExpectBox(run.dialogs.Last(), kUnreachable);
        EXPECT_EQ(run.program->LoggedIn, 0);
    }
    start.Now();
    run.clock.Advance(10000);
    run.dialogs.ClearAsked();
    run.LogIn("Rudal", "888888");
    EXPECT_TRUE(run.dialogs.Asked().empty());
    EXPECT_EQ(run.program->LoggedIn, 1);
    EXPECT_EQ(run.program->CurrentOperator.boss_id, id);
    // Every request found no connection and tried one: start-up's and each login's.
    EXPECT_EQ(run.program->db.ConnectAttempts(), 4);
}

// A failed login says what the program knows of its cause, and leaves the
// name typed in place: the login-name list, read again once the server
// answers, does not put the remembered name there, so the attempts that
// follow check the typed name's account.
TEST_F(LoginTest, AFailedLoginTellsItsCauseAndKeepsTheTypedName) {
    AddBoss("Rudal", "老板", "888888");
    const std::string clerk = AddBoss("13800138000", "店员", "123456");
    const std::string typed = "13800138000";
    struct Case {
        const char* what;
        std::function<void()> fault;
        std::function<void()> mend;
        const char* told;
    };
    auto start = [] { EXPECT_EQ(RunDbScript("start"), 0); };  // provisions the accounts again
    const std::vector<Case> cases = {
        {"server stopped", [] { EXPECT_EQ(RunDbScript("stop"), 0); }, start, kUnreachable},
        {"the account's password changed on the server",
         [] {
             for (const std::string& account : ProgramAccounts()) {
                 RootSql("ALTER USER " + account + " IDENTIFIED BY 'not-ours'");
             }
         },
         start, kAccountRefused},
        {"the account's schema taken away",
         [] {
             for (const std::string& account : ProgramAccounts()) {
                 RootSql("REVOKE ALL PRIVILEGES ON " + std::string(data::DbEndpoint::kSchema) +
                         ".* FROM " + account);
             }
         },
         start, kAccountRefused},
        {"bosslist renamed", [] { Exec("RENAME TABLE `bosslist` TO `bosslist_away`"); },
         [] { Exec("RENAME TABLE `bosslist_away` TO `bosslist`"); }, kFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveConfigFile();
        WriteConfigKey("配置", "最近登录的用户名", "Rudal");
        c.fault();
        Mend mend{c.mend};
        ProgramRun run;
        run.Start();
        ASSERT_EQ(run.w().组合框_登录用户名->ItemCount(), 0);
        EXPECT_TRUE(run.dialogs.Asked().empty());

        run.clock.Advance(10000);
        run.LogIn(typed, "123456");
        ASSERT_EQ(run.dialogs.Asked().size(), 1u);
        ExpectBox(run.dialogs.Last(), c.told);
        EXPECT_EQ(run.program->LoggedIn, 0);
        run.WaitForLoginNames();
        EXPECT_EQ(run.w().组合框_登录用户名->Text(), typed);
        EXPECT_EQ(run.w().编辑框_用户名->Text(), typed);

        // Mended: a wrong password reaches the server and reads the list
        // again; the typed name stays for the next attempt.
        mend.Now();
        run.clock.Advance(10000);
        run.dialogs.ClearAsked();
        RetryWithPassword(run, "wrong");
        ASSERT_EQ(run.dialogs.Asked().size(), 1u);
        ExpectBox(run.dialogs.Last(), kFailure);
        run.WaitForLoginNames();
        EXPECT_EQ(run.LoginNames(), (std::vector<std::string>{"Rudal", typed}));
        EXPECT_EQ(run.w().组合框_登录用户名->Text(), typed);

        run.dialogs.ClearAsked();
        RetryWithPassword(run, "123456");
        EXPECT_TRUE(run.dialogs.Asked().empty());
        EXPECT_EQ(run.program->LoggedIn, 1);
        EXPECT_EQ(run.program->CurrentOperator.boss_id, clerk);
        EXPECT_EQ(LastLoginName(), typed);
    }
}

TEST_F(LoginTest, EmptyNameOrPasswordAsksNothingOfTheServer) {
    const std::string id = AddBoss("Rudal", "老板", "888888");
    ProgramRun run;
    run.Start();
    // A failed lookup first, so that CurrentOperator shows whether another ran.
    run.LogIn("Rudal", "wrong");
    ASSERT_EQ(run.program->CurrentOperator.boss_id, id);
    struct Case {
        const char* what;
        std::string name, password;
    };
    const std::vector<Case> cases = {
        {"no password", "Rudal", ""},
        {"no name", "", "888888"},
        {"neither", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.dialogs.ClearAsked();
        run.w().按钮_登录系统->setFocus();
        run.LogIn(c.name, c.password);
        ASSERT_EQ(run.dialogs.Asked().size(), 1u);
        ExpectBox(run.dialogs.Last(), kNoInput);
        EXPECT_FALSE(run.w().载入条->Visible());
        EXPECT_EQ(run.Focused(), run.w().按钮_登录系统);
        EXPECT_EQ(run.program->LoggedIn, 0);
        EXPECT_EQ(run.program->CurrentOperator.boss_id, id);
        EXPECT_EQ(run.program->CurrentOperator.boss_name, "老板");
    }
}

TEST_F(LoginTest, EmptyDropDownWithATypedPasswordIsTheEmptyInputBox) {
    ProgramRun run;
    run.Start();
    ASSERT_EQ(run.w().组合框_登录用户名->ItemCount(), 0);
    ASSERT_EQ(run.w().组合框_登录用户名->Text(), "");
    Type(run.w().编辑框_密码, "888888");
    Click(run.w().按钮_登录系统);
    ASSERT_EQ(run.dialogs.Asked().size(), 1u);
    ExpectBox(run.dialogs.Last(), kNoInput);
    EXPECT_EQ(run.program->LoggedIn, 0);
}

TEST_F(LoginTest, EnterInThePasswordBoxLogsInLikeTheButton) {
    AddBoss("Rudal", "老板", "888888");
    ProgramRun run;
    run.Start();
    Type(run.w().编辑框_密码, "888888");
    PressKey(run.w().编辑框_密码, Qt::Key_Return);
    EXPECT_TRUE(run.dialogs.Asked().empty());
    EXPECT_EQ(run.program->LoggedIn, 1);
    EXPECT_EQ(run.w().按钮_登录系统->Caption(), "登录成功");
    EXPECT_EQ(run.w().选择夹1->CurrentPage(), 0);
    EXPECT_EQ(LastLoginName(), "Rudal");
}

// The keyboard alone, on the window as it starts: each key goes where the
// window system sends it (the focus), not to a control the test picks.
TEST_F(LoginTest, AtStartUpReturnThePasswordAndReturnLogIn) {
    AddBoss("Rudal", "老板", "888888");
    struct Case {
        const char* what;
        const char* before_return;  // typed first: into the hidden holder
    };
    for (const Case c : {Case{"Return first", ""}, Case{"keys before Return", "888888"}}) {
        SCOPED_TRACE(c.what);
        ProgramRun run;
        run.Start();
        MainWindow& w = run.w();
        QWindow* keyboard = w.windowHandle();
        ASSERT_NE(keyboard, nullptr);
        ASSERT_EQ(w.组合框_登录用户名->Text(), "Rudal");
        // Step 4: the hidden holder has the focus, no visible box does.
        EXPECT_TRUE(w.编辑框_用户名->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), &w);
        // Nothing typed shows in clear anywhere on the page.
        auto shown_in_clear = [&w] {
            for (const QLineEdit* box : w.findChildren<QLineEdit*>()) {
                if (box->isVisible() && box->displayText().contains(QStringLiteral("888"))) {
                    return box->objectName().toStdString() + "/" +
                           box->parentWidget()->objectName().toStdString();
                }
            }
            return std::string();
        };
        for (const char* key = c.before_return; *key != '\0'; ++key) {
            QTest::keyClick(keyboard, *key);
        }
        EXPECT_EQ(shown_in_clear(), "");
        QTest::keyClick(keyboard, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.编辑框_密码);
        for (const char key : std::string("888888")) {
            QTest::keyClick(keyboard, key);
        }
        EXPECT_EQ(w.编辑框_密码->displayText(), "******");
        EXPECT_EQ(shown_in_clear(), "");
        QTest::keyClick(keyboard, Qt::Key_Return);
        EXPECT_TRUE(run.dialogs.Asked().empty());
        EXPECT_EQ(run.program->LoggedIn, 1);
        EXPECT_EQ(run.program->CurrentOperator.boss_tel, "Rudal");
        EXPECT_EQ(w.选择夹1->CurrentPage(), 0);
    }
}

TEST_F(LoginTest, EnterInTheLoginNameHolderOnlyMovesTheFocus) {
    AddBoss("Rudal", "老板", "888888");
    ProgramRun run;
    run.Start();
    Type(run.w().编辑框_密码, "888888");
    // The holder is hidden and never holds the focus for long; start elsewhere.
    run.w().按钮_登录系统->setFocus();
    ASSERT_EQ(run.Focused(), run.w().按钮_登录系统);
    const uint32_t tick_before = run.clock.TickCount();
    PressKey(run.w().编辑框_用户名, Qt::Key_A);
    EXPECT_EQ(run.Focused(), run.w().按钮_登录系统);
    PressKey(run.w().编辑框_用户名, Qt::Key_Return);
    EXPECT_EQ(run.Focused(), run.w().编辑框_密码);
    EXPECT_TRUE(run.dialogs.Asked().empty());
    EXPECT_EQ(run.program->LoggedIn, 0);
    EXPECT_FALSE(run.w().载入条->Visible());
    EXPECT_EQ(run.clock.TickCount(), tick_before);
}

}  // namespace
}  // namespace kob::test
