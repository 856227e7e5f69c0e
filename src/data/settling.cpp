#include "data/settling.h"

#include <errmsg.h>
#include <mysql.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>

#include "platform/core/text.h"

namespace kob::data {
namespace {

std::atomic<unsigned> settle_timeout_seconds{Timeouts{}.settle};

std::function<void()> before_write_hook;

// The lock name each writing connection's session holds: the server releases
// it when that session ends, however it ends, and no other session can hold it.
std::mutex session_locks_mutex;
std::unordered_map<const MYSQL*, std::string> session_locks;

std::string NewSessionLockName() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    const std::lock_guard<std::mutex> lock(mutex);
    char name[40];
    std::snprintf(name, sizeof name, "kobrelan-%016llx", static_cast<unsigned long long>(random()));
    return name;
}

std::string SessionLockName(const MYSQL* connection) {
    const std::lock_guard<std::mutex> lock(session_locks_mutex);
    const auto it = session_locks.find(connection);
    return it == session_locks.end() ? std::string() : it->second;
}

// The first value of a one-row query; nullopt when the query fails.
std::optional<std::string> Scalar(MYSQL* connection, std::string_view sql) {
    if (!ExecuteOn(connection, sql)) {
        return std::nullopt;
    }
    RecordSet set = StoreResultOf(connection);
    if (set.IsNone()) {
        return std::nullopt;
    }
    return set.RowCount() > 0 ? set.TextAt(0) : std::string();
}

// The mark a write is later checked against ("" without one). A settling
// waits on the lock of the session that wrote, so a session takes its lock
// before its first write, together with the mark read when there is one: a
// connection that only reads never spends a request on it.
std::optional<std::string> MarkBeforeWrite(MYSQL* connection, const std::string& mark_sql) {
    if (connection == nullptr || !SessionLockName(connection).empty()) {
        return mark_sql.empty() ? std::optional<std::string>(std::string())
                                : Scalar(connection, mark_sql);
    }
    const std::string name = NewSessionLockName();
    const std::string take = "GET_LOCK('" + name + "',0)";
    std::string mark;
    if (mark_sql.empty()) {
        if (!ExecuteOn(connection, "DO " + take)) {
            return std::nullopt;
        }
    } else {
        if (!ExecuteOn(connection, "SELECT (" + mark_sql + ")," + take)) {
            return std::nullopt;
        }
        RecordSet set = StoreResultOf(connection);
        if (set.IsNone() || set.RowCount() == 0 || set.TextAt(1) != "1") {
            return std::nullopt;
        }
        mark = set.TextAt(0);
    }
    const std::lock_guard<std::mutex> lock(session_locks_mutex);
    session_locks[connection] = name;
    return mark;
}

using SteadyClock = std::chrono::steady_clock;

unsigned SecondsLeft(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<unsigned>(left) : 0;
}

// w's statement, or its transaction: rolled back when a statement is
// refused; left to the server when the connection is lost (a session that
// ends uncommitted is rolled back there).
Result RunWrite(MYSQL* connection, const Write& w) {
    if (w.transaction.empty()) {
        return ExecuteOn(connection, w.sql);
    }
    Result result = ExecuteOn(connection, "START TRANSACTION");
    for (const std::string& statement : w.transaction) {
        if (!result) {
            break;
        }
        result = ExecuteOn(connection, statement);
    }
    if (result) {
        return ExecuteOn(connection, "COMMIT");
    }
    if (!result.Unknown()) {
        ExecuteOn(connection, "ROLLBACK");
    }
    return result;
}

Result Settle(const Write& w, const Unsettled& lost, SteadyClock::time_point deadline,
              bool run_again) {
    // The settling's connections live only as long as it does, with
    // time-outs that end within its time.
    Result result{Outcome::Unknown, CR_SERVER_LOST};
    std::string lock_name = lost.lock_name;
    MYSQL* fresh = nullptr;
    while (result.Unknown() && !lock_name.empty()) {
        while (fresh == nullptr && SecondsLeft(deadline) > 0) {
            fresh = ConnectEndpointWithReadTimeout(SecondsLeft(deadline));
            if (fresh == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        }
        if (fresh == nullptr) {
            break;
        }
        const auto holder = Scalar(fresh, "SELECT IS_USED_LOCK('" + lock_name + "')");
        if (holder && !holder->empty()) {
            // Only the lost session can hold its lock: ending it is safe.
            ExecuteOn(fresh, "KILL " + *holder);
        }
        const auto ended = holder ? Scalar(fresh, "SELECT GET_LOCK('" + lock_name + "'," +
                                                      std::to_string(SecondsLeft(deadline)) + ")")
                                  : std::nullopt;
        if (!ended) {
            CloseConnection(fresh);  // lost again: settle on yet another connection
            continue;
        }
        if (*ended != "1") {
            break;  // still running when the time ran out
        }
        ExecuteOn(fresh, "DO RELEASE_LOCK('" + lock_name + "')");
        if (w.check_sql) {
            const std::string check = w.check_sql(lost.mark);
            if (!ExecuteOn(fresh, check)) {
                CloseConnection(fresh);
                continue;
            }
            if (StoreResultOf(fresh).RowCount() > 0) {
                result = Result{Outcome::Done, 0};
                break;
            }
        }
        if (!run_again) {
            result = Result{Outcome::Refused, 0};  // over, and it did not take effect
            break;
        }
        // It did not take effect, or running it again is harmless.
        if (!MarkBeforeWrite(fresh, std::string())) {
            CloseConnection(fresh);
            continue;
        }
        result = RunWrite(fresh, w);
        lock_name = SessionLockName(fresh);
        if (result.Unknown()) {
            CloseConnection(fresh);
        }
    }
    if (result.Unknown()) {
        result.unsettled = Unsettled{lock_name, lost.mark};
    }
    CloseConnection(fresh);
    return result;
}

}  // namespace

Write InsertWrite(std::string sql, std::string_view table, std::string_view id_column,
                  const ColumnValues& values) {
    const std::string from = "FROM `kobrelan`.`" + std::string(table) + "`";
    std::string conditions;
    for (const auto& [column, value] : values) {
        // Compared as the server stored it, so "012" still finds card 12.
        conditions += " AND `" + std::string(column) + "` = '" + EscapeSqlText(value) + "'";
    }
    Write w;
    w.sql = std::move(sql);
    w.mark_sql = "SELECT COALESCE(MAX(`" + std::string(id_column) + "`),0) " + from;
    w.check_sql = [select = "SELECT 1 " + from + " WHERE `" + std::string(id_column) + "` > ",
                   conditions](const std::string& mark) {
        return select + mark + conditions + " LIMIT 1";
    };
    return w;
}

Write InsertRowWrite(std::string_view table, std::string_view id_column, const ColumnValues& row) {
    std::string sql = InsertStatement(table, row);
    return InsertWrite(std::move(sql), table, id_column, row);
}

void SetTimeouts(Timeouts timeouts) {
    SetReadTimeout(timeouts.read);
    settle_timeout_seconds = timeouts.settle;
    SetConnectTimeout(timeouts.connect);
}

void SetBeforeWriteHook(std::function<void()> hook) {
    before_write_hook = std::move(hook);
}

void ForgetSessionLock(const MYSQL* connection) {
    const std::lock_guard<std::mutex> lock(session_locks_mutex);
    session_locks.erase(connection);
}

Result WriteOn(MYSQL*& connection, const Write& w) {
    if (connection == nullptr) {
        // Its opener has just tried to connect: a second try would only
        // double the wait.
        return ConnectFailed(CR_SERVER_GONE_ERROR);
    }
    auto value = MarkBeforeWrite(connection, w.mark_sql);
    if (!value && ConnectionLost(mysql_errno(connection))) {
        // Nothing has been written yet: the lost connection is replaced once.
        CloseConnection(connection);
        unsigned error = 0;
        connection = ConnectEndpoint(&error);
        if (connection == nullptr) {
            return ConnectFailed(error);
        }
        value = MarkBeforeWrite(connection, w.mark_sql);
    }
    if (!value) {
        const unsigned error = mysql_errno(connection);
        if (ConnectionLost(error)) {
            CloseConnection(connection);  // left none: its next user connects anew
        }
        return Result{Outcome::Refused, error};
    }
    const std::string mark = *value;
    if (before_write_hook) {
        const auto hook = before_write_hook;  // the hook may unset itself
        hook();
    }
    Result result = RunWrite(connection, w);
    if (!result.Unknown()) {
        return result;
    }
    // The lost session may still run the statement (a stalled server reads
    // it later): it must be over before its effect is looked for.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(settle_timeout_seconds.load());
    Unsettled lost{SessionLockName(connection), mark};
    CloseConnection(connection);
    return Settle(w, lost, deadline, true);
}

Result SettleLater(const Write& w, const Unsettled& lost) {
    return Settle(w, lost, SteadyClock::now() + std::chrono::seconds(settle_timeout_seconds.load()),
                  false);
}

}  // namespace kob::data
