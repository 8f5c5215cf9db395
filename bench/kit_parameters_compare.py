#!/usr/bin/python3
"""Times the numpy reference of the kit's ISO 4287 and ISO 13565-2 parameters (the one that makes
the test fixtures, tests/kit/make_parameter_fixtures.py) on 10^6 points, runs kit_parameters_bench
of the given build, and prints the ratios (ours / numpy; below 1 means ours is faster).

Usage: /usr/bin/python3 bench/kit_parameters_compare.py <build folder>
"""
import json
import os
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit"))
import make_parameter_fixtures as reference  # noqa: E402

N = 1_000_000


def best_ms(function, repeats=3):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        function()
        best = min(best, time.perf_counter() - start)
    return best * 1000.0


def ours_ms(build):
    program = os.path.join(build, "bench", "kit_parameters_bench")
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
    rng = np.random.default_rng(4287)
    k = np.arange(N)
    noise = rng.normal(0.0, 1.0, N)
    z = np.convolve(noise, np.ones(5) / 5, mode="same") + 2.0 * np.sin(k * 0.0005) + 0.1 * np.sin(k * 0.05)
    theirs = {
        "BM_Iso4287": ("numpy reference, 5 x 200000 points",
                       best_ms(lambda: reference.iso4287(z, N // 5, 5, 0, 0.0005))),
        "BM_Iso13565_2": ("numpy reference, 10^6 points",
                          best_ms(lambda: reference.iso13565_2(z, N, 0))),
    }
    ours = ours_ms(build)
    print(f"{'routine':16} {'ours ms':>10} {'numpy ms':>10} {'ratio':>7}  counterpart")
    for name, (what, ms) in theirs.items():
        mine = ours.get(name)
        if mine is None:
            print(f"{name:16} {'-':>10} {ms:10.1f} {'-':>7}  {what}")
        else:
            print(f"{name:16} {mine:10.1f} {ms:10.1f} {mine / ms:7.2f}  {what}")


if __name__ == "__main__":
    main()
