#pragma once
// The tests and benchmarks empty or replace the tables of the server the
// program is built for. They run only against a server that scripts/db.sh
// made for them and runs: its marker (schema kobrelan_test_marker) holds the
// random token that db.sh wrote beside the server's data directory, and the
// server runs on that very data directory with db.sh's pid file. A shop's
// server and the demo's never hold the marker; a server started by hand on a
// copy of a test server's data directory holds it, but runs elsewhere.
#include <string>

namespace kob::test {

// Where scripts/db.sh keeps the test server of the port the tests use (its
// data directory, pid file and marker): KOBRELAN_DB_DIR for the built-in
// port's server, .run/db-<port> under the sources for any other.
std::string ServerDir();

// Empty when the endpoint the tests use (data::EndpointPort()) is such a
// test server. Otherwise the refusal to show, naming host and port. Reads
// only, on a connection of its own.
std::string RefusalUnlessTestServer(const char* program);

}  // namespace kob::test
