#!/usr/bin/env bash
# Code below the screens hands a failure back (recordFailure, or the link's notices) for its caller
# to show; it never beeps, opens a box or asks a question itself. Prints each call that does, and fails.
set -euo pipefail
src=${1:?usage: no-windows-below-screen.sh SRC_DIR}
cd "$src"
if grep -rnE '\b(WriteErr|WriteErrBox|ShowErr|DispElaMsg)\(|->(beep|box|sure|pick|signIn)\(' values protocol db tickets hqlink hqd; then
  exit 1
fi
exit 0
