#!/usr/bin/python3
"""Runs fft_bench and times numpy.fft on the same lengths in the same run; prints the best and
the median of REPEATS repetitions (each the mean over a batch of calls) and their ratios
(ours / numpy; below 1 is faster).

numpy's counterpart of the amplitude spectrum is abs(rfft(x)), without the mirrored upper half
that ForwardFft also writes. numpy plans on every call; ForwardFft reuses its recent plans.
Usage: fft_compare.py <build folder>.
"""
import os
import statistics
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import benchmark_repetitions_s, repeated_s  # noqa: E402

REPEATS = 7


def ours(build):
    return benchmark_repetitions_s(build, "fft_bench", REPEATS, "--benchmark_filter=BM_FftAmplitude")


def numpy_times(n):
    i = np.arange(n, dtype=float)
    x = np.sin(0.001 * i) + 0.1 * np.cos(0.37 * i * i)
    return repeated_s(lambda: np.abs(np.fft.rfft(x)), REPEATS)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    mine = ours(build)
    print("FFT amplitude    ours best/median [ms]   numpy best/median [ms]   ratio best  ratio median")
    for n in sorted(mine):
        theirs = numpy_times(n)
        ob, om = min(mine[n]), statistics.median(mine[n])
        nb, nm = min(theirs), statistics.median(theirs)
        print(f"n = {n:<9d}    {ob * 1e3:8.2f} / {om * 1e3:8.2f}      {nb * 1e3:8.2f} / {nm * 1e3:8.2f}"
              f"      {ob / nb:8.2f}  {om / nm:12.2f}")


if __name__ == "__main__":
    main()
