/*
 * Handles the operator side of the window: logging in against the operator rows, the drop-down of
 * login names, the settings page, password change and adding operators. BindEvents hooks the
 * controls to these methods. StartLoginNameWorker runs ReadLoginNames on a worker thread and hands
 * its LoginNames to ShowLoginNames on the window thread through login_names_. filled_, unread_ and
 * keep_typed_name_ are window-thread state shared by the login and the list: a list read that
 * failed is read again after the next login check that reaches the server. Database calls run
 * inside program_.waits while 载入条 is shown, and each settings sub-panel opens only after the login
 * password is typed again.
 */
#include "operators/operators.h"

#include <QString>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "data/config.h"
#include "data/db.h"
#include "members/members.h"
#include "operators/operator_statements.h"
#include "platform/core/text.h"
#include "ui/layout.h"
#include "ui/main_window.h"

namespace kob {

namespace {

// Title shared by most messages in this file; the other constants are message texts chosen by
// outcome.
constexpr const char* kTitleNotice = "温馨提示";
constexpr const char* kPasswordUnknown =
    "网络异常，无法确认密码是否已修改，请稍后用新密码重新登录确认";
constexpr const char* kOperatorUnknown =
    "网络异常，无法确认管理员是否已新增，请先查看登录用户名列表再操作";
constexpr const char* kLoginUnreachable = "登录失败，无法连接服务器，请检查网络后重试";
constexpr const char* kLoginAccountRefused = "登录失败，数据库拒绝了本程序的账号，请联系管理员";
constexpr const char* kLoginFailed = "登录失败，请检查网络用户名密码";
// Used only as the title of the dialog for a failed password change.
constexpr const char* kErrorCodeTitle = "错误代码[0452155855]";
constexpr const char* kLoginNameReserved = "该登录用户名已保留，不能添加";
constexpr const char* kLoginNameEdges = "登录用户名的首尾不能有空格，也不能含有控制字符";

// Blanks at either end or a control character anywhere make a login name
// that looks like another one in the login list.
bool LooksLikeAnother(const std::string& login_name) {
    // Called only after the login name has been checked non-empty, so front() and back() always
    // have a character to read. For example, a name with a trailing blank returns true at the
    // first test.
    const QString text = QString::fromStdString(login_name);
    if (text.front().isSpace() || text.back().isSpace()) {
        return true;
    }
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// What a failed login says: the cause as far as the check could learn it.
const char* LoginFailureText(Operators::LoginCheck check) {
    // DoesNotMatch and StatementFailed both fall to the general text; only the two causes where
    // the server was not reached, or refused the program's own account, get their own wording.
    switch (check) {
        case Operators::LoginCheck::Unreachable:
            return kLoginUnreachable;
        case Operators::LoginCheck::AccountRefused:
            return kLoginAccountRefused;
        default:
            return kLoginFailed;
    }
}

}  // namespace

Operators::Operators(Program& program) : program_(program) {}

Operators::~Operators() {
    // Closed first, before the members it uses go away, so that a running ReadLoginNames or a
    // result it handed over cannot reach this object afterwards.
    login_names_.Close();
}

// Every handler captures this, so each control calls back into this object for as long as the
// handler stays bound.
void Operators::BindEvents() {
    auto& w = program_.window();
    w.按钮_登录系统->on_clicked = [this] { LogInOperator(); };
    w.编辑框_密码->on_key_down = [this](int key, int state) { OnPasswordBoxKeyDown(key, state); };
    w.编辑框_用户名->on_key_down = [this](int key, int state) {
        OnLoginNameBoxKeyDown(key, state);
    };
    w.按钮_系统设置->on_clicked = [this] { ShowSettingsPage(); };
    w.选择框_新纪录在最前->on_clicked = [this] { SaveListOrderOption(); };
    w.按钮_系统设置_修改密码->on_clicked = [this] { OpenPasswordChangePanel(); };
    w.编辑框_输入新密码->on_key_down = [this](int key, int state) {
        OnNewPasswordBoxKeyDown(key, state);
    };
    w.编辑框_新密码确认->on_key_down = [this](int key, int state) {
        OnNewPasswordConfirmBoxKeyDown(key, state);
    };
    w.按钮_修改密码确认->on_clicked = [this] { ConfirmPasswordChange(); };
    w.按钮_系统设置_新增管理员->on_clicked = [this] { OpenAddOperatorPanel(); };
    w.按钮_系统设置_新增管理员_确认->on_clicked = [this] { ConfirmAddOperator(); };
}

// ---------------------------------------------------------------- start-up

void Operators::StartLoginNameWorker() {
    // The first function runs on the worker thread; its LoginNames is passed to the second, which
    // runs on the window thread.
    login_names_.Start([this] { return ReadLoginNames(); },
                       [this](const LoginNames& names) { ShowLoginNames(names); });
}

bool Operators::LoginNameListFilled() const {
    return filled_;
}

// ---------------------------------------------------------------- login

void Operators::LogInOperator() {
    auto& w = program_.window();
    // The spinner shows at once; every early return below hides it again, and on success
    // ShowMembersPage hides it.
    w.载入条->Show();
    // The drop-down's text, whether picked or typed, is copied into 编辑框_用户名, so that is the name
    // checked, saved and later used for a password change.
    w.编辑框_用户名->SetText(w.组合框_登录用户名->Text());
    if (w.编辑框_用户名->Text().empty() || w.编辑框_密码->Text().empty()) {
        program_.dialogs.Message("登录失败，你没有输入用户名和密码", kTitleNotice,
                                 MessageButtons::Ok, MessageIcon::Error);
        w.载入条->Hide();
        return;
    }
    const LoginCheck check = VerifyOperatorLogin();
    // The server answered when the check is Matches, DoesNotMatch or StatementFailed.
    const bool reached = check != LoginCheck::Unreachable && check != LoginCheck::AccountRefused;
    // The list is read again only once the server has been reached. filled_ drops to false, so
    // LoginNameListFilled reports false until the new items arrive, and keep_typed_name_ stops the
    // second read from replacing the name just typed.
    if (reached && unread_) {
        unread_ = false;
        filled_ = false;
        keep_typed_name_ = true;
        StartLoginNameWorker();
    }
    if (check != LoginCheck::Matches) {
        program_.dialogs.Message(LoginFailureText(check), kTitleNotice, MessageButtons::Ok,
                                 MessageIcon::Error);
        w.载入条->Hide();
        w.编辑框_密码->Focus();
        return;
    }
    // Saved only after a match; ReadLoginNames reads this key to preselect the row with that name.
    data::WriteConfig(data::kSectionConfig, data::kKeyLastLoginName, w.编辑框_用户名->Text());
    program_.LoggedIn = 1;
    w.编辑框_用户名->SetDisabled(true);
    w.编辑框_密码->SetDisabled(true);
    w.按钮_登录系统->SetDisabled(true);
    w.组合框_登录用户名->SetDisabled(true);
    // Lets the disabled controls repaint before the 2000 pause, and again after the caption
    // changes, since the window thread is busy in between.
    RunPendingEvents();
    program_.clock.Pause(2000);
    w.按钮_登录系统->SetCaption("登录成功");
    RunPendingEvents();
    // Hides the spinner and opens the members page.
    program_.members->ShowMembersPage();
}

Operators::LoginCheck Operators::VerifyOperatorLogin() {
    auto& w = program_.window();
    const std::string sql = OperatorLoginQuery(w.编辑框_用户名->Text());
    // Waits here while the login-name worker still holds the connection.
    data::RecordSet result = program_.waits.ReadWhileWaiting(*w.载入条, [&] {
        data::SharedSession session = program_.db.Acquire();
        return session.Query(sql);
    });
    // Every failure cause returns before any field is read; only None reaches the row.
    switch (result.Cause()) {
        case data::Failure::None:
            break;
        case data::Failure::AccountRefused:
            return LoginCheck::AccountRefused;
        case data::Failure::Statement:
            return LoginCheck::StatementFailed;
        case data::Failure::Unreachable:
            return LoginCheck::Unreachable;
    }
    // Only the first row counts; without one every text reads empty and
    // the typed (never empty) password cannot match.
    const std::string boss_key = result.Text("boss_key");
    program_.CurrentOperator.boss_id = result.Text("boss_id");
    program_.CurrentOperator.boss_name = result.Text("boss_name");
    program_.CurrentOperator.boss_tel = result.Text("boss_tel");
    data::FreeRecordSet(result);
    return boss_key == w.编辑框_密码->Text() ? LoginCheck::Matches : LoginCheck::DoesNotMatch;
}

void Operators::OnPasswordBoxKeyDown(int key_code, int /*key_state*/) {
    if (key_code == kKeyEnter) {
        LogInOperator();
    }
}

void Operators::OnLoginNameBoxKeyDown(int key_code, int /*key_state*/) {
    if (key_code == kKeyEnter) {
        program_.window().编辑框_密码->Focus();
    }
}

// ---------------------------------------------------------------- login names

void Operators::ReadOperatorRow(data::SharedSession& session, OperatorRecord& record,
                                int32_t row_number) {
    data::RecordSet& set = session.SharedRecordSet();
    // row_number counts from 1 while MoveTo counts from 0: row 1 is position 0.
    set.MoveTo(static_cast<uint64_t>(row_number - 1));
    record.boss_id = set.Text("boss_id");
    record.boss_tel = set.Text("boss_tel");
    record.boss_name = set.Text("boss_name");
    record.boss_key = set.Text("boss_key");
}

Operators::LoginNames Operators::ReadLoginNames() {
    // The drop-down is the window's: every change to it is queued there.
    login_names_.Post([this] {
        if (program_.main_window) {
            ComboBox& combo = *program_.window().组合框_登录用户名;
            const std::string typed = combo.Text();
            combo.ClearItems();
            if (keep_typed_name_) {
                combo.SetText(typed);
            }
        }
    });
    LoginNames names;
    {
        // The connection and the shared result stay this thread's from the
        // query until the result is freed; a login waits meanwhile.
        data::SharedSession session = program_.db.Acquire();
        const data::ReadStatus rows = session.RunQuery(OperatorListQuery());
        // A failed read is reported through unread_, which makes LogInOperator start another read.
        names.unread = rows.Failed();
        // Clamped so the int32 loop counter below cannot overflow.
        const auto n = static_cast<int32_t>(std::min<int64_t>(rows.count, INT32_MAX));
        OperatorRecord record;
        for (int32_t i = 1; i <= n; ++i) {
            ReadOperatorRow(session, record, i);
            names.items.push_back(record.boss_tel);
            // The config is read once per row. The last row whose name equals the saved name wins:
            // a match on row 3 gives preselected 2. With no match it stays 0.
            if (record.boss_tel ==
                data::ReadConfig(data::kSectionConfig, data::kKeyLastLoginName)) {
                names.preselected = i - 1;
            }
        }
        // Freed while the session is still held; the scope's end then gives the connection back to
        // a waiting login.
        session.FreeSharedRecordSet();
    }
    return names;
}

void Operators::ShowLoginNames(const LoginNames& names) {
    // Nothing is shown once the window is gone.
    if (!program_.main_window) {
        return;
    }
    // Silent at start-up: the login that follows says the server is away.
    unread_ = names.unread;
    ComboBox& combo = *program_.window().组合框_登录用户名;
    for (const std::string& item : names.items) {
        combo.AddItem(item);
    }
    const std::string typed = combo.Text();
    // A typed name is kept only on a second read; otherwise the preselected row becomes current.
    // An empty list takes neither branch.
    if (keep_typed_name_ && !typed.empty()) {
        combo.SetText(typed);  // the item of that name, when there is one, becomes current
    } else if (combo.ItemCount() > 0) {
        combo.SetCurrentItem(names.preselected);
    }
    // Set even when there were no items, so a caller waiting on LoginNameListFilled is not kept
    // waiting.
    filled_ = true;
}

// ---------------------------------------------------------------- settings

void Operators::ShowSettingsPage() {
    // LoggedIn is set only by a successful LogInOperator, so this page stays shut before that.
    if (program_.LoggedIn == 0) {
        return;
    }
    auto& w = program_.window();
    // Page 3 of 选择夹1, then only the settings frame is shown, with all three sub-panels hidden.
    w.选择夹1->SetCurrentPage(3);
    w.外形框_系统设置->Show();
    w.外形框_修改密码->Hide();
    w.外形框_系统设置_新增管理员->Hide();
    w.外形框_修改消费项目->Hide();
}

void Operators::SaveListOrderOption() {
    const bool ticked = program_.window().选择框_新纪录在最前->Ticked();
    // Written on every click, one of two texts according to the box's state.
    data::WriteConfig(data::kSectionListDisplay, data::kKeyNewestFirst, ticked ? "真" : "假");
}

bool Operators::PasswordReentry(const std::string& prompt, const std::string& title) {
    // Password-style input; an empty optional is Cancel, which returns false with no message.
    const std::optional<std::string> typed =
        program_.dialogs.Input(prompt, title, {}, true, layout::kPasswordChars);
    if (!typed) {
        return false;
    }
    // Compared with the login password box, which is disabled after login but keeps its text.
    if (*typed != program_.window().编辑框_密码->Text()) {
        program_.dialogs.Message("密码验证错误，不能修改", kTitleNotice, MessageButtons::Ok,
                                 MessageIcon::None);
        return false;
    }
    return true;
}

void Operators::HideSettingsSubPanels() {
    auto& w = program_.window();
    w.外形框_修改密码->Hide();
    w.外形框_系统设置_新增管理员->Hide();
    w.外形框_修改消费项目->Hide();
}

void Operators::ShowSettingsSubPanel(PushButton& button, Frame& panel) {
    panel.move(button.Left(), layout::PanelTopBelow(button));
    panel.Show();
    panel.BringToFront();
}

bool Operators::OpenSubPanelAfterReentry(const std::string& prompt, const std::string& title,
                                         PushButton& button, Frame& panel) {
    // Every panel is hidden before the question, so a failed reentry leaves none open.
    HideSettingsSubPanels();
    // Lets the hiding repaint before the modal input takes over.
    RunPendingEvents();
    if (!PasswordReentry(prompt, title)) {
        return false;
    }
    ShowSettingsSubPanel(button, panel);
    return true;
}

// ---------------------------------------------------------------- password change

void Operators::OpenPasswordChangePanel() {
    auto& w = program_.window();
    if (OpenSubPanelAfterReentry("修改密码需要二次确认原密码，请输入", "原密码二次确认",
                                 *w.按钮_系统设置_修改密码, *w.外形框_修改密码)) {
        w.编辑框_输入新密码->Focus();
    }
}

void Operators::OnNewPasswordBoxKeyDown(int key_code, int /*key_state*/) {
    if (key_code == kKeyEnter) {
        program_.window().编辑框_新密码确认->Focus();
    }
}

void Operators::OnNewPasswordConfirmBoxKeyDown(int key_code, int /*key_state*/) {
    if (key_code == kKeyEnter) {
        ConfirmPasswordChange();
    }
}

void Operators::ConfirmPasswordChange() {
    auto& w = program_.window();
    const std::string new_password = w.编辑框_输入新密码->Text();
    const std::string confirmation = w.编辑框_新密码确认->Text();
    // An empty box and a mismatch get the same message, and the focus goes back to the first box.
    if (new_password.empty() || confirmation.empty() || new_password != confirmation) {
        program_.dialogs.Message("两次输入密码不一样，请重试", kTitleNotice, MessageButtons::Ok,
                                 MessageIcon::None);
        w.编辑框_输入新密码->Focus();
        return;
    }
    // A new password equal to the login password is refused before any write.
    if (new_password == w.编辑框_密码->Text()) {
        program_.dialogs.Message("你输入的新密码和原密码一致，无需修改", kTitleNotice,
                                 MessageButtons::Ok, MessageIcon::None);
        w.编辑框_输入新密码->Focus();
        return;
    }
    // The rows of the name as typed at the login, not the row's own text.
    const data::Write write = PasswordChangeWrite(w.编辑框_用户名->Text(), new_password);
    const data::Result changed = program_.waits.WriteWhileWaiting(*w.载入条, [&] {
        data::SharedSession session = program_.db.Acquire();
        return session.Write(write);
    });
    // The outcome is unknown, so the process keeps running; the message asks for a later login
    // with the new password to find out.
    if (changed.Unknown()) {
        program_.dialogs.Message(kPasswordUnknown, kTitleNotice, MessageButtons::Ok,
                                 MessageIcon::Warning);
        return;
    }
    if (!changed) {
        program_.dialogs.Message("修改失败，请联系管理员", kErrorCodeTitle, MessageButtons::Ok,
                                 MessageIcon::Error);
        return;
    }
    program_.dialogs.Message("修改成功，需要重新登录", kTitleNotice, MessageButtons::Ok,
                             MessageIcon::None);
    // The process exits after a change, so the next login has to use the new password.
    program_.ExitProcess(0);
}

// ---------------------------------------------------------------- new operators

void Operators::OpenAddOperatorPanel() {
    auto& w = program_.window();
    if (OpenSubPanelAfterReentry("新增管理员需要二次确认密码，请输入", "密码二次确认",
                                 *w.按钮_系统设置_新增管理员, *w.外形框_系统设置_新增管理员)) {
        w.编辑框_新增管理员_姓名->Focus();
    }
}

void Operators::ConfirmAddOperator() {
    auto& w = program_.window();
    const std::string name = w.编辑框_新增管理员_姓名->Text();
    const std::string login_name = w.编辑框_新增管理员_手机号->Text();
    const std::string password = w.编辑框_新增管理员_密码->Text();
    const std::string confirmation = w.编辑框_新增管理员_密码确认->Text();
    if (name.empty() || login_name.empty() || password.empty()) {
        program_.ShowBalloonTip("姓名、手机号、密码都不能为空，请重试");
        // Ends on the last empty box of the three.
        if (name.empty()) {
            w.编辑框_新增管理员_姓名->Focus();
        }
        if (login_name.empty()) {
            w.编辑框_新增管理员_手机号->Focus();
        }
        if (password.empty()) {
            w.编辑框_新增管理员_密码->Focus();
        }
        return;
    }
    // Only compared here: an empty confirmation with a filled password is reported as a mismatch.
    if (password != confirmation) {
        program_.ShowBalloonTip("两次输入密码不一样，请重试");
        w.编辑框_新增管理员_密码确认->Focus();
        return;
    }
    // Runs only once login_name is known to be non-empty.
    if (LooksLikeAnother(login_name)) {
        program_.ShowBalloonTip(kLoginNameEdges);
        w.编辑框_新增管理员_手机号->Focus();
        return;
    }
    // The insert only writes while the name is free, so a desk that takes it
    // meanwhile leaves the row unwritten, which the read-back tells.
    const data::Write write = OperatorInsertWrite(login_name, name, password);
    bool taken = false;
    bool reserved = false;
    // The precheck, the insert and the read-back share one session; taken and reserved are written
    // inside and read after the wait ends.
    const data::Result inserted = program_.waits.WriteWhileWaiting(*w.载入条, [&] {
        data::SharedSession session = program_.db.Acquire();
        data::RecordSet before = session.Query(OperatorInsertPrecheck(write, login_name));
        // A failed precheck or one without a row writes nothing and returns a default Result,
        // which the checks below then judge.
        if (before.Failed() || before.RowCount() == 0) {
            return data::Result{};  // nothing was written
        }
        taken = before.Text("taken") == "1";
        // Any text other than "0", the empty text included, counts as reserved.
        reserved = before.Text("reserved") != "0";
        if (taken || reserved) {
            return data::Result{};
        }
        data::Result result = session.Write(write);
        if (result) {
            // The read-back looks for this attempt's own row by the mark the precheck returned; no
            // row means the name went to someone else.
            const data::RecordSet mine = session.Query(write.check_sql(before.Text("mark")));
            if (!mine.Failed() && mine.RowCount() == 0) {
                taken = true;  // another desk took the name meanwhile
                return data::Result{};
            }
        }
        return result;
    });
    // Reserved is reported before taken, and both keep the form for a new login name.
    if (reserved) {
        program_.ShowBalloonTip(kLoginNameReserved);
        w.编辑框_新增管理员_手机号->Focus();
        return;
    }
    if (taken) {
        program_.ShowBalloonTip("该登录名已经存在，请更换登录名");
        w.编辑框_新增管理员_手机号->Focus();
        return;
    }
    if (inserted.Unknown()) {
        program_.ShowBalloonTip(kOperatorUnknown);  // a retry could add the account twice
        return;
    }
    if (!inserted) {
        program_.ShowBalloonTip("新增管理员失败，请联系管理员，错误代码[0452155855]");
        return;
    }
    program_.ShowBalloonTip("操作成功，你可以使用新账户登录系统");
    // Cleared only on success; every failure above keeps the typed values for correction.
    w.编辑框_新增管理员_姓名->SetText("");
    w.编辑框_新增管理员_手机号->SetText("");
    w.编辑框_新增管理员_密码->SetText("");
    w.编辑框_新增管理员_密码确认->SetText("");
}

}  // namespace kob
