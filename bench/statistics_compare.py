#!/usr/bin/python3
"""Times numpy/scipy counterparts of the series statistics, the moving average (window 11) and the
median filter (window 5) on 10^7 samples, runs statistics_bench of the given build for the same
routines, and prints the ratios (ours / numpy; below 1 means ours is faster).

Usage: /usr/bin/python3 bench/statistics_compare.py <build folder>
"""
import json
import os
import subprocess
import sys
import time

import numpy as np
from scipy import ndimage

N = 10_000_000


def best_ms(function, repeats=5):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        function()
        best = min(best, time.perf_counter() - start)
    return best * 1000.0


def statistics(x):
    # min and max with their positions, mean, peak-to-valley and sample standard deviation
    return x.min(), x.argmin(), x.max(), x.argmax(), x.mean(), np.ptp(x), x.std(ddof=1)


def ours_ms(build):
    program = os.path.join(build, "bench", "statistics_bench")
    if not os.access(program, os.X_OK):
        return {}
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        times[b["name"]] = b["real_time"] * scale
    return times


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    x = np.random.default_rng(7).normal(0.0, 1.0, N)
    theirs = {
        "BM_ComputeSeriesStatistics": ("numpy min/argmin/max/argmax/mean/ptp/std",
                                       best_ms(lambda: statistics(x))),
        "BM_MovingAverage": ("scipy.ndimage.uniform_filter1d size 11",
                             best_ms(lambda: ndimage.uniform_filter1d(x, 11, mode="nearest"))),
        "BM_MedianFilter": ("scipy.ndimage.median_filter size 5",
                            best_ms(lambda: ndimage.median_filter(x, size=5, mode="nearest"), repeats=3)),
    }
    ours = ours_ms(build)
    print(f"{'routine':30} {'ours ms':>10} {'numpy ms':>10} {'ratio':>7}  counterpart")
    for name, (what, ms) in theirs.items():
        mine = ours.get(name)
        ratio = f"{mine / ms:7.2f}" if mine else "      -"
        mine_text = f"{mine:10.1f}" if mine else "         -"
        print(f"{name:30} {mine_text} {ms:10.1f} {ratio}  {what}")


if __name__ == "__main__":
    main()
