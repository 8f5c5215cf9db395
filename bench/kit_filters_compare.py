#!/usr/bin/python3
"""Runs kit_filters_bench and times the scipy counterparts on the same profile (10^6 samples at
0.5 um, cut-off 0.8 mm) in the same run; prints best and median times and their ratios (ours /
scipy; below 1 is faster). Usage: kit_filters_compare.py <build folder>.

Counterparts: the Gaussian filter against scipy.ndimage.gaussian_filter1d with the same sigma and
the same support (+-lc); the spline filter against scipy.linalg.solveh_banded of the same spline
system; the disc closing against scipy.ndimage.grey_closing with the same disc. The robust
regression filter has no scipy counterpart and is listed alone.
"""
import json
import math
import os
import statistics
import subprocess
import sys
import time

import numpy as np
import scipy.linalg
from scipy import ndimage

N, DX, LC = 1_000_000, 0.0005, 0.8
ALPHA = math.sqrt(math.log(2) / math.pi)


def profile():
    """The benchmark's profile: the same generator, bit for bit."""
    state = 1
    noise = np.empty(N)
    for i in range(N):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        noise[i] = (state >> 8) / 16777216.0 - 0.5
    x = np.arange(N) * DX
    return 2.0 * np.sin(2 * np.pi * x / 2.5) + 0.5 * np.sin(2 * np.pi * x / 0.08) + 0.4 * noise


def ours(build):
    program = os.path.join(build, "bench", "kit_filters_bench")
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=3",
                          "--benchmark_min_time=0.2"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            times.setdefault(b["name"].split("/")[0], []).append(b["real_time"] / 1e3)  # ms -> s
    return times


def timed(run, repeats):
    run()
    samples = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        samples.append(time.perf_counter() - start)
    return samples


def scipy_times(z):
    sigma = ALPHA * LC / math.sqrt(2 * math.pi) / DX
    reach = math.floor(LC / DX)
    gaussian = timed(lambda: ndimage.gaussian_filter1d(z, sigma, truncate=reach / sigma), 3)

    alpha = 1.0 / (2.0 * math.sin(math.pi * DX / LC))
    beta = alpha ** 4

    def spline():
        band = np.zeros((3, N))
        band[2] = 6.0 * beta + 1.0
        band[2, [0, -1]] = beta + 1.0
        band[2, [1, -2]] = 5.0 * beta + 1.0
        band[1, 1:] = -4.0 * beta
        band[1, [1, -1]] = -2.0 * beta
        band[0, 2:] = beta
        return scipy.linalg.solveh_banded(band, z)

    spline_times = timed(spline, 3)

    m = math.floor(LC / DX)
    disc = 1000.0 * (np.sqrt(np.maximum(0.0, LC ** 2 - (np.arange(-m, m + 1) * DX) ** 2)) - LC)
    closing = timed(lambda: ndimage.grey_closing(z, structure=disc), 1)
    return {"BM_Gaussian": gaussian, "BM_Spline": spline_times, "BM_DiscClosing": closing}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    mine = ours(build)
    theirs = scipy_times(profile())
    print("kit filters, 10^6 samples, dx 0.5 um, lc 0.8 mm (seconds; ratio = ours / scipy)")
    print("%-28s %10s %10s %10s %10s %8s" % ("filter", "ours best", "ours med", "scipy best", "scipy med", "ratio"))
    for name in ("BM_Gaussian", "BM_Spline", "BM_RobustRegressionDegree2", "BM_DiscClosing"):
        a = mine.get(name, [float("nan")])
        if name in theirs:
            b = theirs[name]
            print("%-28s %10.4f %10.4f %10.4f %10.4f %8.4f" % (name, min(a), statistics.median(a), min(b),
                                                              statistics.median(b), min(a) / min(b)))
        else:
            print("%-28s %10.4f %10.4f %10s %10s %8s" % (name, min(a), statistics.median(a), "-", "-", "-"))


if __name__ == "__main__":
    main()
