# Sourced by db.sh and install_check.sh: the files of a private MariaDB
# server kept in one directory.
#   server_paths DIR NAME   sets DATA, PIDFILE, LOG and SOCK for DIR; a socket
#                           path too long for Unix (108 bytes) moves to
#                           /tmp/NAME-<hash of DIR>.sock

server_paths() {
    local dir="$1" name="$2"
    # shellcheck disable=SC2034  # read by the scripts that source this one
    DATA="$dir/data"
    # shellcheck disable=SC2034
    PIDFILE="$dir/mariadbd.pid"
    # shellcheck disable=SC2034
    LOG="$dir/mariadbd.log"
    SOCK="$dir/mariadbd.sock"
    if [ "${#SOCK}" -gt 100 ]; then
        SOCK="/tmp/$name-$(printf '%s' "$dir" | md5sum | cut -c1-8).sock"
    fi
}
