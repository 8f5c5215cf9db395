#!/usr/bin/python3
"""Times the numpy reference of the kit's ISO 4287 and ISO 13565-2 parameters (the one that makes
the test fixtures, tests/kit/make_parameter_fixtures.py) on 10^6 points, runs kit_parameters_bench
of the given build, and prints the ratios (ours / numpy; below 1 means ours is faster).

Usage: /usr/bin/python3 bench/kit_parameters_compare.py <build folder>
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import benchmark_ms, best_ms  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit"))
import make_parameter_fixtures as reference  # noqa: E402

N = 1_000_000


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
    ours = benchmark_ms(build, "kit_parameters_bench", "--benchmark_min_time=0.5")
    print(f"{'routine':16} {'ours ms':>10} {'numpy ms':>10} {'ratio':>7}  counterpart")
    for name, (what, ms) in theirs.items():
        mine = ours.get(name)
        if mine is None:
            print(f"{name:16} {'-':>10} {ms:10.1f} {'-':>7}  {what}")
        else:
            print(f"{name:16} {mine:10.1f} {ms:10.1f} {mine / ms:7.2f}  {what}")


if __name__ == "__main__":
    main()
