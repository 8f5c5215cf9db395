#!/usr/bin/env python3
"""Series memory, each figure beside its floor measured in the same run:
1. GUI road: a MAT file of 8 series of 10^7 samples opened by the main window (offscreen probe,
   bench/gui_load_probe.cpp): time from process start to the first painted plot against reading
   the same file with numpy.fromfile in a fresh process (at most 1.5x); the window painted within
   0.5 s of start; peak RSS against the data (at most 1.25x).
2. Batch mode, "Gaussian Filter" with a cut-off of 100 samples on 10^7 raw doubles to ".bin",
   against scipy.signal.oaconvolve with the same kernel, both end to end (read, filter, write; at
   most 0.6x); the fresh memory the step adds (peak RSS with the step less without it) against
   one series: at most 1.05x. The result is one series; the rest (3 MB, 1.04x measured) is the
   roughness kit's and FFTW's code, mapped when the step first runs, and the per-thread blocks.
3. Batch mode, 10^8 raw doubles in, ".bin" out, no step, against the same copy flushed to the
   disk (at most 1.5x). Our output is durable (a temporary file, flushed, renamed over the
   target), cp's is not: against plain cp the program measured 2.6x (5.5x before), which is the
   flush, so that ratio is printed without a goal.
4. Batch mode, "Roughness (R-Profile)" with its default parameters on 10^7 samples: peak RSS
   against the series, beside the same filtering and subtraction in scipy in a fresh process.
   The goal of 4x is not met: the mean line's Gaussian (cut-off 1.43 million samples) goes
   through transforms of 2^24 points, and with results kept bit for bit their three arrays and
   FFTW's twiddle factors need about 500 MB (measured 8.8x, scipy 12x; 14.7x before). The smallest
   blocks overlap-save allows for that kernel (2^22 points) measured 4.65x, with the last bits of
   every value changed, so 4x needs another method altogether.
Exits 77 when numpy/scipy are missing. Usage: series_memory_compare.py BUILD_DIR [gui gauss raw
rprofile]"""
import os
import resource
import struct
import subprocess
import sys
import tempfile
import time

try:
    import numpy as np
    import scipy.signal
except ImportError:
    print("numpy/scipy missing: skipped")
    sys.exit(77)

GAUSSIAN_FILTER_ID = 42  # the persistent id of catalogue index 35


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b


def write_favorite(path, name, op_id, params):
    body = struct.pack("<i", 1) + text(name) + struct.pack("<i", 1) + struct.pack("<i", op_id) + text(params)
    with open(path, "wb") as f:
        f.write(struct.pack("<Q", len(body)) + body)


def child_run(argv, env):
    """Wall time (s) and peak RSS (bytes) of one child process. The RSS comes from GNU time, whose
    own small process forks the child: a child forked from this interpreter would count the
    interpreter's arrays as its own until it execs."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.monotonic()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.monotonic() - start
        return elapsed, int(report.read().split()[-1]) * 1024


def best(runs):
    return min(runs, key=lambda r: r[0])


def gaussian_kernel(cutoff_samples):
    alpha = np.sqrt(np.log(2) / np.pi)
    m = int(np.floor(cutoff_samples))
    u = np.arange(-m, m + 1)
    g = np.exp(-np.pi * (u / (alpha * cutoff_samples)) ** 2)
    return g / g.sum()


def gui_road(build, folder, env, repeats):
    probe = os.path.join(build, "bench", "gui_load_probe")
    if not os.access(probe, os.X_OK):
        print("GUI road: bench/gui_load_probe not built, skipped")
        return
    mat = os.path.join(folder, "eight.mat")
    subprocess.run([probe, "write", mat], check=True, env=env)
    data_bytes = 8 * 10**7 * 8
    reader = [sys.executable, "-c", f"import numpy; numpy.fromfile({mat!r}, dtype='<f8')"]
    floor = best([child_run(reader, env) for _ in range(repeats)])[0]
    runs = []
    for _ in range(repeats):
        start = time.monotonic()
        out = subprocess.run([probe, "open", mat, repr(start)], check=True, env=env, capture_output=True,
                             text=True).stdout
        fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
        runs.append((float(fields["plot_painted_s"]), float(fields["window_painted_s"]),
                     int(fields["peak_rss_bytes"])))
    plot = min(r[0] for r in runs)
    window = min(r[1] for r in runs)
    rss = min(r[2] for r in runs)
    print(f"GUI road, 8 x 10^7 samples in MAT ({data_bytes / 1e6:.0f} MB), offscreen probe:")
    print(f"  first painted plot {plot:6.2f} s   numpy.fromfile in a fresh process {floor:6.2f} s   "
          f"ratio {plot / floor:5.2f} (at most 1.5)")
    print(f"  window painted     {window:6.2f} s after start (at most 0.5)")
    print(f"  peak RSS           {rss / 1e6:6.0f} MB   data {data_bytes / 1e6:.0f} MB   "
          f"ratio {rss / data_bytes:5.2f} (at most 1.25)")


def batch_gaussian(program, folder, env, repeats):
    n = 10**7
    cutoff = 100.0
    rng = np.random.default_rng(1)
    x = np.cumsum(rng.standard_normal(n))
    src = os.path.join(folder, "gauss_in.bin")
    x.tofile(src)
    sgf = os.path.join(folder, "gauss.sgf")
    write_favorite(sgf, "Gauss", GAUSSIAN_FILTER_ID, f"{cutoff / n:.17g};0")
    out = os.path.join(folder, "gauss_out.bin")
    with_step_runs = [child_run([program, "-p", src, sgf, "Gauss", out], env) for _ in range(repeats)]
    ours = np.fromfile(out)
    without_step_runs = [child_run([program, "-p", src, sgf, "", out], env) for _ in range(repeats)]
    with_step = (min(r[0] for r in with_step_runs), min(r[1] for r in with_step_runs))
    without_step = (min(r[0] for r in without_step_runs), min(r[1] for r in without_step_runs))

    kernel = gaussian_kernel(cutoff)
    ref_out = os.path.join(folder, "gauss_ref.bin")

    def scipy_pipeline():
        y = np.fromfile(src)
        scipy.signal.oaconvolve(y, kernel, mode="same").tofile(ref_out)

    # The program's output is durable (flushed to the disk before it replaces the target); the
    # same pipeline made durable is timed too, so that the flush is on both sides.
    floor = flushed_floor = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        scipy_pipeline()
        floor = min(floor, time.perf_counter() - start)
        descriptor = os.open(ref_out, os.O_RDONLY)
        os.fsync(descriptor)
        os.close(descriptor)
        flushed_floor = min(flushed_floor, time.perf_counter() - start)
    ref = np.fromfile(ref_out)
    m = len(kernel) // 2
    interior = slice(m, n - m)  # the ends differ by design: ours renormalises, oaconvolve pads 0
    deviation = np.max(np.abs(ours[interior] - ref[interior]))
    step_bytes = with_step[1] - without_step[1]
    print(f"Batch \"Gaussian Filter\", cut-off 100 samples, 10^7 samples, .bin to .bin:")
    print(f"  seriograph {with_step[0]:6.2f} s   scipy oaconvolve end to end {floor:6.2f} s   "
          f"ratio {with_step[0] / floor:5.2f} (at most 0.6)   max interior deviation {deviation:.1e}")
    print(f"  the same pipeline flushed to the disk {flushed_floor:6.2f} s   ratio {with_step[0] / flushed_floor:5.2f}")
    print(f"  fresh memory of the step {step_bytes / 1e6:6.0f} MB   one series {n * 8 / 1e6:.0f} MB   "
          f"ratio {step_bytes / (n * 8):5.2f} (at most 1.05)")


def batch_raw_copy(program, folder, env, repeats):
    n = 10**8
    src = os.path.join(folder, "raw_in.bin")
    chunk = np.arange(10**7, dtype="<f8")
    with open(src, "wb") as f:
        for _ in range(n // len(chunk)):
            f.write(chunk.tobytes())
    sgf = os.path.join(folder, "none.sgf")
    write_favorite(sgf, "Unused", GAUSSIAN_FILTER_ID, "0.1;0")
    out = os.path.join(folder, "raw_out.bin")
    ours = best([child_run([program, "-p", src, sgf, "", out], env) for _ in range(repeats)])[0]
    os.remove(out)
    copy = os.path.join(folder, "raw_copy.bin")
    cp = best([child_run(["/bin/cp", src, copy], env) for _ in range(repeats)])[0]
    os.remove(copy)
    # The program's output is durable (flushed to the disk before it replaces the target); the
    # same copy made durable shows what of the gap is the flush.
    durable = [sys.executable, "-c", "import os, shutil, sys; shutil.copyfile(sys.argv[1], sys.argv[2]); "
               "fd = os.open(sys.argv[2], os.O_RDONLY); os.fsync(fd)", src, copy]
    cp_sync = best([child_run(durable, env) for _ in range(repeats)])[0]
    os.remove(copy)
    print(f"Batch, 10^8 raw doubles ({n * 8 / 1e6:.0f} MB) to .bin, no step:")
    print(f"  seriograph {ours:6.2f} s   cp of the same bytes {cp:6.2f} s   ratio {ours / cp:5.2f} (cp does not flush)")
    print(f"  the same copy flushed to the disk {cp_sync:6.2f} s   ratio {ours / cp_sync:5.2f} (at most 1.5)")


R_PROFILE_ID = 37  # the persistent id of catalogue index 48

# The same Gaussian (truncated at +-lc), its weights renormalised over the samples present at the
# ends as ours are, by FFT convolution (scipy.ndimage's direct sum would take hours at this
# kernel length).
SCIPY_R_PROFILE = """
import math, sys
import numpy as np
import scipy.signal
z = np.fromfile(sys.argv[1])
n = len(z)
dx, lc = 5.6 / n, 0.8
alpha = math.sqrt(math.log(2) / math.pi)
m = math.floor(lc / dx)
g = np.exp(-np.pi * (np.arange(-m, m + 1) * dx / (alpha * lc)) ** 2)
mean = scipy.signal.fftconvolve(z, g, mode="same")
mean /= scipy.signal.fftconvolve(np.ones(n), g, mode="same")
(z - mean).tofile(sys.argv[2])
"""


def batch_r_profile(program, folder, env, repeats):
    n = 10**7
    x = np.arange(n) * (5.6 / n)
    rng = np.random.default_rng(1)
    z = 2 * np.sin(2 * np.pi * x / 2.5) + 0.5 * np.sin(2 * np.pi * x / 0.08) + 0.4 * rng.standard_normal(n)
    src = os.path.join(folder, "r_in.bin")
    z.tofile(src)
    del x, z
    sgf = os.path.join(folder, "r.sgf")
    write_favorite(sgf, "R", R_PROFILE_ID, "1;0.8;0.8;0.8")
    out = os.path.join(folder, "r_out.bin")
    ours = best([child_run([program, "-p", src, sgf, "R", out], env) for _ in range(repeats)])
    theirs = best([child_run([sys.executable, "-c", SCIPY_R_PROFILE, src, out], env) for _ in range(repeats)])
    series = n * 8
    print("Batch \"Roughness (R-Profile)\", default parameters (cut-off 0.8 of 5.6 mm), 10^7 samples:")
    print(f"  peak RSS seriograph {ours[1] / 2**20:6.0f} MiB ({ours[1] / series:4.1f}x the series; goal at most 4x)"
          f"   scipy {theirs[1] / 2**20:6.0f} MiB   ratio {ours[1] / theirs[1]:5.2f}")
    print(f"  time seriograph {ours[0]:6.2f} s   scipy {theirs[0]:6.2f} s")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    repeats = 3
    program = os.path.join(build, "bin", "seriograph")
    with tempfile.TemporaryDirectory(dir=os.environ.get("SG_BENCH_TMP")) as folder:
        env = dict(os.environ, APPDATA=os.path.join(folder, "appdata"), TR_PERSONAL_FOLDER=os.path.join(folder, "docs"),
                   QT_QPA_PLATFORM="offscreen")
        env.pop("DISPLAY", None)
        which = sys.argv[2:] or ["gui", "gauss", "raw", "rprofile"]
        print(f"load average {open('/proc/loadavg').read().split()[0]}")
        if "gui" in which:
            gui_road(build, folder, env, repeats)
        if "gauss" in which:
            batch_gaussian(program, folder, env, repeats)
        if "raw" in which:
            batch_raw_copy(program, folder, env, repeats)
        if "rprofile" in which:
            batch_r_profile(program, folder, env, repeats)
        print(f"load average {open('/proc/loadavg').read().split()[0]}")


if __name__ == "__main__":
    main()
