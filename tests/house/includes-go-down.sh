#!/usr/bin/env bash
# Each layer of src/ includes only itself and the layers below it, as the libraries link (README's
# layer table, docs/architecture.md). Prints each include that goes up or sideways, and each folder
# of src/ that has no place in the table, and fails.
set -euo pipefail
src=${1:?usage: includes-go-down.sh SRC_DIR}
cd "$src"
declare -A below=(
  [values]="values"
  [protocol]="values protocol"
  [frame]="values frame"
  [db]="values frame db"
  [tickets]="values frame db tickets"
  [hqlink]="values protocol frame db tickets hqlink"
  [app]="values frame db app"
  [reports]="reports"
  [dialogs]="values frame db reports dialogs"
  [screen]="values protocol frame db tickets hqlink app reports dialogs screen"
  [hqd]="values protocol frame db tickets hqlink hqd"
)
status=0
for folder in */; do
  layer=${folder%/}
  if [ -z "${below[$layer]+set}" ]; then
    echo "src/$layer has no place in the layer table"
    status=1
    continue
  fi
  while IFS= read -r line; do
    [[ $line =~ \#include\ \"([a-z]+)/ ]] || continue
    target=${BASH_REMATCH[1]}
    [ -n "${below[$target]+set}" ] || continue
    case " ${below[$layer]} " in
      *" $target "*) ;;
      *) echo "$layer includes $target: $line"; status=1 ;;
    esac
  done < <(grep -rnE '^#include "[a-z]+/' "$layer" || true)
done
exit $status
