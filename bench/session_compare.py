#!/usr/bin/python3
"""Session files against numpy, each figure beside its peer in the same run (one tab of SERIES
series of SAMPLES samples, no steps, so every series is stored twice: loaded and displayed):

- save: session_bench --save (the session file written and flushed to the disk) beside numpy.save
  + os.fsync, per byte written (goal: at most 1.2x). Two numpy peers: the same arrays once (half
  the session's bytes), and the arrays as the session holds them, loaded and displayed (the same
  bytes). The goal is judged against the second: on this disk a write of twice the bytes costs
  more than twice (the system's cache of unwritten pages and the disk's own take the first
  hundreds of megabytes faster), so a per-byte figure only compares writes of one size;
- load: session_bench --load in a fresh process beside numpy.load of that .npy in a fresh process,
  per byte read (goal: at most 1.5x); both files were just written, so both come from the page
  cache;
- the peak memory of the load against the bytes of the samples it holds (goal: at most 1.1x);
- the samples read back equal, every bit (a sum of their bits against numpy's).
Runs alternate ours and numpy's; best and median of RUNS each. The load average is printed with
the figures. Usage: session_compare.py BUILD_DIR [SAMPLES_PER_SERIES]; temporary files go to
SG_BENCH_TMP or the system's temporary folder. Exits 77 without numpy.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import numpy as np
except ImportError:
    print("numpy missing: skipped")
    sys.exit(77)

SERIES = 8
RUNS = int(os.environ.get("SG_BENCH_RUNS", "3"))

NUMPY_SAVE = """
import os, sys, time
import numpy as np
a = np.fromfile(sys.argv[1]).reshape(int(sys.argv[2]), -1)
if len(sys.argv) > 4:
    a = np.concatenate([a, a])  # loaded and displayed, as the session stores them
start = time.perf_counter()
with open(sys.argv[3], "wb") as f:
    np.save(f, a)
    f.flush()
    os.fsync(f.fileno())
print("save_ms=%.1f" % ((time.perf_counter() - start) * 1e3))
"""

NUMPY_LOAD = """
import sys, time
import numpy as np
start = time.perf_counter()
a = np.load(sys.argv[1])
print("load_ms=%.1f" % ((time.perf_counter() - start) * 1e3))
"""


def fields(argv):
    """What the child prints (name=value), and its peak memory as GNU time reports it: a child
    forked straight from this interpreter would count the interpreter's memory as its own."""
    with tempfile.NamedTemporaryFile("r") as report:
        # The program runs its OpenMP threads with the passive wait policy; the probe does too.
        env = dict(os.environ, OMP_WAIT_POLICY="passive")
        out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv], check=True,
                             capture_output=True, text=True, env=env).stdout
        values = {k: (int(v) if k == "bit_sum" else float(v))
                  for k, v in (item.split("=", 1) for item in out.split() if "=" in item)}
        values["peak_rss_bytes"] = int(report.read().split()[-1]) * 1024
        return values


def load_average():
    return open("/proc/loadavg").read().split()[0]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    samples = int(float(sys.argv[2])) if len(sys.argv) > 2 else 10**7
    probe = os.path.join(build, "bench", "session_bench")
    with tempfile.TemporaryDirectory(dir=os.environ.get("SG_BENCH_TMP")) as folder:
        raw = os.path.join(folder, "arrays.f64")
        rng = np.random.default_rng(3)
        arrays = np.cumsum(rng.standard_normal((SERIES, samples)), axis=1)
        arrays.tofile(raw)
        expected_sum = 2 * int(arrays.view(np.uint64).sum(dtype=np.uint64)) % 2**64  # numpy would make 2 * it a float
        sample_bytes = arrays.nbytes
        del arrays
        ours_file = os.path.join(folder, "s.sgs")
        numpy_file = os.path.join(folder, "s.npy")
        numpy_twice_file = os.path.join(folder, "s2.npy")
        save_numpy_twice = []
        save_ours, save_numpy, load_ours, load_numpy, rss_ours, rss_numpy = [], [], [], [], [], []
        bit_sums = set()
        print(f"load average {load_average()} at the start")
        for _ in range(RUNS):
            save_ours.append(fields([probe, "--save", raw, str(SERIES), ours_file])["save_ms"])
            save_numpy.append(fields([sys.executable, "-c", NUMPY_SAVE, raw, str(SERIES), numpy_file])["save_ms"])
            save_numpy_twice.append(fields([sys.executable, "-c", NUMPY_SAVE, raw, str(SERIES), numpy_twice_file,
                                            "twice"])["save_ms"])
            os.unlink(numpy_twice_file)  # its bytes would stay in the page cache the loads below use
            ours = fields([probe, "--load", ours_file])
            theirs = fields([sys.executable, "-c", NUMPY_LOAD, numpy_file])
            load_ours.append(ours["load_ms"])
            rss_ours.append(ours["peak_rss_bytes"])
            bit_sums.add(ours["bit_sum"])
            load_numpy.append(theirs["load_ms"])
            rss_numpy.append(theirs["peak_rss_bytes"])
        ours_bytes = os.path.getsize(ours_file)
        numpy_bytes = os.path.getsize(numpy_file)
        numpy_twice_bytes = 2 * numpy_bytes - 128  # one header

    def per_gb(ms_list, size):
        return [ms / (size / 1e9) for ms in ms_list]

    print(f"session of {SERIES} x {samples:.0e} samples: file {ours_bytes / 1e6:.0f} MB (loaded and displayed), "
          f".npy {numpy_bytes / 1e6:.0f} MB")
    print(f"{'':22} {'ours best/median':>22} {'numpy best/median':>22} {'ratio median':>13}  goal")
    for name, mine, theirs, goal in (("save + fsync [ms/GB]", per_gb(save_ours, ours_bytes),
                                      per_gb(save_numpy_twice, numpy_twice_bytes), "at most 1.2"),
                                     ("  numpy of half the bytes", per_gb(save_ours, ours_bytes),
                                      per_gb(save_numpy, numpy_bytes), "-"),
                                     ("load [ms/GB]", per_gb(load_ours, ours_bytes),
                                      per_gb(load_numpy, numpy_bytes), "at most 1.5")):
        print(f"{name:22} {min(mine):10.0f} / {statistics.median(mine):9.0f} "
              f"{min(theirs):10.0f} / {statistics.median(theirs):9.0f} "
              f"{statistics.median(mine) / statistics.median(theirs):13.2f}  {goal}")
    print(f"{'load, whole [ms]':22} {min(load_ours):10.0f} / {statistics.median(load_ours):9.0f} "
          f"{min(load_numpy):10.0f} / {statistics.median(load_numpy):9.0f}")
    if os.environ.get("SG_BENCH_VERBOSE"):
        print("save ours [ms]:", " ".join(f"{v:.0f}" for v in save_ours), " numpy [ms]:",
              " ".join(f"{v:.0f}" for v in save_numpy), " numpy, same bytes [ms]:",
              " ".join(f"{v:.0f}" for v in save_numpy_twice))
    print(f"load peak memory: ours {max(rss_ours) / 1e6:.0f} MB, numpy {max(rss_numpy) / 1e6:.0f} MB, samples "
          f"{sample_bytes / 1e6:.0f} MB: ratio ours/samples {max(rss_ours) / sample_bytes:.3f} (goal: at most 1.1)")
    same = bit_sums == {expected_sum}
    print(f"samples read back equal (sum of their bits): {'yes' if same else 'NO'}")
    print(f"load average {load_average()} at the end")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
