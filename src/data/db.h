#pragma once
// The database as the program reaches it: the built-in endpoint, the one
// shared connection with its reuse rule and the shared result set, and
// private connections that one action opens for itself. How a write lost on
// the way is settled is data/settling.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/clock.h"

typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;

namespace kob::data {

struct DbEndpoint {
    static constexpr const char* kHost = KOBRELAN_DB_HOST;
    // From db/endpoint.conf, which scripts/db.sh reads as well.
    static constexpr const char* kAccount = KOBRELAN_DB_ACCOUNT;
    static constexpr const char* kPassword = KOBRELAN_DB_PASSWORD;
    static constexpr const char* kSchema = KOBRELAN_DB_SCHEMA;
    static constexpr unsigned kPort = KOBRELAN_DB_PORT;
};

// Opens a connection with the endpoint and the gbk character set; nullptr on
// any failure, with the library's error number in *error when asked. Short
// connect/read/write time-outs keep a stopped server from hanging the window;
// there is no automatic reconnect. A writing connection's session holds a
// lock of its own name while it lives, so that another connection can wait
// for it to end (data/settling.h).
MYSQL* ConnectEndpoint(unsigned* error = nullptr);
// The same on another port of the endpoint's host: tests put a relay there
// that plays a slow network.
MYSQL* ConnectEndpointOnPort(unsigned port);
// The same with a read time-out of its own: a settling's connections end
// within its time.
MYSQL* ConnectEndpointWithReadTimeout(unsigned seconds);
void CloseConnection(MYSQL*& connection);

// The read and connect time-outs of every connection, in seconds, until
// SetReadTimeout and SetConnectTimeout (SetTimeouts in data/settling.h)
// change them.
inline constexpr unsigned kReadTimeoutSeconds = 30;
inline constexpr unsigned kConnectTimeoutSeconds = 3;
void SetReadTimeout(unsigned seconds);
void SetConnectTimeout(unsigned seconds);
// The port every connect goes to: DbEndpoint::kPort unless a test program
// points it at another test server (tests run side by side, each on a
// server of its own). The program never calls it.
void SetEndpointPortForTests(unsigned port);
unsigned EndpointPort();

// How a statement ended, as the client library tells it.
enum class Outcome {
    Done,     // the server answered success
    Refused,  // nothing was written: the server said no, or nothing was sent
    Unknown,  // the connection was lost or timed out after the statement went out
};

// Why a request got no answer, as far as the program can tell: the handler
// picks what to say.
enum class Failure {
    None,
    Unreachable,     // no connection: the server did not answer, or the connection was lost
    AccountRefused,  // the server answered the connect and refused the program's account
    Statement,       // the server refused the statement itself
};

// What it takes to learn a lost write's outcome later: the session that
// may still run it (known by its lock) and the write's mark. Here, not in
// data/settling.h, because a Result carries it.
struct Unsettled {
    std::string lock_name;
    std::string mark;
};

struct Result {
    Result() = default;
    Result(Outcome outcome, unsigned error) : outcome(outcome), error(error) {}

    Outcome outcome = Outcome::Refused;
    unsigned error = 0;  // the server's or the library's error number; 0 when done
    // There was no connection to run it on: error is the failed connect's.
    bool at_connect = false;
    // Unknown from a settled write: how to settle it later.
    std::optional<Unsettled> unsettled;

    explicit operator bool() const { return outcome == Outcome::Done; }
    bool Unknown() const { return outcome == Outcome::Unknown; }
    // Another row already holds this key (a card number taken meanwhile).
    bool DuplicateKey() const;
    Failure Cause() const;
};

// The result of a request that found no connection: its connect failed.
Result ConnectFailed(unsigned error);

// A row to insert: column names and their texts, in the statement's order.
using ColumnValues = std::vector<std::pair<std::string_view, std::string>>;
// "('" + the escaped texts joined by "','" + "')", as every INSERT writes them.
std::string QuotedValues(const ColumnValues& row);
// "INSERT INTO `table`(`c1`,`c2`,...) VALUES " + QuotedValues(row): the
// columns named by row, in its order.
std::string InsertStatement(std::string_view table, const ColumnValues& row);

// How a read ended: its rows came back (maybe none), or they could not be
// read at all (no connection, refused, lost on the way). Every read tells
// the two apart, so that an unreachable server never looks like an empty shop.
struct ReadStatus {
    bool read = false;
    int64_t count = 0;
    bool Failed() const { return !read; }
};

// True when a column of a result is the one asked for by name: column names
// are not case-sensitive on the server either.
bool SameColumnName(std::string_view name, std::string_view wanted);
// The number a SUM or COUNT result's text stands for, held at the 64-bit
// limits (a sum of texts comes as "1e17" from 10^15 on).
int64_t SumValue(std::string_view text);

// A stored result. Texts come back as UTF-8, NULL as "" (or 0).
class RecordSet {
  public:
    RecordSet() = default;
    // The set of a read that could not be read: none, and Failed.
    static RecordSet Unread(Failure cause = Failure::Unreachable) {
        RecordSet set;
        set.failed_ = true;
        set.cause_ = cause;
        return set;
    }
    explicit RecordSet(MYSQL_RES* result);
    RecordSet(RecordSet&& other) noexcept;
    RecordSet& operator=(RecordSet&& other) noexcept;
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;
    ~RecordSet();

    bool IsNone() const { return result_ == nullptr; }
    // The statement that should have filled it could not be read.
    bool Failed() const { return failed_; }
    // Why it could not be read; None when it was.
    Failure Cause() const { return failed_ ? cause_ : Failure::None; }
    ReadStatus Status() const { return ReadStatus{!failed_, static_cast<int64_t>(RowCount())}; }
    uint64_t RowCount() const;
    // Makes row (0-based) the current row; the first row is current at first.
    void MoveTo(uint64_t row);
    // The current row's column by name; "" for NULL, no row or no such column.
    std::string Text(std::string_view column) const;
    // The current row's column by its 0-based position; "" as Text gives it.
    std::string TextAt(unsigned index) const;
    // Text(column) through ToInt32; NULL gives 0.
    int32_t Int32(std::string_view column) const;
    // Text(column) through SumValue, for SUM and COUNT results; NULL gives 0.
    int64_t Int64(std::string_view column) const;
    // Releases the result; the set is none afterwards. None: nothing happens.
    void Free();

  private:
    const char* Field(std::string_view column, unsigned long* length) const;
    MYSQL_RES* result_ = nullptr;
    bool failed_ = false;
    Failure cause_ = Failure::None;
    char** row_ = nullptr;
    unsigned long* lengths_ = nullptr;
    uint64_t row_index_ = 0;  // of row_, while it is set
};

inline void FreeRecordSet(RecordSet& set) {
    set.Free();
}

// Runs sql (UTF-8, converted to GBK) on connection. Refused when the
// connection is none, the text has a character GBK cannot hold, or the server
// refuses it; Unknown when the connection was lost on the way.
Result ExecuteOn(MYSQL* connection, std::string_view sql);
// The error (the library's or the server's) says that the connection was lost
// or timed out: what the statement did is unknown.
bool ConnectionLost(unsigned error);
// Whether any statement has been answered by the server since the count was
// last read: a request reached it.
uint64_t ServerAnswers();
// The result of the statement just executed on connection (none if it had none).
RecordSet StoreResultOf(MYSQL* connection);

class SharedSession;
struct Write;  // data/settling.h

// DbConnection and SharedRecordSet: one per program.
class Database {
  public:
    // How the shared connection is opened (nullptr and *error on failure);
    // tests pass one that can fail.
    using Connector = std::function<MYSQL*(unsigned* error)>;

    explicit Database(Clock& clock, Connector connect = ConnectEndpoint)
        : clock_(clock), connect_(std::move(connect)) {}
    // Frees the shared result and closes the shared connection.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Exclusive use of the shared connection and SharedRecordSet from here
    // until the session ends; the same thread may open nested sessions.
    SharedSession Acquire();

    // What the reuse rule has done so far, for tests and diagnostics.
    int ConnectAttempts() const { return connect_attempts_; }

  private:
    friend class SharedSession;
    std::recursive_mutex mutex_;
    Clock& clock_;
    Connector connect_;
    int session_depth_ = 0;  // nested sessions of the thread holding mutex_
    // DbConnection. The handle is none before the first request, after a
    // failed connect and once the library reported it lost: then there is
    // nothing to reuse and the next request connects.
    uint32_t previous_tick_ = 0;
    MYSQL* handle_ = nullptr;
    unsigned connect_error_ = 0;  // of the latest connect that failed
    // The outermost session's connect failed: its later requests return
    // none at once rather than wait for a second try.
    bool connect_failed_in_session_ = false;
    int connect_attempts_ = 0;
    // SharedRecordSet
    RecordSet shared_;
};

// A thread's turn at the shared connection: holds the Database's lock from
// Acquire() until it is destroyed. Ending the outermost session frees a
// shared result set still held and lets the other thread in.
class SharedSession {
  public:
    SharedSession(SharedSession&& other) noexcept;
    SharedSession(const SharedSession&) = delete;
    SharedSession& operator=(const SharedSession&) = delete;
    ~SharedSession();

    // The reuse rule: connects when there is no connection (first request,
    // failed connect, lost connection) and renews a live one after more than
    // 60000 ms since the previous request; stores the tick afterwards.
    MYSQL* GetDbConnection();
    // GetDbConnection, then sql into SharedRecordSet; its row count (0 and
    // Failed when it could not be read, SharedRecordSet then none). A result
    // still held is freed first.
    ReadStatus RunQuery(std::string_view sql);
    RecordSet& SharedRecordSet();
    void FreeSharedRecordSet();
    // GetDbConnection, then sql on the shared connection, for statements
    // without rows or whose result the caller stores itself.
    Result Execute(std::string_view sql);
    // The result of the statement just executed, in a set of the caller's own.
    // A statement that returns rows must have its result stored before the
    // next statement runs on the connection. Rows lost on the way leave the
    // connection to be replaced.
    RecordSet StoreResult();
    // GetDbConnection, then a reading statement into a set of the caller's
    // own (none and Failed on failure). Like RunQuery it is tried once more on a new
    // connection when the shared one turns out lost.
    RecordSet Query(std::string_view sql);
    // GetDbConnection, then w as WriteOn (data/settling.h) runs it.
    Result Write(const data::Write& w);
    // GetDbConnection, then a reading statement whose rows are handed over
    // one by one as they arrive, without storing the result: first the
    // column names, then each row's fields (GBK, nullptr for NULL) and their
    // lengths, valid during the call only. The number of rows, or Failed when
    // the statement or the transfer failed (rows already handed over then
    // count for nothing). Tried once more on a new connection, as Query is, when
    // the shared one turns out lost before the first row.
    ReadStatus StreamQuery(
        std::string_view sql,
        const std::function<void(const std::vector<std::string>& names)>& columns,
        const std::function<void(char** fields, unsigned long* lengths)>& row);
    MYSQL* Handle() const;

  private:
    friend class Database;
    explicit SharedSession(Database& db);
    // A statement's outcome on the shared connection; a lost connection is
    // closed, so that the next request connects anew.
    Result Note(Result result);
    Database* db_;
    std::unique_lock<std::recursive_mutex> lock_;
};

// A connection of one action's own, closed when it goes out of scope.
class PrivateConnection {
  public:
    PrivateConnection();
    ~PrivateConnection();
    PrivateConnection(const PrivateConnection&) = delete;
    PrivateConnection& operator=(const PrivateConnection&) = delete;

    bool IsNone() const { return handle_ == nullptr; }
    Result Execute(std::string_view sql);
    // WriteOn; the connection afterwards is the one the settling opened.
    Result Write(const data::Write& w);
    // Execute, then the stored result (none and Failed on failure).
    RecordSet Query(std::string_view sql);
    // Execute, then each row as it arrives, as SharedSession::StreamQuery
    // hands them over (not tried again); Failed when the statement or the
    // transfer failed.
    ReadStatus StreamQuery(
        std::string_view sql,
        const std::function<void(const std::vector<std::string>& names)>& columns,
        const std::function<void(char** fields, unsigned long* lengths)>& row);
    MYSQL* Handle() const { return handle_; }

  private:
    // Before handle_: the connect that initialises handle_ writes it.
    unsigned connect_error_ = 0;  // why the connect failed, when it did
    MYSQL* handle_ = nullptr;
};

}  // namespace kob::data
