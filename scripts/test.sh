#!/usr/bin/env bash
# Builds and runs every test: an AddressSanitizer+UBSan tree (build-asan)
# runs the whole suite, a ThreadSanitizer tree (build-tsan) builds and runs
# the tests labelled threads where they are declared (tests/CMakeLists.txt),
# and shows that the tests and benchmarks refuse any other server than the
# test server (scripts/guard_check.sh). Database and window tests run side by
# side, each on a test server of its own: the one the trees are built for
# (KOBRELAN_DB_PORT) and KOBRELAN_TEST_SERVERS (4) more on the ports just
# above it. Starts the test servers that are not running and stops them
# again at the end. The demo's server (run.sh) is never touched.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
export KOBRELAN_DB_PORT="${KOBRELAN_DB_PORT:-17002}"
SERVERS="${KOBRELAN_TEST_SERVERS:-4}"
if ! [[ "$SERVERS" =~ ^[1-9][0-9]*$ ]]; then
    echo "test.sh: KOBRELAN_TEST_SERVERS must be 1 or more, not '$SERVERS'" >&2
    exit 2
fi
JOBS="$(nproc)"

bash scripts/setup.sh

# The extra servers keep their data under .run/db-<port>, whatever
# KOBRELAN_DB_DIR says for the built-in port's.
db() {  # port, db.sh arguments
    local port="$1"
    shift
    if [ "$port" = "$KOBRELAN_DB_PORT" ]; then
        bash scripts/db.sh "$@"
    else
        KOBRELAN_DB_PORT="$port" KOBRELAN_DB_DIR="" bash scripts/db.sh "$@"
    fi
}
ports=("$KOBRELAN_DB_PORT")
for ((i = 1; i <= SERVERS; i++)); do
    ports+=("$((KOBRELAN_DB_PORT + i))")
    if [ "${ports[-1]}" = "${KOBRELAN_DEMO_PORT:-17001}" ]; then
        echo "test.sh: the test servers on ${ports[*]} would take the demo's port" >&2
        exit 2
    fi
done
started=()
stop_db() {
    local port
    for port in "${started[@]}"; do
        db "$port" stop || true
    done
}
trap stop_db EXIT
for port in "${ports[@]}"; do
    if ! db "$port" status >/dev/null; then
        started+=("$port")
    fi
    db "$port" start  # also brings the account and schema up to date
done

# ctest hands each database or window test one of the extra servers
# (dbserver), and a test that runs the program itself the built-in port's
# (builtin_server).
RESOURCES="$ROOT/.run/test-servers-$KOBRELAN_DB_PORT.json"
{
    printf '{"version": {"major": 1, "minor": 0}, "local": [{\n  "dbserver": ['
    sep=""
    for port in "${ports[@]:1}"; do
        printf '%s{"id": "%s", "slots": 1}' "$sep" "$port"
        sep=", "
    done
    printf '],\n  "builtin_server": [{"id": "%s", "slots": 1}]\n}]}\n' "$KOBRELAN_DB_PORT"
} >"$RESOURCES"

configure() {  # build dir, extra options
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKOBRELAN_DB_PORT="$KOBRELAN_DB_PORT" "$@"
}

# Leaks are checked; Qt and the client library keep some process-wide caches
# that are reachable at exit and so not reported.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure build-asan -DKOBRELAN_ASAN=ON
cmake --build build-asan -j"$JOBS"
(cd build-asan && ctest --output-on-failure -j"$JOBS" --timeout 300 --resource-spec-file "$RESOURCES")

echo "== The tests and benchmarks refuse a server that is not a test server"
bash scripts/guard_check.sh build-asan

echo "== ThreadSanitizer"
configure build-tsan -DKOBRELAN_TSAN=ON
cmake --build build-tsan -j"$JOBS" --target kobrelan_threaded_tests
(cd build-tsan &&
    ctest --output-on-failure -L threads -j"$JOBS" --timeout 300 --resource-spec-file "$RESOURCES")

echo "test.sh: all tests passed"
