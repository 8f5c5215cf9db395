#!/usr/bin/python3
"""Times numpy/scipy counterparts of the series statistics, the moving average (window 11) and the
median filter (window 5) on 10^7 samples, runs statistics_bench of the given build for the same
routines, and prints the ratios (ours / numpy; below 1 means ours is faster).

The moving average has two peers: scipy.ndimage.uniform_filter1d (slow in Debian's build) and the
running mean a numpy user would write from a cumulative sum; each is listed with its ratio.

Usage: /usr/bin/python3 bench/statistics_compare.py <build folder>
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import benchmark_ms, best_ms  # noqa: E402
from scipy import ndimage

N = 10_000_000


def statistics(x):
    # min and max with their positions, mean, peak-to-valley and sample standard deviation
    return x.min(), x.argmin(), x.max(), x.argmax(), x.mean(), np.ptp(x), x.std(ddof=1)


def running_mean(x, window):
    """Centred running mean over the edge-extended series, from one cumulative sum."""
    half = window // 2
    c = np.cumsum(np.pad(x, (half + 1, half), mode="edge"))
    return (c[window:] - c[:-window]) / window


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    x = np.random.default_rng(7).normal(0.0, 1.0, N)
    assert np.allclose(running_mean(x[:1000], 11), ndimage.uniform_filter1d(x[:1000], 11, mode="nearest"))
    theirs = [
        ("BM_ComputeSeriesStatistics", "numpy min/argmin/max/argmax/mean/ptp/std",
         best_ms(lambda: statistics(x))),
        ("BM_MovingAverage", "numpy cumulative-sum running mean, window 11",
         best_ms(lambda: running_mean(x, 11))),
        ("BM_MovingAverage", "scipy.ndimage.uniform_filter1d size 11",
         best_ms(lambda: ndimage.uniform_filter1d(x, 11, mode="nearest"))),
        ("BM_MedianFilter", "scipy.ndimage.median_filter size 5",
         best_ms(lambda: ndimage.median_filter(x, size=5, mode="nearest"), repeats=3)),
    ]
    ours = benchmark_ms(build, "statistics_bench", "--benchmark_min_time=0.5")
    print(f"load average {open('/proc/loadavg').read().split()[0]}")
    print(f"{'routine':30} {'ours ms':>10} {'peer ms':>10} {'ratio':>7}  counterpart")
    for name, what, ms in theirs:
        mine = ours.get(name)
        ratio = f"{mine / ms:7.2f}" if mine else "      -"
        mine_text = f"{mine:10.1f}" if mine else "         -"
        print(f"{name:30} {mine_text} {ms:10.1f} {ratio}  {what}")


if __name__ == "__main__":
    main()
