/*
 * Decides whether the tests may touch the server they are built for, returning an empty string
 * when they may and a refusal message otherwise. ServerDir picks the folder where db.sh keeps that
 * port's server. RefusalUnlessTestServer reads the token from that folder's test-marker file,
 * connects, and checks the server's marker row against it. It then checks that the server's data
 * directory and pid file are the folder's own, and that the pid in that file names a running
 * process.
 */
#include "support/test_server.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/db.h"

namespace kob::test {
namespace {

std::string Endpoint() {
    return std::string(data::DbEndpoint::kHost) + ":" + std::to_string(data::EndpointPort());
}

// Both name one existing file or directory, whatever links or trailing
// slashes lead to it.
bool SamePlace(const std::string& a, const std::string& b) {
    // canonical fails when a path does not exist, so a missing file counts as a different place
    // rather than an error.
    std::error_code error;
    const auto real_a = std::filesystem::canonical(a, error);
    if (error) {
        return false;
    }
    const auto real_b = std::filesystem::canonical(b, error);
    return !error && real_a == real_b;
}

bool ProcessRuns(const std::string& pid_file) {
    std::ifstream in(pid_file);
    long pid = 0;
    // An unreadable or non-positive pid counts as no process. The /proc check sees only processes
    // on this machine.
    if (!(in >> pid) || pid <= 0) {
        return false;
    }
    std::error_code error;
    return std::filesystem::exists("/proc/" + std::to_string(pid), error);
}

std::string Refusal(const char* program, const std::string& why) {
    const std::string port = std::to_string(data::EndpointPort());
    return std::string(program) + ": refused: the server on " + Endpoint() +
           " is not a test server made by scripts/db.sh\n  (" + why +
           ").\n  The tests and benchmarks empty the tables of the server they are built for,"
           "\n  so none of them runs against this one; nothing was written to it.\n  Build "
           "them for a test server (KOBRELAN_DB_PORT=" +
           port + " bash scripts/db.sh start);\n  a shop's build leaves them out: " +
           "-DKOBRELAN_TESTS=OFF -DKOBRELAN_BENCH=OFF.";
}

}  // namespace

std::string ServerDir() {
    const char* dir = std::getenv("KOBRELAN_DB_DIR");
    // KOBRELAN_DB_DIR counts only for the built-in port. For another port, say 3310, the folder is
    // <root>/.run/db-3310.
    if (dir && *dir && data::EndpointPort() == data::DbEndpoint::kPort) {
        return dir;
    }
    const char* source = std::getenv("KOBRELAN_SOURCE_DIR");
    const std::string root = source && *source ? source : KOBRELAN_TEST_SOURCE_DIR;
    return root + "/.run/db-" + std::to_string(data::EndpointPort());
}

std::string RefusalUnlessTestServer(const char* program) {
    const std::string dir = ServerDir();
    const std::string file = dir + "/test-marker";
    std::string expected;
    {
        // A missing file leaves expected empty, since >> reads only the first whitespace-separated
        // word.
        std::ifstream in(file);
        in >> expected;
    }
    // Connecting comes before the marker checks, so an unreachable server gets its own message
    // naming the start command.
    data::PrivateConnection connection;
    if (connection.IsNone()) {
        return std::string(program) + ": cannot connect to the test server on " + Endpoint() +
               "; start it with: KOBRELAN_DB_PORT=" + std::to_string(data::EndpointPort()) +
               " bash scripts/db.sh start";
    }
    data::RecordSet marker =
        connection.Query("SELECT `token` FROM `kobrelan_test_marker`.`marker`");
    // Exactly one marker row is required. No schema, no read rights, or extra rows all refuse.
    if (marker.IsNone() || marker.RowCount() != 1) {
        return Refusal(program, "it holds no test marker readable by the program's account");
    }
    // A missing or empty token file refuses even when the server does hold a marker.
    if (expected.empty()) {
        return Refusal(program, "there is no " + file + " to compare its marker with");
    }
    if (marker.TextAt(0) != expected) {
        return Refusal(program, "its marker differs from " + file);
    }
    // The marker comes along with a copy of the data directory; where the
    // server runs does not.
    data::RecordSet place = connection.Query("SELECT @@datadir, @@pid_file");
    if (place.IsNone() || place.RowCount() != 1) {
        return Refusal(program, "it does not tell its data directory");
    }
    const std::string data_dir = dir + "/data";
    if (!SamePlace(place.TextAt(0), data_dir)) {
        return Refusal(program, "it runs on the data directory " + place.TextAt(0) + ", not on " +
                                    data_dir + " that db.sh made for this port");
    }
    const std::string pid_file = dir + "/mariadbd.pid";
    if (!SamePlace(place.TextAt(1), pid_file)) {
        return Refusal(program, "its pid file is " + place.TextAt(1) + ", not " + pid_file +
                                    " that db.sh starts it with");
    }
    // The pid file's path must match, and its pid must be alive.
    if (!ProcessRuns(pid_file)) {
        return Refusal(program, "no process of " + pid_file + " runs on this machine");
    }
    return {};
}

}  // namespace kob::test
