#!/usr/bin/python3
"""Runs fft_bench and times numpy.fft on the same lengths in the same run; prints the best and
the median of REPEATS repetitions (each the mean over a batch of calls) and their ratios
(ours / numpy; below 1 is faster).

numpy's counterpart of the amplitude spectrum is abs(rfft(x)), without the mirrored upper half
that ForwardFft also writes. Both sides plan their transform on every call.
Usage: fft_compare.py <build folder>.
"""
import json
import os
import statistics
import subprocess
import sys
import timeit

import numpy as np

REPEATS = 7


def ours(build):
    program = os.path.join(build, "bench", "fft_bench")
    out = subprocess.run([program, "--benchmark_filter=BM_FftAmplitude", "--benchmark_format=json",
                          f"--benchmark_repetitions={REPEATS}", "--benchmark_min_time=0.3"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        n = int(b["name"].split("/")[1])
        times.setdefault(n, []).append(b["real_time"] / 1e3)  # milliseconds to seconds
    return times


def numpy_times(n):
    i = np.arange(n, dtype=float)
    x = np.sin(0.001 * i) + 0.1 * np.cos(0.37 * i * i)
    # Like Google Benchmark: each repetition is the mean over a batch of calls lasting long enough.
    timer = timeit.Timer(lambda: np.abs(np.fft.rfft(x)))
    number, _ = timer.autorange()
    return [t / number for t in timer.repeat(repeat=REPEATS, number=number)]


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
