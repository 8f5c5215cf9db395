#!/usr/bin/python3
"""The median, maximum and minimum filters on 10^6 samples of a random walk at windows 101, 1001
and 20001, against pandas' rolling median (rolling(w, center=True).median()) and
scipy.ndimage.maximum_filter1d / minimum_filter1d, all in one run:

- batch mode: the raw-doubles file through one favorite holding the one step, the best of several
  runs, less the best run with an empty favorite name (loading and writing alone): the filter's
  share of the run, in wall-clock time and in processor time (the latter keeps its meaning on a
  busy machine). The share holds the whole step, not the filter alone: the executor's fresh
  result column of 10^6 samples (8 MB) among it. The extreme filters' shares are near the noise
  of a whole run, so the window-20001 / window-101 ratio divides by at least 10 ms;
- in process: order_filters_bench of the given build.

Ratios are ours / peer (below 1: ours is faster). The batch results are checked against the peer
on the full windows (where both define the same window).

Usage: /usr/bin/python3 bench/order_filters_compare.py <build folder>
"""
import os
import resource
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd
from scipy import ndimage

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import benchmark_ms, best_ms  # noqa: E402

N = 1_000_000
WINDOWS = (101, 1001, 20001)
# filter name, persistent operation id, peer's name, peer
FILTERS = (
    ("Median", 39, "pandas rolling median", lambda x, w: pd.Series(x).rolling(w, center=True).median().to_numpy()),
    ("Maximum", 40, "scipy maximum_filter1d", lambda x, w: ndimage.maximum_filter1d(x, w, mode="nearest")),
    ("Minimum", 41, "scipy minimum_filter1d", lambda x, w: ndimage.minimum_filter1d(x, w, mode="nearest")),
)


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b


def write_favorites(path):
    """One favorite per filter and window, named e.g. "Median 1001", holding that one step."""
    favorites = [(f"{name} {w}", op_id, f"{w};") for name, op_id, _, _ in FILTERS for w in WINDOWS]
    body = struct.pack("<i", len(favorites))
    for name, op_id, params in favorites:
        body += text(name) + struct.pack("<i", 1) + struct.pack("<i", op_id) + text(params)
    with open(path, "wb") as f:
        f.write(struct.pack("<Q", len(body)) + body)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    program = os.path.join(build, "bin", "seriograph")
    x = np.cumsum(np.random.default_rng(48).normal(0.0, 1.0, N))
    ours_in_process = benchmark_ms(build, "order_filters_bench", "--benchmark_min_time=0.3")
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "walk.bin")
        x.astype("<f8").tofile(data)
        favorites = os.path.join(folder, "filters.sgf")
        write_favorites(favorites)
        output = os.path.join(folder, "out.bin")
        env = dict(os.environ, APPDATA=os.path.join(folder, "appdata"), TR_PERSONAL_FOLDER=os.path.join(folder, "docs"))
        env.pop("DISPLAY", None)

        def batch_s(name, repeats):
            """The best wall-clock and the best processor time of several runs, in seconds."""
            wall = cpu = float("inf")
            for _ in range(repeats):
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                start = time.perf_counter()
                subprocess.run([program, "-p", data, favorites, name, output], env=env, check=True, capture_output=True)
                wall = min(wall, time.perf_counter() - start)
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpu = min(cpu, after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
            return wall, cpu

        empty_wall, empty_cpu = batch_s("", 11)
        print(f"load average {open('/proc/loadavg').read().split()[0]}; {N} samples of a random walk")
        print(f"batch mode with an empty favorite (load and write): {empty_wall * 1000:.0f} ms, "
              f"processor {empty_cpu * 1000:.0f} ms")
        print("share: the batch run less the empty one, wall clock and processor time; in-proc: order_filters_bench")
        print(f"{'filter':14} {'batch ms':>9} {'share ms':>9} {'share cpu':>9} {'in-proc':>8} {'peer ms':>8} "
              f"{'peer cpu':>8} {'share/peer':>10} {'cpu/cpu':>7} {'in-proc/peer':>12}  peer")
        shares = {}
        for name, _, peer_name, peer in FILTERS:
            for w in WINDOWS:
                total, total_cpu = batch_s(f"{name} {w}", 7)
                share = max(total - empty_wall, 0.0) * 1000
                share_cpu = max(total_cpu - empty_cpu, 0.0) * 1000
                shares[(name, w)] = (share, share_cpu)
                ref = peer(x, w)
                peer_ms = best_ms(lambda: peer(x, w), repeats=3)
                peer_cpu = best_ms(lambda: peer(x, w), repeats=3, clock=time.process_time)
                ours = np.fromfile(output, dtype="<f8")
                k = (w - 1) // 2
                agrees = np.array_equal(ours[k:N - k], ref[k:N - k])
                mine = ours_in_process.get(f"BM_{name}Filter/{w}")
                mine_text = f"{mine:8.1f}" if mine else "       -"
                ratio = f"{mine / peer_ms:12.2f}" if mine else "           -"
                print(f"{name + ' ' + str(w):14} {total * 1000:9.0f} {share:9.1f} {share_cpu:9.1f} {mine_text} "
                      f"{peer_ms:8.1f} {peer_cpu:8.1f} {share / peer_ms:10.2f} {share_cpu / peer_cpu:7.2f} {ratio}  "
                      f"{peer_name}{'' if agrees else '  (RESULTS DIFFER)'}")
        for name, _, _, _ in FILTERS:
            (narrow, narrow_cpu), (wide, wide_cpu) = shares[(name, 101)], shares[(name, 20001)]
            in_narrow = ours_in_process.get(f"BM_{name}Filter/101")
            in_wide = ours_in_process.get(f"BM_{name}Filter/20001")
            in_text = f", in process {in_wide / in_narrow:.2f}" if in_narrow and in_wide else ""
            print(f"{name}: window 20001 / window 101: batch share {wide / max(narrow, 10.0):.2f}, "
                  f"processor {wide_cpu / max(narrow_cpu, 10.0):.2f}{in_text}")


if __name__ == "__main__":
    main()
