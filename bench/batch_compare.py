#!/usr/bin/env python3
"""Batch mode on a 100 MB CSV of four numeric columns, against the same pipeline in pandas/numpy:
1. load and write only (empty favorite names), output MAT level 5;
2. a 3-step favorite on the first column (uniform moving average 11, linear correction, median
   filter 5), output MAT level 5.
Usage: batch_compare.py BUILD_DIR"""
import os
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd
import scipy.io
import scipy.ndimage


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b


def write_favorites(path):
    steps = [(7, "11"), (13, ""), (39, "5")]
    body = struct.pack("<i", 1) + text("Three") + struct.pack("<i", len(steps))
    for op_id, params in steps:
        body += struct.pack("<i", op_id) + text(params)
    with open(path, "wb") as f:
        f.write(struct.pack("<Q", len(body)) + body)


def timed(f):
    start = time.perf_counter()
    f()
    return time.perf_counter() - start


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    program = os.path.join(build, "bin", "seriograph")
    with tempfile.TemporaryDirectory() as folder:
        rows = 1_700_000  # about 100 MB
        rng = np.random.default_rng(1)
        frame = pd.DataFrame(rng.standard_normal((rows, 4)) * 1000, columns=["a", "b", "c", "d"])
        csv = os.path.join(folder, "data.csv")
        frame.to_csv(csv, sep=";", index=False, float_format="%.9f")
        size = os.path.getsize(csv) / 1e6
        sgf = os.path.join(folder, "fav.sgf")
        write_favorites(sgf)
        env = dict(os.environ, APPDATA=os.path.join(folder, "appdata"), TR_PERSONAL_FOLDER=os.path.join(folder, "docs"))
        env.pop("DISPLAY", None)

        def ours(names):
            subprocess.run([program, "-p", csv, sgf, names, os.path.join(folder, "out.mat")], env=env, check=True,
                           capture_output=True)

        def pandas_pipeline(steps):
            data = pd.read_csv(csv, sep=";")
            columns = {name: data[name].to_numpy() for name in data.columns}
            if steps:
                z = pd.Series(columns["a"]).rolling(11, center=True, min_periods=1).mean().to_numpy()
                k = np.arange(len(z))
                z = z - np.polyval(np.polyfit(k, z, 1), k)
                columns["a"] = scipy.ndimage.median_filter(z, 5)
            scipy.io.savemat(os.path.join(folder, "ref.mat"), columns)

        print(f"CSV of {size:.0f} MB, {rows} rows x 4 columns")
        for label, names, steps in (("load and write", "\u00a7\u00a7\u00a7", False),
                                    ("3-step favorite", "Three\u00a7\u00a7\u00a7", True)):
            t_ours = min(timed(lambda: ours(names)) for _ in range(2))
            t_ref = min(timed(lambda: pandas_pipeline(steps)) for _ in range(2))
            print(f"{label:16s} seriograph {t_ours:6.2f} s   pandas/numpy {t_ref:6.2f} s   ratio {t_ours / t_ref:5.2f}")


if __name__ == "__main__":
    main()
