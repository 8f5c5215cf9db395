#!/usr/bin/env python3
"""Reads a tab's exports back with numpy and scipy: the text table (header of names joined by "§",
tab-separated values, CR LF) with numpy.loadtxt, the MAT file with scipy.io.loadmat, and compares
them with the raw doubles the test wrote beside them.

Usage: export_readback_check.py FOLDER (holding table.txt, series.mat, expected.bin, shape.txt).
Exits 77 (skipped) when numpy/scipy are not installed."""
import os
import sys

try:
    import numpy as np
    import scipy.io
except ImportError:
    print("numpy/scipy not installed: skipped")
    sys.exit(77)


def main():
    folder = sys.argv[1]
    with open(os.path.join(folder, "shape.txt")) as f:
        series, samples, first, last = (int(v) for v in f.read().split())
    expected = np.fromfile(os.path.join(folder, "expected.bin"), dtype="<f8").reshape(series, samples)
    names = open(os.path.join(folder, "names.txt"), encoding="utf-8").read().split("\n")

    with open(os.path.join(folder, "table.txt"), "rb") as f:
        raw = f.read()
    assert b"\n" not in raw.replace(b"\r\n", b""), "lines end with CR LF"
    header, _, body = raw.decode("utf-8").partition("\r\n")
    assert header.split("\u00a7") == names, header
    table = np.loadtxt(body.splitlines(), delimiter="\t", ndmin=2)
    want = expected[:, first:last + 1].T
    assert table.shape == want.shape, (table.shape, want.shape)
    # 15 significant decimals: equal to within the last printed digit.
    assert np.allclose(table, want, rtol=1e-14, atol=1e-15), np.abs(table - want).max()

    mat = scipy.io.loadmat(os.path.join(folder, "series.mat"))
    keys = [k for k in mat if not k.startswith("__")]
    assert len(keys) == series, keys
    for k in range(series):
        name = [n for n in keys if n == ("H_he" if k == 0 else f"s{k + 1}")][0]
        got = mat[name].ravel()
        assert np.array_equal(got, expected[k]), name  # full length, bit for bit
    print("exports read back equal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
