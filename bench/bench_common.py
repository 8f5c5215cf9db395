"""Helpers shared by the comparison scripts: timing a Python call and running one of our
benchmark programs for its timings."""
import json
import os
import subprocess
import time


def best_ms(function, repeats=5):
    """The best of several wall-clock runs of function(), in milliseconds."""
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        function()
        best = min(best, time.perf_counter() - start)
    return best * 1000.0


def benchmark_ms(build, program_name, *arguments):
    """Runs build/bench/program_name and returns {benchmark name: real time in ms}; {} when it is
    not built."""
    program = os.path.join(build, "bench", program_name)
    if not os.access(program, os.X_OK):
        return {}
    out = subprocess.run([program, "--benchmark_format=json", *arguments],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        times[b["name"]] = b["real_time"] * scale
    return times
