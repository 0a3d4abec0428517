#!/usr/bin/env bash
# Builds every fuzz target with clang into build-fuzz/ (or $QX_FUZZ_BUILD_DIR) and runs each for
# RUNS inputs (default 100000) from a scratch copy of its seed corpus. Exits non-zero when a target
# does not build or an input makes one fail; the failing input is kept under the build folder.
#
#   scripts/fuzz.sh [RUNS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100000}
shift || true
build=${QX_FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(replyreceiver hqdrequest initext datetext entrynumber connstring)
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQX_BUILD_FUZZ=ON -DQX_BUILD_TESTS=OFF -DQX_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
# Longer inputs than these add no coverage: each reader takes one line, one string or one frame.
declare -A max_len=([hqdrequest]=2048)
# A small quarantine: the texts and frames of every input are many short-lived allocations, and
# the default one makes the allocator a large part of the cost of the run.
export ASAN_OPTIONS=quarantine_size_mb=16
for target in "${targets[@]}"; do
  work="$build/fuzz-runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/failures"
  cp fuzz/corpus/"$target"/* "$work/corpus/"
  echo "fuzz_$target: $runs inputs"
  if ! "$build/fuzz/fuzz_$target" -runs="$runs" -max_len="${max_len[$target]:-1024}" -print_final_stats=1 \
      -artifact_prefix="$work/failures/" "$work/corpus" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "fuzz_$target failed; the input is in $work/failures/" >&2
    exit 1
  fi
  grep -E "^Done|stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" | tr '\n' ' '
  echo
done
