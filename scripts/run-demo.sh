#!/usr/bin/env bash
# Runs QM305 on demo data: installs what is missing, builds, sets up a demo installation in a
# folder of its own, signs in the demo user as the menu program would, and starts the program.
# The demo keeps its settings store beside its data, so the real home and settings stay untouched.
#   scripts/run-demo.sh                  in a desktop session
#   xvfb-run -a scripts/run-demo.sh      on a machine without a display
# QX_DEMO_HOME chooses the demo folder (default ~/.local/share/qm305-demo); QX_BUILD_DIR the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/build.sh --target qm305 qxadmin
build="$root/${QX_BUILD_DIR:-build}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show the program on (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "Run the demo under a virtual display instead:" >&2
  echo "  xvfb-run -a scripts/run-demo.sh" >&2
  exit 2
fi

demo=${QX_DEMO_HOME:-$HOME/.local/share/qm305-demo}
mkdir -p "$demo"
export QX_HOME="$demo"
export XDG_CONFIG_HOME="$demo/config"

"$build/tools/qxadmin/qxadmin" init --demo
"$build/tools/qxadmin/qxadmin" login demo
echo "QM305 demo: data in $demo (user demo, store S001)"
exec "$build/src/qm305"
