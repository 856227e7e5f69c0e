#pragma once
// Exactly once: a write whose connection is lost under it is neither lost
// nor run twice.
// - The mark: before the write, on the same connection, the highest id so far
//   (an insert's table) is read; rows after it are the write's candidates.
// - The session lock: each writing session takes a lock of its own name with
//   its first write and holds it while it lives; the server releases it when
//   the session ends, however it ends.
// - The wait for the lost session: it may still run the statement (a stalled
//   server reads it later). A new connection kills it if it is still there,
//   then takes its lock: from then on it can write nothing more.
// - The look-up: a row after the mark holding the row's own values is the
//   write; a write without one is harmless to run again.
// - The three outcomes: done (it took effect, or it did not and a second run
//   there succeeded), refused (nothing was written), unknown (the server
//   could not be reached within the settle time-out).
// - The later settling: an unknown write keeps its lock name and mark and is
//   settled once the server answers again. That only looks, never runs the
//   write again: what it did not do is told as not done.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/db.h"

namespace kob::data {

// A write whose outcome is settled when the connection is lost under it.
struct Write {
    std::string sql;
    // Statements run instead of sql, all in one transaction, all or none.
    std::vector<std::string> transaction;
    // Run first on the same connection; its first value becomes the mark
    // (for an insert: the table's highest id so far).
    std::string mark_sql;
    // A query that finds the write's effect (given the mark): a row when it
    // took effect. Without one the statement is harmless to run again.
    std::function<std::string(const std::string& mark)> check_sql;
};

// A statement whose second run changes nothing (an UPDATE to fixed values).
inline Write RepeatableWrite(std::string sql) {
    Write w;
    w.sql = std::move(sql);
    return w;
}

// An INSERT of one row into an auto-increment table, settled by the row's
// values: the mark is the table's highest id before it, and a row after the
// mark holding all of values is the insert.
Write InsertWrite(std::string sql, std::string_view table, std::string_view id_column,
                  const ColumnValues& values);
// The same for InsertStatement(table, row).
Write InsertRowWrite(std::string_view table, std::string_view id_column, const ColumnValues& row);

// Time-outs in seconds: the read time-out of every connection, how long
// an unknown write may take to settle and how long a connect may take.
// Tests shorten them.
struct Timeouts {
    unsigned read = kReadTimeoutSeconds;
    unsigned settle = 15;
    unsigned connect = kConnectTimeoutSeconds;
};
void SetTimeouts(Timeouts timeouts);
// Runs just before a write's statement goes out, on the writing thread; tests
// stall the server there. Set it while no write runs.
void SetBeforeWriteHook(std::function<void()> hook);

// Runs w on connection (refused when it is none). A connection found lost
// before anything was written is replaced once; one still lost is closed.
// When its outcome is unknown it closes connection
// (none afterwards) and settles it: waits, at most the settle time-out, for
// the lost session to end, looks on a new connection whether the write took
// effect and, when it did not, runs it there once more. Unknown only when the
// server could not be reached in time.
Result WriteOn(MYSQL*& connection, const Write& w);
// Settles a write that WriteOn left unknown, once the server answers again:
// waits, at most the settle time-out, for its session to end, then looks for
// its effect (never runs it again). Done when it took effect, Refused when it
// did not, Unknown (with unsettled) while that cannot be learnt yet.
Result SettleLater(const Write& w, const Unsettled& lost);

// The connection no longer holds a session lock: CloseConnection tells it,
// as a new connection may get the closed one's address.
void ForgetSessionLock(const MYSQL* connection);

}  // namespace kob::data
