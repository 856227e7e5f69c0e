#pragma once
// Operators and settings: login, login-name list, settings page and list
// order, password change, new operators.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/worker_handoff.h"

namespace kob {

class Program;
class PushButton;
class Frame;

namespace data {
class SharedSession;
}

// One bosslist row as the login-name list reads it.
struct OperatorRecord {
    std::string boss_id;
    std::string boss_tel;
    std::string boss_name;
    std::string boss_key;
};

class Operators {
  public:
    explicit Operators(Program& program);
    // Waits for a login-name worker that still runs: it uses the program's
    // database, which goes away with the program.
    ~Operators();
    Operators(const Operators&) = delete;
    Operators& operator=(const Operators&) = delete;

    // Binds this subsystem's handlers to the window's controls.
    void BindEvents();

    // Step of the window's creation: the login-name list on a worker thread,
    // not waited for.
    void StartLoginNameWorker();
    // True once the worker's items have reached the drop-down (also when
    // there were none); read on the window thread.
    bool LoginNameListFilled() const;

    // Login.
    void LogInOperator();
    // What the check learnt: the password matches or not, or why the server
    // could not tell.
    enum class LoginCheck { Matches, DoesNotMatch, Unreachable, AccountRefused, StatementFailed };
    LoginCheck VerifyOperatorLogin();
    void OnPasswordBoxKeyDown(int key_code, int key_state);
    void OnLoginNameBoxKeyDown(int key_code, int key_state);
    // Settings page.
    void ShowSettingsPage();
    void SaveListOrderOption();
    // True when the operator typed the login password again; otherwise the
    // caller stops (a mismatch has been reported, Cancel is silent).
    bool PasswordReentry(const std::string& prompt, const std::string& title);
    // The opening rule of the settings sub-panels: all three hidden first,
    // then the one panel placed 5 pixels below its button and shown.
    void HideSettingsSubPanels();
    void ShowSettingsSubPanel(PushButton& button, Frame& panel);
    // The panels behind the password asked again: the others hidden, then the
    // question, then the panel shown; false when the operator got no further.
    bool OpenSubPanelAfterReentry(const std::string& prompt, const std::string& title,
                                  PushButton& button, Frame& panel);
    // Password change.
    void OpenPasswordChangePanel();
    void OnNewPasswordBoxKeyDown(int key_code, int key_state);
    void OnNewPasswordConfirmBoxKeyDown(int key_code, int key_state);
    void ConfirmPasswordChange();
    // New operators.
    void OpenAddOperatorPanel();
    void ConfirmAddOperator();

  private:
    // What the login-name worker read.
    struct LoginNames {
        std::vector<std::string> items;
        int preselected = 0;
        bool unread = false;
    };
    // Login-name list: read on a worker thread, shown on the window thread.
    LoginNames ReadLoginNames();
    void ShowLoginNames(const LoginNames& names);
    static void ReadOperatorRow(data::SharedSession& session, OperatorRecord& record,
                                int32_t row_number);

    Program& program_;
    // Window-thread side of the login-name list.
    bool filled_ = false;
    // The list could not be read: it is read again after the next login
    // check that reaches the server.
    bool unread_ = false;
    // Such a second reading keeps the name the operator has typed meanwhile:
    // the remembered name must not take its place before the next attempt.
    bool keep_typed_name_ = false;
    WorkerHandoff login_names_;  // last: closed before the rest goes
};

}  // namespace kob
