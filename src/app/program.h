#pragma once
// The program state and everything a handler reaches: the window and its
// controls, the platform services, the database and the subsystems.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/server_waits.h"
#include "data/db.h"
#include "data/table_rows.h"
#include "platform/core/clock.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/services.h"

namespace kob {

class MainWindow;
class ReportList;
class Operators;
class Members;
class Checkout;
class Records;

// Column sort state shared by the three sortable lists.
struct SortState {
    ReportList* list = nullptr;
    int32_t direction = 0;  // flipped on every sort; 1 ascending
    int32_t column = 0;
    int32_t kind = 0;  // 1 text, 2 date-time, 3 number
    int32_t arrow_column = 0;
};

class Program {
  public:
    // Services the program uses; tests pass scripted ones.
    struct Services {
        Clock* clock = nullptr;
        Dialogs* dialogs = nullptr;
        Pointer* pointer = nullptr;
    };
    explicit Program(Services services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Builds the window, constructs the subsystems, binds their events and
    // runs the created event (OnMainWindowCreated).
    void CreateMainWindow();
    // Shows the window centred on the screen.
    void ShowMainWindow();

    // The window's created event.
    void OnMainWindowCreated();
    // The page-changed event of 选择夹1: the login guard.
    void OnPageStackChanged();

    Clock& clock;
    Dialogs& dialogs;
    Pointer& pointer;
    data::Database db;
    // The window's waits for the server and the writes they left unknown.
    ServerWaits waits;

    std::unique_ptr<MainWindow> main_window;
    MainWindow& window() { return *main_window; }

    // Program state.
    OperatorTexts CurrentOperator;
    int32_t LoggedIn = 0;
    std::atomic<int32_t> MemberListRefreshing{0};
    SortState ListSortState;

    std::unique_ptr<Operators> operators;
    std::unique_ptr<Members> members;
    std::unique_ptr<Checkout> checkout;
    std::unique_ptr<Records> records;

    // The balloon at the pointer moved 10 pixels up.
    void ShowBalloonTip(const std::string& text);
    // Ends the process at once with code, the exit clean-up first. When a
    // test has set exit_hook, that is called instead and this returns.
    void ExitProcess(int code);
    // Tests replace the process end (so a test can observe it).
    std::function<void(int code)> exit_hook;
};

// The exit clean-up: releases the CurrentOperator texts of the program
// StartProgram runs, once, however the process ends. Register it first
// thing; name the program once it exists.
void RegisterExitCleanUp();
void SetExitCleanUpProgram(Program* program);
void ExitCleanUp();

// What the balloon shows for an empty text.
inline constexpr const char* kBalloonDefaultText = "感谢你使用Nuvarte软件";

}  // namespace kob
