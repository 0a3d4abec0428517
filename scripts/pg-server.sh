#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server on a free loopback port.
#   pg-server.sh start DIR   prints the port; the data folder and socket live in DIR
#   pg-server.sh stop DIR
#   pg-server.sh restart DIR  stops it (ending every session) and starts it again on the same port
# Besides the superuser postgres (no password), the server holds the headquarters database ZHQ
# with the main schema, owned by the account QXSA, which signs in with the password
# $QX_TEST_HQ_PASSWORD (default below; the tests use the same default).
set -euo pipefail
action=$1 dir=$2
root=$(cd "$(dirname "$0")/.." && pwd)
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
hq_password=${QX_TEST_HQ_PASSWORD:-QxHq-2468}
as_owner() {
  # initdb refuses to run as root: the server then belongs to the user postgres.
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# The headquarters account needs its password; everyone else on loopback is trusted.
require_hq_password() {
  local hba=$dir/data/pg_hba.conf tmp
  tmp=$(mktemp)
  { echo "host ZHQ QXSA 127.0.0.1/32 scram-sha-256"; cat "$hba"; } >"$tmp"
  cat "$tmp" >"$hba"
  rm -f "$tmp"
}
create_hq_database() {
  local port=$1
  "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U postgres -d postgres \
    -c "CREATE ROLE \"QXSA\" LOGIN PASSWORD '$hq_password'" \
    -c "CREATE DATABASE \"ZHQ\" OWNER \"QXSA\" ENCODING 'UTF8' TEMPLATE template0"
  PGPASSWORD=$hq_password "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U QXSA -d ZHQ \
    -f "$root/src/db/schema/main-postgres.sql"
}
case $action in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  # The databases sort text by a language's rules (ICU en-US, shipped with the server), as a real
  # installation's would: a query that compares ticket numbers without their byte order shows.
  as_owner "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
    --locale-provider=icu --icu-locale=en-US >"$dir/initdb.log" 2>&1
  require_hq_password
  for attempt in $(seq 1 20); do
    port=$(( 20000 + (RANDOM * 7 + attempt) % 40000 ))
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
         -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=50" start >/dev/null 2>&1; then
      create_hq_database "$port" >"$dir/hq.log" 2>&1 || { echo "could not create ZHQ; see $dir/hq.log" >&2; exit 1; }
      echo "$port"
      exit 0
    fi
  done
  echo "could not start PostgreSQL; see $dir/server.log" >&2
  exit 1 ;;
restart)
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 30 restart >/dev/null ;;
stop)
  as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true ;;
esac
