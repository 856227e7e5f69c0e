/*
 * Shared setup for the benchmarks. Qt is put into offscreen test mode before the application
 * exists, and OnTestServer refuses any build not meant for a test server. LoggedInProgram returns
 * a shown main window already past the login. TableFiller wraps a private connection and prints
 * its failures under the benchmark's name. The statement builders number members from another
 * table's rows, and ClientSideBySide times the stock client running statements as parallel
 * processes.
 */
#include "bench_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>

#include "support/test_server.h"
#include "ui/main_window.h"

namespace kob::bench {

void PrepareQt() {
    // Only an unset platform is replaced, so a platform chosen in the environment still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
}

bool OnTestServer(const char* bench) {
    const std::string refusal = test::RefusalUnlessTestServer(bench);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<Program> LoggedInProgram(Program::Services services, int page) {
    auto program = std::make_unique<Program>(services);
    program->CreateMainWindow();
    program->LoggedIn = 1;
    program->CurrentOperator = {"1", "Rudal", "Rudal"};
    // The created event run by CreateMainWindow leaves 选择夹1 on page 3; this page replaces it.
    program->window().选择夹1->SetCurrentPage(page);
    program->ShowMainWindow();
    return program;
}

bool TableFiller::Connected() const {
    if (connection_.IsNone()) {
        std::fprintf(stderr, "%s: no server on port %u (bash scripts/db.sh start)\n", bench_,
                     data::DbEndpoint::kPort);
        return false;
    }
    return true;
}

bool TableFiller::Exec(const std::string& sql) {
    if (!connection_.Execute(sql)) {
        std::fprintf(stderr, "%s: statement failed: %s\n", bench_, sql.c_str());
        return false;
    }
    return true;
}

bool TableFiller::EmptyTables() {
    // && stops at the first statement that fails, so the tables after it are left as they were.
    return Exec("TRUNCATE TABLE `userlist`") && Exec("TRUNCATE TABLE `paylist`") &&
           Exec("TRUNCATE TABLE `costlist`");
}

std::string MemberNameExpression(std::string_view number) {
    const std::string u(number);
    // ELT picks the nth listed value. For number 25: surname 1+25%20=6, given name 1+(25 DIV
    // 20)%20=2, and, because 25%3 is not 0, a third character 1+(25 DIV 400)%10=1. Every multiple
    // of 3 gets a two-character name.
    return "CONCAT(ELT(1+" + u +
           "%20,'王','李','张','刘','陈','杨','黄','赵','吴','周','徐','孙','马','朱','胡','曾',"
           "'单','乐','解','仇'),ELT(1+(" +
           u +
           " DIV 20)%20,'小','建','国','明','华','丽','伟','芳','军','静','强','磊','洋','艳','勇',"
           "'杰','娟','涛','超','霞'),IF(" +
           u + "%3=0,'',ELT(1+(" + u +
           " DIV 400)%10,'平','刚','桂','英','兰','喆','犇','鑫','淼','燚')))";
}

std::string InsertMembersStatement(std::string_view number, std::string_view from) {
    const std::string u(number);
    // The phone is '13' followed by (number*7919) mod 10^9 padded to nine digits, so number 1
    // gives 13000007919.
    return "INSERT INTO `userlist`(`user_id`,`user_del`,`user_name`,`user_tel`) SELECT " + u +
           ",0," + MemberNameExpression(u) + ",CONCAT('13',LPAD((" + u +
           "*7919)%1000000000,9,'0')) FROM " + std::string(from);
}

double ClientSideBySide(const std::vector<std::string>& statements, bool gbk) {
    const std::string port = "-P" + std::to_string(data::DbEndpoint::kPort);
    const std::string password = std::string("-p") + data::DbEndpoint::kPassword;
    std::fflush(stdout);  // or a child would write our buffer again
    // Timing starts before the forks, so process start-up and connecting count in the seconds
    // returned.
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (const std::string& sql : statements) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::vector<const char*> args = {"mariadb", "--no-defaults", "--quick"};
            if (gbk) {
                args.push_back("--default-character-set=gbk");
            }
            for (const char* a : {"-h", data::DbEndpoint::kHost, port.c_str(), "-ukobrelan",
                                  password.c_str(), "kobrelan", "-e", sql.c_str()}) {
                args.push_back(a);
            }
            args.push_back(nullptr);
            execvp("mariadb", const_cast<char* const*>(args.data()));
            // Reached only when execvp failed; _exit skips the exit handlers and the stdio buffers
            // the child inherited.
            _exit(127);
        }
        children.push_back(pid);
    }
    bool ok = true;
    for (const pid_t pid : children) {
        int status = 0;
        // ok comes last, so every child is still waited for after one has failed. A child counts
        // only if it exited normally with status 0.
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             pid > 0 && ok;
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? s : -1;
}

}  // namespace kob::bench
