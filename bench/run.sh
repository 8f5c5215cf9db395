#!/usr/bin/env bash
# Runs every benchmark program of the build, then the numpy/scipy comparison scripts beside them.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] && "$b" --benchmark_min_time=0.2
done
for s in "$(dirname "$0")"/*_compare.py; do
  [ -f "$s" ] && /usr/bin/python3 "$s" "$build"
done
exit 0
