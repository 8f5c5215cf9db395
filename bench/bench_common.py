"""Helpers shared by the comparison scripts: timing a Python call and running one of our
benchmark programs for its timings."""
import json
import os
import subprocess
import time
import timeit


def best_ms(function, repeats=5, clock=time.perf_counter):
    """The best of several runs of function(), in milliseconds: wall clock by default,
    clock=time.process_time for processor time."""
    best = float("inf")
    for _ in range(repeats):
        start = clock()
        function()
        best = min(best, clock() - start)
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


def benchmark_repetitions_s(build, program_name, repetitions, *arguments):
    """Runs build/bench/program_name with repetitions and returns {integer argument of the
    benchmark name "BM_X/<n>": [seconds of each repetition]}."""
    program = os.path.join(build, "bench", program_name)
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
                          "--benchmark_min_time=0.3", *arguments],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        times.setdefault(int(b["name"].split("/")[1]), []).append(b["real_time"] * scale)
    return times


def repeated_s(function, repetitions):
    """Like Google Benchmark: each repetition is the mean over a batch of calls lasting long enough
    (seconds per call)."""
    timer = timeit.Timer(function)
    number, _ = timer.autorange()
    return [t / number for t in timer.repeat(repeat=repetitions, number=number)]
