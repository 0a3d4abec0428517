#!/usr/bin/env bash
# Every SQL text of the program lives in src/db or src/tickets; the message catalogue's reader
# keeps the one statement of its own file. Prints each text found elsewhere and fails.
set -euo pipefail
src=${1:?usage: sql-in-its-layers.sh SRC_DIR}
cd "$src"
found=$(grep -rnEi --include='*.cpp' --include='*.h' \
  '"[[:space:]]*(select|insert|update|delete|begin|commit|rollback|create|drop|alter|discard|copy|lock|truncate)[[:space:]]' . \
  | grep -vE '^\./(db|tickets)/|^\./frame/msgcatalog\.cpp:' || true)
if [ -n "$found" ]; then
  echo "SQL outside src/db and src/tickets:"
  echo "$found"
  exit 1
fi
