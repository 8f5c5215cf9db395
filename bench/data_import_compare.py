#!/usr/bin/python3
"""Compares the data-file import with pandas, numpy and scipy on the same files, in one run.

  /usr/bin/python3 bench/data_import_compare.py [BUILD_DIR]

data_import_bench makes a 100 MB CSV of 4 numeric columns, the same numbers as a 100 MB whitespace
text file and a MAT level-5 file of 10^7 doubles in a temporary folder and times our import; then
pandas.read_csv, numpy.loadtxt and scipy.io.loadmat read the same files. Each figure is the best
of its runs. Targets: the CSV import at least twice as fast as pandas.read_csv, the MAT read no
slower than scipy.io.loadmat.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd
import scipy.io


def best_of(runs, action):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        result = action()
        best = min(best, time.perf_counter() - start)
    return best, result


def our_times(build, folder):
    program = os.path.join(build, "bench", "data_import_bench")
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=BM_(CsvImport|TextImport|MatV5Import)"],
                         env=dict(os.environ, SG_BENCH_DATA_DIR=folder), check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        name = b["name"].split("/")[0]
        seconds = b["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1.0}[b["time_unit"]]
        times[name] = min(times.get(name, float("inf")), seconds)
    return times


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    folder = tempfile.mkdtemp(prefix="sg-import-compare-")
    try:
        ours = our_times(build, folder)  # also makes the files
        csv = os.path.join(folder, "table.csv")
        txt = os.path.join(folder, "table.txt")
        mat = os.path.join(folder, "signal.mat")
        t_pandas, frame = best_of(3, lambda: pd.read_csv(csv, sep=";"))
        t_loadtxt, table = best_of(1, lambda: np.loadtxt(txt, skiprows=1))
        t_loadmat, data = best_of(5, lambda: scipy.io.loadmat(mat))
        assert frame.shape[1] == 4 and table.shape[1] == 4 and data["signal"].size == 10_000_000

        rows = [
            ("CSV 100 MB, 4 columns", "LoadDataFile", ours["BM_CsvImport"], "pandas.read_csv", t_pandas, 2.0),
            ("text 100 MB, 4 columns", "LoadDataFile", ours["BM_TextImport"], "numpy.loadtxt", t_loadtxt, None),
            ("MAT v5, 10^7 doubles", "LoadDataFile", ours["BM_MatV5Import"], "scipy.io.loadmat", t_loadmat, 1.0),
        ]
        print("Data-file import (best of runs; %s rows of CSV)" % len(frame))
        print("%-24s %12s %22s %12s %9s  %s" % ("file", "ours [s]", "reference", "[s]", "speed-up", "target"))
        for name, _, t_ours, ref, t_ref, target in rows:
            speedup = t_ref / t_ours
            verdict = "" if target is None else ("met (>= %.0fx)" % target if speedup >= target else "MISSED (< %.0fx)" % target)
            print("%-24s %12.3f %22s %12.3f %8.1fx  %s" % (name, t_ours, ref, t_ref, speedup, verdict))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
