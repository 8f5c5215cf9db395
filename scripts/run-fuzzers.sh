#!/usr/bin/env bash
# Runs every built fuzz target for the given number of seconds, several at once (one per core by
# default), each on its own corpus folder. A target's output goes to <build>/fuzz-logs/<name>.log; the
# summary prints the runs each target made, and the script fails when any target found a fault.
# Every single allocation above malloc_mb megabytes (default 256) counts as a fault: no input of
# a few kilobytes may ask for that much.
set -euo pipefail
build=${1:?build folder}
seconds=${2:?seconds per target}
jobs=${3:-$(nproc)}
malloc_mb=${4:-256}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/fuzz-logs" "$build/corpus"

run_one() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$build/corpus/$name"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 -malloc_limit_mb="$malloc_mb" \
      -artifact_prefix="$build/fuzz-logs/$name-" \
      "$build/corpus/$name" "$root/fuzz/seeds/$name" >"$build/fuzz-logs/$name.log" 2>&1; then
    echo "$name: ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$name.log" | grep -o '[0-9]*$') runs"
  else
    echo "$name: FAILED, see $build/fuzz-logs/$name.log"
    return 1
  fi
}
export -f run_one
export build seconds root malloc_mb

ls "$build"/fuzz/*_fuzz | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
