#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, starts a private PostgreSQL
# server on loopback for the tests (with the headquarters database ZHQ of the account QXSA, see
# pg-server.sh) and a private CUPS scheduler with a PDF printer (cups-server.sh), runs CTest and
# stops both, then builds every fuzz target with clang and runs each for 100,000 inputs (fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/build.sh
build=${QX_BUILD_DIR:-build}
pgdir=$(mktemp -d /tmp/qx-pg.XXXXXX)
chmod 755 "$pgdir"
cupsdir=$(mktemp -d /tmp/qx-cups.XXXXXX)
trap '"$root"/scripts/pg-server.sh stop "$pgdir"; rm -rf "$pgdir"; "$root"/scripts/cups-server.sh stop "$cupsdir"; rm -rf "$cupsdir"' EXIT
QX_TEST_PG_PORT=$(scripts/pg-server.sh start "$pgdir")
export QX_TEST_PG_PORT QX_TEST_PG_USER=postgres
echo "PostgreSQL for the tests on 127.0.0.1:$QX_TEST_PG_PORT (headquarters database ZHQ as QXSA)"
QX_TEST_CUPS_SERVER=$(scripts/cups-server.sh start "$cupsdir")
export QX_TEST_CUPS_SERVER QX_TEST_CUPS_DIR=$cupsdir
echo "CUPS for the tests on $QX_TEST_CUPS_SERVER (printer QX_PDF, its files in $cupsdir/out)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel 2 --timeout 600
# Here everything a test needs is installed and the server is up: a test that skipped ran nothing and
# must not pass for one that did.
skipped=$(grep -E '^SKIP   :' Testing/Temporary/LastTest.log || true)
if [ -n "$skipped" ]; then
  echo "Tests skipped under the test command:"
  echo "$skipped"
  exit 1
fi
"$root"/scripts/fuzz.sh 100000
