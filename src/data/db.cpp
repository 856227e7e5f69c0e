#include "data/db.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <strings.h>

#include <atomic>
#include <charconv>
#include <limits>

#include "data/settling.h"
#include "platform/core/text.h"

namespace kob::data {
namespace {

constexpr uint32_t kReuseMilliseconds = 60000;

// A server that stops answering must not freeze the window for good; the
// program's statements take well under a second, so the read time-out only
// ends a hang.
std::atomic<unsigned> read_timeout_seconds{kReadTimeoutSeconds};
std::atomic<unsigned> connect_timeout_seconds{kConnectTimeoutSeconds};
std::atomic<unsigned> endpoint_port{DbEndpoint::kPort};
std::atomic<uint64_t> server_answers{0};

bool LibraryReady() {
    // mysql_init would do this too, but not safely from two threads at once.
    static const bool ready = mysql_library_init(0, nullptr, nullptr) == 0;
    return ready;
}

MYSQL* Connect(unsigned read_timeout, unsigned port, unsigned* error = nullptr) {
    unsigned ignored = 0;
    unsigned& failure = error != nullptr ? *error : ignored;
    failure = CR_OUT_OF_MEMORY;
    if (!LibraryReady()) {
        return nullptr;
    }
    MYSQL* connection = mysql_init(nullptr);
    if (connection == nullptr) {
        return nullptr;
    }
    // The charset goes in before the connect (not SET NAMES afterwards), so
    // that the library escapes and the server reads the texts as GBK.
    mysql_optionsv(connection, MYSQL_SET_CHARSET_NAME, "gbk");
    const unsigned connect_timeout = connect_timeout_seconds.load();
    mysql_optionsv(connection, MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout);
    mysql_optionsv(connection, MYSQL_OPT_READ_TIMEOUT, &read_timeout);
    mysql_optionsv(connection, MYSQL_OPT_WRITE_TIMEOUT, &read_timeout);
    const my_bool reconnect = 0;
    mysql_optionsv(connection, MYSQL_OPT_RECONNECT, &reconnect);
    if (mysql_real_connect(connection, DbEndpoint::kHost, DbEndpoint::kAccount,
                           DbEndpoint::kPassword, DbEndpoint::kSchema, port, nullptr,
                           0) == nullptr) {
        failure = mysql_errno(connection);
        mysql_close(connection);
        return nullptr;
    }
    failure = 0;
    return connection;
}

// The library's own errors, as opposed to the server's answers.
bool ClientError(unsigned error) {
    return (error >= CR_MIN_ERROR && error <= CR_MAX_ERROR) ||
           (error >= CR_EVENT_CREATE_FAILED && error <= CR_MARIADB_LAST_ERROR);
}

// A connect the server answered by turning the program's account away.
bool AccountRefusal(unsigned error) {
    switch (error) {
        case ER_DBACCESS_DENIED_ERROR:
        case ER_ACCESS_DENIED_ERROR:
        case ER_HOST_NOT_PRIVILEGED:
        case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
        case ER_MUST_CHANGE_PASSWORD_LOGIN:
        case ER_ACCOUNT_HAS_BEEN_LOCKED:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ConnectionLost(unsigned error) {
    switch (error) {
        case CR_SERVER_GONE_ERROR:
        case CR_SERVER_LOST:
        case CR_SERVER_LOST_EXTENDED:
        case ER_CONNECTION_KILLED:
        case ER_SERVER_SHUTDOWN:
        case ER_NET_READ_ERROR:
        case ER_NET_READ_INTERRUPTED:
            return true;
        default:
            return false;
    }
}

std::string QuotedValues(const ColumnValues& row) {
    std::string out = "('";
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            out += "','";
        }
        out += EscapeSqlText(row[i].second);
    }
    out += "')";
    return out;
}

std::string InsertStatement(std::string_view table, const ColumnValues& row) {
    std::string sql = "INSERT INTO `";
    sql += table;
    sql += "`(";
    for (size_t i = 0; i < row.size(); ++i) {
        sql += i > 0 ? ",`" : "`";
        sql += row[i].first;
        sql += "`";
    }
    return sql + ") VALUES " + QuotedValues(row);
}

void SetReadTimeout(unsigned seconds) {
    read_timeout_seconds = seconds;
}

void SetConnectTimeout(unsigned seconds) {
    connect_timeout_seconds = seconds;
}

void SetEndpointPortForTests(unsigned port) {
    endpoint_port = port;
}

unsigned EndpointPort() {
    return endpoint_port.load();
}

MYSQL* ConnectEndpoint(unsigned* error) {
    return Connect(read_timeout_seconds.load(), endpoint_port.load(), error);
}

MYSQL* ConnectEndpointOnPort(unsigned port) {
    return Connect(read_timeout_seconds.load(), port);
}

MYSQL* ConnectEndpointWithReadTimeout(unsigned seconds) {
    return Connect(seconds, endpoint_port.load());
}

void CloseConnection(MYSQL*& connection) {
    if (connection != nullptr) {
        ForgetSessionLock(connection);
        mysql_close(connection);
        connection = nullptr;
    }
}

bool Result::DuplicateKey() const {
    return outcome == Outcome::Refused && error == ER_DUP_ENTRY;
}

Failure Result::Cause() const {
    if (outcome == Outcome::Done) {
        return Failure::None;
    }
    if (at_connect) {
        return AccountRefusal(error) ? Failure::AccountRefused : Failure::Unreachable;
    }
    if (outcome == Outcome::Unknown || ConnectionLost(error) || ClientError(error)) {
        return Failure::Unreachable;
    }
    return Failure::Statement;  // the server's refusal, or a text never sent
}

Result ConnectFailed(unsigned error) {
    Result result{Outcome::Refused, error != 0 ? error : CR_CONNECTION_ERROR};
    result.at_connect = true;
    return result;
}

// ---- RecordSet

RecordSet::RecordSet(MYSQL_RES* result) : result_(result) {
    MoveTo(0);
}

RecordSet::RecordSet(RecordSet&& other) noexcept
    : result_(other.result_),
      failed_(other.failed_),
      cause_(other.cause_),
      row_(other.row_),
      lengths_(other.lengths_),
      row_index_(other.row_index_) {
    other.result_ = nullptr;
    other.row_ = nullptr;
    other.lengths_ = nullptr;
}

RecordSet& RecordSet::operator=(RecordSet&& other) noexcept {
    if (this != &other) {
        Free();
        result_ = other.result_;
        failed_ = other.failed_;
        cause_ = other.cause_;
        row_ = other.row_;
        lengths_ = other.lengths_;
        row_index_ = other.row_index_;
        other.result_ = nullptr;
        other.row_ = nullptr;
        other.lengths_ = nullptr;
    }
    return *this;
}

RecordSet::~RecordSet() {
    Free();
}

uint64_t RecordSet::RowCount() const {
    return result_ ? mysql_num_rows(result_) : 0;
}

void RecordSet::MoveTo(uint64_t row) {
    if (result_ == nullptr) {
        return;
    }
    // After a fetch the cursor stands on the next row; a seek walks the rows
    // from the first, which makes reading them in order quadratic.
    const bool next = row_ != nullptr && row == row_index_ + 1;
    row_ = nullptr;
    lengths_ = nullptr;
    if (row >= mysql_num_rows(result_)) {
        return;
    }
    if (!next) {
        mysql_data_seek(result_, row);
    }
    row_ = mysql_fetch_row(result_);
    row_index_ = row;
    lengths_ = row_ ? mysql_fetch_lengths(result_) : nullptr;
}

bool SameColumnName(std::string_view name, std::string_view wanted) {
    return name.size() == wanted.size() &&
           strncasecmp(name.data(), wanted.data(), wanted.size()) == 0;
}

const char* RecordSet::Field(std::string_view column, unsigned long* length) const {
    if (row_ == nullptr || lengths_ == nullptr) {
        return nullptr;
    }
    const unsigned count = mysql_num_fields(result_);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_);
    for (unsigned i = 0; i < count; ++i) {
        if (SameColumnName({fields[i].name, fields[i].name_length}, column)) {
            *length = lengths_[i];
            return row_[i];  // nullptr for NULL
        }
    }
    return nullptr;
}

std::string RecordSet::Text(std::string_view column) const {
    unsigned long length = 0;
    const char* value = Field(column, &length);
    return value ? GbkToUtf8(std::string_view(value, length)) : std::string();
}

std::string RecordSet::TextAt(unsigned index) const {
    if (row_ == nullptr || lengths_ == nullptr || index >= mysql_num_fields(result_) ||
        row_[index] == nullptr) {
        return std::string();
    }
    return GbkToUtf8(std::string_view(row_[index], lengths_[index]));
}

int32_t RecordSet::Int32(std::string_view column) const {
    unsigned long length = 0;
    const char* value = Field(column, &length);
    // Digits, blanks and signs are the same bytes in GBK: no conversion.
    return value ? ToInt32(std::string_view(value, length)) : 0;
}

int64_t SumValue(std::string_view text) {
    // SUM over a text column is a double, which the server writes as "1e17"
    // from 10^15 on: read that as the number it is, held at the limits.
    if (text.find_first_of("eE") != std::string_view::npos) {
        double d = 0;
        const std::errc error = std::from_chars(text.data(), text.data() + text.size(), d).ec;
        if (error == std::errc::result_out_of_range) {
            return text.front() == '-' ? std::numeric_limits<int64_t>::min()
                                       : std::numeric_limits<int64_t>::max();
        }
        if (error == std::errc()) {
            constexpr double kTop = 9223372036854775808.0;  // 2^63
            if (d >= kTop) {
                return std::numeric_limits<int64_t>::max();
            }
            if (d <= -kTop) {
                return std::numeric_limits<int64_t>::min();
            }
            return static_cast<int64_t>(d);
        }
    }
    return ToInt64(text);
}

int64_t RecordSet::Int64(std::string_view column) const {
    unsigned long length = 0;
    const char* value = Field(column, &length);
    return value ? SumValue(std::string_view(value, length)) : 0;
}

void RecordSet::Free() {
    if (result_ != nullptr) {
        mysql_free_result(result_);
        result_ = nullptr;
    }
    row_ = nullptr;
    lengths_ = nullptr;
}

// ---- statements

Result ExecuteOn(MYSQL* connection, std::string_view sql) {
    if (connection == nullptr) {
        return Result{Outcome::Refused, CR_SERVER_GONE_ERROR};
    }
    // A text GBK cannot hold is not sent at all: nothing is stored mangled.
    const auto gbk = Utf8ToGbk(sql);
    if (!gbk) {
        return Result{Outcome::Refused, 0};
    }
    if (mysql_real_query(connection, gbk->data(), static_cast<unsigned long>(gbk->size())) == 0) {
        server_answers.fetch_add(1);
        return Result{Outcome::Done, 0};
    }
    const unsigned error = mysql_errno(connection);
    if (!ClientError(error)) {
        server_answers.fetch_add(1);  // the server's own refusal
    }
    return Result{ConnectionLost(error) ? Outcome::Unknown : Outcome::Refused, error};
}

uint64_t ServerAnswers() {
    return server_answers.load();
}

RecordSet StoreResultOf(MYSQL* connection) {
    if (connection == nullptr) {
        return RecordSet::Unread();
    }
    MYSQL_RES* result = mysql_store_result(connection);
    // No result and an error: the rows were lost on the way.
    if (result == nullptr && mysql_errno(connection) != 0) {
        const unsigned error = mysql_errno(connection);
        return RecordSet::Unread(
            Result{ConnectionLost(error) ? Outcome::Unknown : Outcome::Refused, error}.Cause());
    }
    return RecordSet(result);
}

// ---- shared connection

Database::~Database() {
    shared_.Free();
    CloseConnection(handle_);
}

SharedSession Database::Acquire() {
    return SharedSession(*this);
}

SharedSession::SharedSession(Database& db) : db_(&db), lock_(db.mutex_) {
    if (db.session_depth_++ == 0) {
        db.connect_failed_in_session_ = false;
    }
}

SharedSession::SharedSession(SharedSession&& other) noexcept
    : db_(other.db_), lock_(std::move(other.lock_)) {
    other.db_ = nullptr;
}

SharedSession::~SharedSession() {
    if (db_ != nullptr && --db_->session_depth_ == 0) {
        db_->shared_.Free();  // still under the lock
    }
}

MYSQL* SharedSession::GetDbConnection() {
    Database& d = *db_;
    bool renew = false;
    if (d.handle_ == nullptr) {
        // Nothing to reuse, whatever the time since the previous request:
        // the pause only decides when a live connection is renewed.
        renew = !d.connect_failed_in_session_;
    } else {
        // Modulo 2^32, read as signed: a wrap of the tick count costs nothing.
        const auto elapsed = static_cast<int32_t>(d.clock_.TickCount() - d.previous_tick_);
        renew = elapsed > static_cast<int32_t>(kReuseMilliseconds);
    }
    if (renew) {
        CloseConnection(d.handle_);
        ++d.connect_attempts_;
        unsigned error = 0;
        d.handle_ = d.connect_ ? d.connect_(&error) : nullptr;
        if (d.handle_ == nullptr) {
            d.connect_error_ = error;
            d.connect_failed_in_session_ = true;
        }
    }
    // Read again: time spent connecting does not count.
    d.previous_tick_ = d.clock_.TickCount();
    return d.handle_;
}

Result SharedSession::Note(Result result) {
    if (result.Unknown()) {
        CloseConnection(db_->handle_);
    }
    return result;
}

ReadStatus SharedSession::RunQuery(std::string_view sql) {
    // The result a caller left unfreed is released rather than leaked. A
    // stored result owns its rows and fields, so this is safe even when the
    // request below closes the connection it came from.
    db_->shared_.Free();
    db_->shared_ = Query(sql);
    return db_->shared_.Status();
}

RecordSet& SharedSession::SharedRecordSet() {
    return db_->shared_;
}

void SharedSession::FreeSharedRecordSet() {
    db_->shared_.Free();
}

Result SharedSession::Execute(std::string_view sql) {
    MYSQL* connection = GetDbConnection();
    if (connection == nullptr) {
        return ConnectFailed(db_->connect_error_);
    }
    return Note(ExecuteOn(connection, sql));
}

RecordSet SharedSession::StoreResult() {
    RecordSet set = StoreResultOf(db_->handle_);
    if (set.Cause() == Failure::Unreachable) {
        CloseConnection(db_->handle_);
    }
    return set;
}

RecordSet SharedSession::Query(std::string_view sql) {
    Result result = Execute(sql);
    if (result.Unknown()) {
        // Reading twice is harmless: the first statement after a server
        // restart need not fail.
        result = Execute(sql);
    }
    return result ? StoreResult() : RecordSet::Unread(result.Cause());
}

Result SharedSession::Write(const data::Write& w) {
    if (GetDbConnection() == nullptr) {
        return ConnectFailed(db_->connect_error_);
    }
    // WriteOn leaves a connection it found lost none: the next request
    // connects anew.
    return WriteOn(db_->handle_, w);
}

namespace {

// The rows of the statement just executed on connection, handed over as
// they arrive without storing the result; nullopt, with the error, when they
// could not all be read.
std::optional<int64_t> StreamRows(
    MYSQL* connection, const std::function<void(const std::vector<std::string>&)>& columns,
    const std::function<void(char**, unsigned long*)>& row, unsigned& error) {
    MYSQL_RES* stream = mysql_use_result(connection);
    if (stream == nullptr) {
        error = mysql_errno(connection);
        return std::nullopt;
    }
    const unsigned count = mysql_num_fields(stream);
    const MYSQL_FIELD* fields = mysql_fetch_fields(stream);
    std::vector<std::string> names;
    names.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        names.emplace_back(fields[i].name, fields[i].name_length);
    }
    columns(names);
    int64_t rows = 0;
    while (MYSQL_ROW fields_of_row = mysql_fetch_row(stream)) {
        row(fields_of_row, mysql_fetch_lengths(stream));
        ++rows;
    }
    // The end of the rows and a transfer cut short look alike until asked.
    error = mysql_errno(connection);
    mysql_free_result(stream);
    if (error != 0) {
        return std::nullopt;
    }
    return rows;
}

}  // namespace

ReadStatus SharedSession::StreamQuery(
    std::string_view sql, const std::function<void(const std::vector<std::string>&)>& columns,
    const std::function<void(char**, unsigned long*)>& row) {
    Result result = Execute(sql);
    if (result.Unknown()) {
        result = Execute(sql);
    }
    if (!result) {
        return ReadStatus{};
    }
    unsigned error = 0;
    const auto rows = StreamRows(db_->handle_, columns, row, error);
    if (!rows) {
        Note(Result{ConnectionLost(error) ? Outcome::Unknown : Outcome::Refused, error});
        return ReadStatus{};
    }
    return ReadStatus{true, *rows};
}

MYSQL* SharedSession::Handle() const {
    return db_->handle_;
}

// ---- private connections

PrivateConnection::PrivateConnection() : handle_(ConnectEndpoint(&connect_error_)) {}

PrivateConnection::~PrivateConnection() {
    CloseConnection(handle_);
}

Result PrivateConnection::Execute(std::string_view sql) {
    return handle_ != nullptr ? ExecuteOn(handle_, sql) : ConnectFailed(connect_error_);
}

Result PrivateConnection::Write(const data::Write& w) {
    return handle_ != nullptr ? WriteOn(handle_, w) : ConnectFailed(connect_error_);
}

RecordSet PrivateConnection::Query(std::string_view sql) {
    const Result result = Execute(sql);
    return result ? StoreResultOf(handle_) : RecordSet::Unread(result.Cause());
}

ReadStatus PrivateConnection::StreamQuery(
    std::string_view sql, const std::function<void(const std::vector<std::string>&)>& columns,
    const std::function<void(char**, unsigned long*)>& row) {
    if (!Execute(sql)) {
        return ReadStatus{};
    }
    unsigned error = 0;
    const auto rows = StreamRows(handle_, columns, row, error);
    return rows ? ReadStatus{true, *rows} : ReadStatus{};
}

}  // namespace kob::data
