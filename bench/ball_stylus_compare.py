#!/usr/bin/python3
"""Runs ball_stylus_bench and times scipy.ndimage.grey_dilation with the ball as structuring
function on the same sizes in the same run; prints the best and median of REPEATS
repetitions (each the mean over a batch of calls) and their ratios (ours / scipy; below 1 is
faster). Usage: ball_stylus_compare.py <build folder>.
"""
import os
import statistics
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import benchmark_repetitions_s, repeated_s  # noqa: E402
from scipy import ndimage

REPEATS = 7


def ours(build):
    return benchmark_repetitions_s(build, "ball_stylus_bench", REPEATS)


def scipy_times(diameter, n=1_000_000, dx=0.5):
    i = np.arange(n, dtype=float)
    y = np.sin(0.01 * i) + 0.3 * np.cos(0.37 * i * i)
    radius = diameter / 2
    m = int(np.floor(radius / dx))
    ball = np.sqrt(radius**2 - (np.abs(np.arange(-m, m + 1)) * dx) ** 2)

    def run():
        return ndimage.grey_dilation(y, structure=ball, mode="constant", cval=-1e300) - radius

    return repeated_s(run, REPEATS)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    mine = ours(build)
    print("Ball stylus, 10^6 samples   ours best/median [ms]   scipy best/median [ms]   ratio best  ratio median")
    for diameter in sorted(mine):
        theirs = scipy_times(diameter)
        width = 2 * int(diameter / 2 / 0.5) + 1
        ob, om = min(mine[diameter]), statistics.median(mine[diameter])
        sb, sm = min(theirs), statistics.median(theirs)
        print(f"D = {diameter:<3d} ({width:3d} samples)     {ob * 1e3:8.2f} / {om * 1e3:8.2f}      "
              f"{sb * 1e3:8.2f} / {sm * 1e3:8.2f}      {ob / sb:8.2f}  {om / sm:12.2f}")


if __name__ == "__main__":
    main()
