#!/usr/bin/env bash
# Configures and builds into build/ (or $QX_BUILD_DIR); arguments go to cmake --build (e.g. --target qm305).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QX_BUILD_DIR:-build}
# The tree stays formatted: a change that breaks .clang-format stops the build.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror --style=file
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" "$@"
