#!/usr/bin/env bash
# Runs every benchmark program of the build, then the numpy/scipy comparison scripts beside them.
set -euo pipefail
build=${1:-build}
# The program runs its OpenMP threads with the passive wait policy; the in-process benchmarks do too.
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] && "$b" --benchmark_min_time=0.2
done
for s in "$(dirname "$0")"/*_compare.py; do
  [ -f "$s" ] && /usr/bin/python3 "$s" "$build"
done
exit 0
