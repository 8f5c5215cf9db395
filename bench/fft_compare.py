#!/usr/bin/python3
"""Runs fft_bench and times scipy.fft on the same lengths in the same run; prints the best and the
median of REPEATS repetitions (each the mean over a batch of calls) and their ratios (ours / scipy;
below 1 is faster). Then the first transform of a fresh process, plan included, as batch mode
makes it (one transform per process): fft_bench --first N beside a fresh Python process timing its
first scipy.fft.rfft of the same signal, taken in turns; best and median of FIRST_RUNS each.

scipy's counterpart of the amplitude spectrum is abs(rfft(x)), without the mirrored upper half
that ForwardFft also writes. scipy.fft is the fastest FFT a numpy user has at hand here (numpy.fft
is about twice as slow). Usage: fft_compare.py <build folder>.
"""
import os
import statistics
import subprocess
import sys

import numpy as np
import scipy.fft

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import benchmark_repetitions_s, repeated_s  # noqa: E402

REPEATS = 7
FIRST_RUNS = 5
FIRST_LENGTHS = (1 << 20, 1_000_000, 1_000_003)

SCIPY_FIRST = """
import sys, time
import numpy as np, scipy.fft
n = int(sys.argv[1])
i = np.arange(n, dtype=float)
x = np.sin(0.001 * i) + 0.1 * np.cos(0.37 * i * i)
start = time.perf_counter()
np.abs(scipy.fft.rfft(x))
print("first_ms=%.3f" % ((time.perf_counter() - start) * 1e3))
"""


def ours(build):
    return benchmark_repetitions_s(build, "fft_bench", REPEATS, "--benchmark_filter=BM_FftAmplitude")


def scipy_times(n):
    i = np.arange(n, dtype=float)
    x = np.sin(0.001 * i) + 0.1 * np.cos(0.37 * i * i)
    return repeated_s(lambda: np.abs(scipy.fft.rfft(x)), REPEATS)


def first_ms(argv):
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    return float(out.split("first_ms=")[1].split()[0])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    print(f"load average {open('/proc/loadavg').read().split()[0]}")
    mine = ours(build)
    print("FFT amplitude, warm  ours best/median [ms]   scipy.fft best/median [ms]   ratio best  ratio median")
    for n in sorted(mine):
        theirs = scipy_times(n)
        ob, om = min(mine[n]), statistics.median(mine[n])
        nb, nm = min(theirs), statistics.median(theirs)
        print(f"n = {n:<9d}        {ob * 1e3:8.2f} / {om * 1e3:8.2f}      {nb * 1e3:8.2f} / {nm * 1e3:8.2f}"
              f"          {ob / nb:8.2f}  {om / nm:12.2f}")
    program = os.path.join(build, "bench", "fft_bench")
    print("FFT amplitude, first in a fresh process (plan included)  ours best/median [ms]   "
          "scipy.fft best/median [ms]   ratio median (goal: at most 1)")
    for n in FIRST_LENGTHS:
        a, b = [], []
        for _ in range(FIRST_RUNS):
            a.append(first_ms([program, "--first", str(n)]))
            b.append(first_ms([sys.executable, "-c", SCIPY_FIRST, str(n)]))
        print(f"n = {n:<9d}        {min(a):8.2f} / {statistics.median(a):8.2f}      {min(b):8.2f} / "
              f"{statistics.median(b):8.2f}          {statistics.median(a) / statistics.median(b):8.2f}")
    print(f"load average {open('/proc/loadavg').read().split()[0]}")


if __name__ == "__main__":
    main()
