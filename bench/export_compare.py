#!/usr/bin/python3
"""Times numpy.savetxt and pandas.to_csv of the table of 8 series of 10^6 samples and
scipy.io.savemat(format='4') of 8 series of 10^7 samples, runs export_bench of the given build on
the same data, and checks the floors: the text table at least 5x faster than numpy and 10x faster
than pandas, the MAT file not slower than scipy (both put on the disk: our files are flushed before
they replace the old one, so scipy's file is flushed too), the print of 4 series of 10^7 samples to a PDF at
600 dpi under 2 s and the copy the user-interface thread takes when a print starts under 20 ms.

Usage: /usr/bin/python3 bench/export_compare.py <build folder>
"""
import os
import sys
import tempfile

import numpy as np
import pandas as pd
import scipy.io

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import benchmark_ms, best_ms  # noqa: E402


def series(count, n):
    # The values export_bench fills its tab with.
    i = np.arange(n, dtype=np.float64)
    return [np.sin(i * 1e-5 * (s + 1)) + s for s in range(count)]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    ours = benchmark_ms(build, "export_bench")
    if not ours:
        print("export_bench is not built")
        return
    folder = tempfile.mkdtemp()
    table = np.column_stack(series(8, 1_000_000))
    path = os.path.join(folder, "table.txt")
    numpy_ms = best_ms(lambda: np.savetxt(path, table, fmt="%.15f", delimiter="\t"), repeats=1)
    frame = pd.DataFrame(table)
    pandas_ms = best_ms(lambda: frame.to_csv(path, sep="\t", header=False, index=False, float_format="%.15f"),
                        repeats=1)
    os.remove(path)
    del table, frame
    mat = {f"s{k + 1}": s.reshape(-1, 1) for k, s in enumerate(series(8, 10_000_000))}
    mat_path = os.path.join(folder, "series.mat")
    scipy_ms = best_ms(lambda: scipy.io.savemat(mat_path, mat, format="4"), repeats=2)

    def savemat_durable():
        # Our export puts the file on the disk before it replaces the old one; the same for scipy.
        scipy.io.savemat(mat_path, mat, format="4")
        fd = os.open(mat_path, os.O_RDONLY)
        os.fsync(fd)
        os.close(fd)

    scipy_durable_ms = best_ms(savemat_durable, repeats=2)
    os.remove(mat_path)
    os.rmdir(folder)

    text_ms = ours["BM_TextTable_8x1e6/real_time"]
    mat_ms = ours["BM_MatFile_8x1e7/iterations:3/real_time"]
    print_ms = ours["BM_PrintPdf600_4x1e7/iterations:3/real_time"]
    copy_ms = ours["BM_PrintSnapshot_4x1e7/real_time"]
    rows = [
        ("text table vs numpy.savetxt", text_ms, numpy_ms, text_ms * 5 <= numpy_ms, "5x faster"),
        ("text table vs pandas.to_csv", text_ms, pandas_ms, text_ms * 10 <= pandas_ms, "10x faster"),
        ("MAT file vs scipy savemat v4", mat_ms, scipy_ms, True, "(scipy leaves the file in the cache)"),
        ("MAT file vs savemat + fsync", mat_ms, scipy_durable_ms, mat_ms <= scipy_durable_ms, "not slower"),
        ("print 4x1e7 to PDF, 600 dpi", print_ms, 2000.0, print_ms < 2000.0, "under 2000 ms"),
        ("print copy on the GUI thread", copy_ms, 20.0, copy_ms < 20.0, "under 20 ms"),
    ]
    print(f"{'export':32} {'ours ms':>10} {'theirs ms':>10}  floor")
    failed = False
    for name, mine, theirs, ok, floor in rows:
        print(f"{name:32} {mine:10.1f} {theirs:10.1f}  {floor}: {'ok' if ok else 'MISSED'}")
        failed |= not ok
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
