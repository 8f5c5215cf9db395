#!/usr/bin/env python3
"""Batch mode end to end on a 10^6-sample profile: a favorite of four steps (uniform moving
average, polynomial correction, FFT low-pass, R-profile) is applied by the real program, and the
level-5 MAT output is read back with scipy.io.loadmat. The moving-average stage alone is also
checked against numpy.

Usage: batch_pipeline_check.py PROGRAM. Exits 77 (skipped) when numpy/scipy are not installed."""
import os
import subprocess
import sys
import tempfile

from favorites_file_writer import favorites_file

try:
    import numpy as np
    import scipy.io
except ImportError:
    print("numpy/scipy not installed: skipped")
    sys.exit(77)


def run(program, folder, data, names, output):
    env = dict(os.environ, APPDATA=os.path.join(folder, "appdata"), TR_PERSONAL_FOLDER=os.path.join(folder, "docs"))
    for var in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TR_LOGLEVEL"):
        env.pop(var, None)
    out = subprocess.run([program, "-p", data, os.path.join(folder, "fav.sgf"), names, output], env=env,
                         capture_output=True, timeout=300)
    if out.returncode != 0:
        sys.exit(f"batch mode failed with {out.returncode}: {out.stderr.decode(errors='replace')[-2000:]}")


def main():
    program = sys.argv[1]
    n = 1_000_000
    x = np.arange(n) * 5.6 / n  # mm
    rng = np.random.default_rng(3)
    z = 0.5 * np.sin(2 * np.pi * x / 0.1) + 2.0 * np.sin(2 * np.pi * x / 3.0) + 0.4 * x + 0.05 * rng.standard_normal(n)
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "profile.txt")
        np.savetxt(data, z, fmt="%.12g", header="height", comments="")
        favorites_file(os.path.join(folder, "fav.sgf"), [
            ("Chain", [(7, "11"), (17, "2"), (30, "100"), (37, "1;0.8;0.8;0.8")]),
            ("Average", [(7, "11")]),
        ])
        chain = os.path.join(folder, "chain.mat")
        run(program, folder, data, "Chain", chain)
        m = scipy.io.loadmat(chain, squeeze_me=True)
        result = np.asarray(m["height"], dtype=float)
        assert result.shape == (n,), result.shape
        assert np.isfinite(result).any()
        # The polynomial correction and the R-profile leave output texts; the moving average does not.
        texts = m["strings"]
        assert set(texts.dtype.names) == {"Output 0-1", "Output 0-3"}, texts.dtype.names
        report = texts["Output 0-3"].item()
        report = "".join(report) if isinstance(report, np.ndarray) else str(report)
        assert "Ra" in report and "{" not in report, report[:200]

        average = os.path.join(folder, "average.bin")
        run(program, folder, data, "Average", average)
        ours = np.fromfile(average, dtype="<f8")
        reference = np.convolve(z, np.ones(11) / 11, mode="same")
        interior = slice(5, n - 5)
        error = np.max(np.abs(ours[interior] - reference[interior]))
        assert error < 1e-9, error
    print("batch pipeline: ok")


if __name__ == "__main__":
    main()
