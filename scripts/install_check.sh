#!/usr/bin/env bash
# The README's shop install, followed as written, on a server as
# mariadb-install-db makes it by default (anonymous accounts included) and
# mariadbd runs it by default (host names resolved):
#   bash scripts/install_check.sh
# Takes the fenced blocks of README.md's "Install it in a shop" up to
# "**The program.**" and runs them in order: ```sql blocks in the server's
# client as its administrator, ```sh blocks in a shell at the repository's
# root. Then logs in over TCP with the window's own login check
# (tools/login_check.cpp, built for this server in build-install-check/) as
# the first operator the README enters.
# The throwaway server listens on 127.0.0.1:${KOBRELAN_INSTALL_CHECK_PORT:-17000}
# (clear of the demo's 17001 and of the test servers test.sh starts from 17002
# up), keeps its data under .run/install-check-<port>/, and is stopped and
# removed at the end, also on failure. Runs as root, the server's administrator: a new server's
# root account is the system's root, by socket.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
PORT="${KOBRELAN_INSTALL_CHECK_PORT:-17000}"
DIR="$ROOT/.run/install-check-$PORT"
BUILD="$ROOT/build-install-check"
# shellcheck source=server_paths.sh
. "$ROOT/scripts/server_paths.sh"
server_paths "$DIR" "kobrelan-install-check-$PORT"
export PATH="$PATH:/usr/sbin:/sbin"

fail() {
    echo "install_check.sh: $*" >&2
    exit 1
}

if [ "$(id -u)" -ne 0 ]; then
    fail "run it as root: the new server's root account is the system's root"
fi
if [ -f "$PIDFILE" ] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null; then
    fail "a server (pid $(cat "$PIDFILE")) still holds $DIR"
fi

bash scripts/setup.sh
echo "== The login check, built for 127.0.0.1:$PORT"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKOBRELAN_DB_HOST=127.0.0.1 -DKOBRELAN_DB_PORT="$PORT" \
    -DKOBRELAN_TESTS=OFF -DKOBRELAN_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target login_check

# ---- the README's steps
section="$(awk '
    /^## Install it in a shop$/ { inside = 1; next }
    inside && (/^## / || /^\*\*The program\.\*\*/) { exit }
    inside { print }
' README.md)"
[ -n "$section" ] || fail "README.md has no section \"## Install it in a shop\""

STEPS="$(mktemp -d)"
server_pid=""
stop_server() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        mariadb-admin --no-defaults -uroot -S "$SOCK" shutdown >/dev/null 2>&1 ||
            kill "$server_pid" 2>/dev/null || true
        for _ in $(seq 600); do
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$server_pid" 2>/dev/null; then
            kill -9 "$server_pid" 2>/dev/null || true
        fi
    fi
    server_pid=""
}
start_server() {  # extra mariadbd options
    mariadbd --no-defaults --user=root --datadir="$DATA" --bind-address=127.0.0.1 \
        --port="$PORT" --socket="$SOCK" --pid-file="$PIDFILE" --log-error="$LOG" "$@" \
        </dev/null >/dev/null 2>&1 &
    server_pid=$!
    local deadline=$((SECONDS + 30))
    until mariadb-admin --no-defaults -uroot -S "$SOCK" --connect-timeout=2 ping >/dev/null 2>&1; do
        kill -0 "$server_pid" 2>/dev/null || fail "the server ended while starting (port $PORT taken?)"
        [ "$SECONDS" -lt "$deadline" ] || fail "the server did not answer within 30 s"
        sleep 0.1
    done
}
finish() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -f "$LOG" ]; then
        echo "---- the server's warnings and errors" >&2
        grep -E '\[(Warning|ERROR)\]' "$LOG" | tail -n 10 >&2 || true
    fi
    stop_server
    rm -rf "$DIR" "$STEPS"
    rm -f "$SOCK"
    exit "$status"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# One file per fenced block: <n>.sql or <n>.sh, in the README's order.
printf '%s\n' "$section" | awk -v dir="$STEPS" '
    !fence && /^```(sql|sh)[[:space:]]*$/ {
        fence = 1; n++; file = sprintf("%s/%02d.%s", dir, n, substr($0, 4)); next
    }
    !fence && /^```/ { print "a fenced block of neither sql nor sh: " $0 > "/dev/stderr"; exit 1 }
    fence && /^```[[:space:]]*$/ { fence = 0; close(file); next }
    fence { print > file }
' || fail "README.md's install section has a block it cannot run"
mapfile -t steps < <(find "$STEPS" -type f | sort)
all="$(cat "${steps[@]}" /dev/null)"
for needed in "CREATE DATABASE kobrelan" "CREATE USER 'kobrelan'@" "GRANT ALL PRIVILEGES ON kobrelan.*" \
    "db/schema.sql" "INSERT INTO kobrelan.bosslist"; do
    grep -qF "$needed" <<<"$all" || fail "README.md's install section no longer says $needed"
done
# The first operator, as the INSERT enters it: login name, name, password.
operator="$(grep -A1 -F "INSERT INTO kobrelan.bosslist" <<<"$all" | tr '\n' ' ' |
    sed -n "s/.*VALUES ('\([^']*\)', '\([^']*\)', '\([^']*\)').*/\1\n\2\n\3/p")"
mapfile -t operator <<<"$operator"
if [ "${#operator[@]}" -ne 3 ] || [ -z "${operator[0]}" ]; then
    fail "README.md's first operator INSERT is not VALUES ('login', 'name', 'password')"
fi

echo "== A server as mariadb-install-db makes it, on 127.0.0.1:$PORT"
rm -rf "$DIR"
mkdir -p "$DIR"
# --no-defaults keeps this computer's /etc/mysql out; --force only skips the
# look-up of the host name, which a bare system may not resolve.
mariadb-install-db --no-defaults --datadir="$DATA" --user=root --force >"$DIR/install.log" 2>&1 ||
    {
        tail -n 25 "$DIR/install.log" >&2
        fail "mariadb-install-db failed"
    }
start_server

echo "install_check.sh: its accounts: $(command mariadb --no-defaults -uroot -S "$SOCK" -N -e \
    "SELECT GROUP_CONCAT(CONCAT(QUOTE(user), '@', QUOTE(host)) ORDER BY user, host SEPARATOR ', ')
     FROM mysql.global_priv")"

# The administrator's client as the README names it, on this server.
mariadb() { command mariadb --no-defaults -S "$SOCK" "$@"; }
export -f mariadb
export SOCK
for step in "${steps[@]}"; do
    echo "== README: $(head -n 1 "$step")"
    case "$step" in
        *.sql) mariadb -u root --default-character-set=utf8mb4 <"$step" ;;
        *.sh) bash -euo pipefail "$step" ;;
    esac
done

# The server knows a client on 127.0.0.1 as localhost while it resolves
# host names (its default), as 127.0.0.1 when told not to.
login() {  # how the server names the client
    echo "== The login of ${operator[0]} over TCP, the client known as $1"
    name="$("$BUILD/login_check" "${operator[0]}" "${operator[2]}")" ||
        fail "the program's login check failed for ${operator[0]}"
    [ "$name" = "${operator[1]}" ] ||
        fail "${operator[0]} logged in, but the name reads '$name', not '${operator[1]}'"
}
login localhost
stop_server
start_server --skip-name-resolve
login 127.0.0.1
echo "install_check.sh: the README's install lets ${operator[0]} ($name) log in on 127.0.0.1:$PORT"
