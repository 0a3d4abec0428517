#!/usr/bin/env bash
# Code below the screens hands a failure back (recordFailure) for its caller to show; it never
# beeps or opens a box itself. Prints each call that does, and fails.
set -euo pipefail
src=${1:?usage: no-windows-below-screen.sh SRC_DIR}
cd "$src"
status=0
# The ticket work and the pure libraries: no failure box, no beep, no message or question.
if grep -rnE '\b(WriteErr|WriteErrBox)\(|->(beep|box|sure)\(' values protocol tickets; then
  status=1
fi
# The database layer: no failure box or beep (the start-up's connection messages aside).
if grep -rnE '\b(WriteErr|WriteErrBox)\(|->beep\(' db; then
  status=1
fi
exit $status
