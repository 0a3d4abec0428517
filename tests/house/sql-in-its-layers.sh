#!/usr/bin/env bash
# Every SQL text of the program lives in src/db or src/tickets; the message catalogue's reader
# keeps the one statement of its own file. A text counts as SQL when it begins with a statement's
# verb, or when it holds a clause anywhere in it (a WHERE, or a FROM followed by a table and what
# comes after one), so a fragment glued onto a statement elsewhere is found too. Comments do not
# count. Prints each text found elsewhere and fails.
set -euo pipefail
src=${1:?usage: sql-in-its-layers.sh SRC_DIR}
cd "$src"
verb='(select|insert|update|delete|begin|commit|rollback|create|drop|alter|discard|copy|lock|truncate|pragma|with|savepoint|release|vacuum|analyze|reindex|explain|set|values)'
clause='([[:space:]]where[[:space:]]|[[:space:]]from[[:space:]]+[a-z_][a-z0-9_]*[[:space:]]*(where|order|group|inner|left|join|;|"))'
found=$(grep -rnEi --include='*.cpp' --include='*.h' \
  "\"[[:space:]]*${verb}[[:space:]]|\"[^\"]*${clause}" . \
  | grep -vE '^\./(db|tickets)/|^\./frame/msgcatalog\.cpp:' \
  | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)
if [ -n "$found" ]; then
  echo "SQL outside src/db and src/tickets:"
  echo "$found"
  exit 1
fi
