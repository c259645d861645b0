#!/usr/bin/env bash
# Runs a command beside a PostgreSQL server of its own: a fresh cluster in a temporary folder,
# listening on 127.0.0.1 (a free port) and on a socket in that folder, removed when the command
# ends, whatever way it ends. PostgreSQL refuses to run as root, so as root the server runs as
# the "postgres" user.
#
# The command finds the server through TT_PG_HOST, TT_PG_PORT, TT_PG_SOCKET_DIR (superuser
# "postgres", trusted on the socket, scram passwords on TCP), and can stop and start it again
# with TT_PG_CTL (a pg_ctl command line for this cluster) and TT_PG_START_OPTIONS.
set -euo pipefail

bin="${TT_PG_BIN:-/usr/lib/postgresql/15/bin}"
dir="$(mktemp -d "${TMPDIR:-/tmp}/tt-pg-XXXXXX")"
chmod 0700 "$dir"

run_as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$dir"
  run_as_pg=(runuser -u postgres --)
fi

cleanup() {
  "${run_as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

"${run_as_pg[@]}" "$bin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C \
  --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }

options="-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off"
"${run_as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -o "$options" -l "$dir/server.log" -w -t 60 start >/dev/null

export TT_PG_HOST=127.0.0.1
export TT_PG_PORT="$port"
export TT_PG_SOCKET_DIR="$dir"
export TT_PG_CTL="${run_as_pg[*]} $bin/pg_ctl -D $dir/data"
export TT_PG_START_OPTIONS="$options"
export TT_PG_LOG="$dir/server.log"

status=0
"$@" || status=$?
if [ "$status" -ne 0 ] && [ -f "$dir/server.log" ]; then
  echo "--- last lines of the PostgreSQL log"
  tail -n 30 "$dir/server.log" || true
fi
exit "$status"
