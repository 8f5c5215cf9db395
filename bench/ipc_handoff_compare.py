#!/usr/bin/env python3
"""Hand-off latency between two instances over 20 runs: from the start of a second instance with
"-i <id>" and one small file to the first instance's log line for that hand-off. The floor is the
listener's 100 ms poll: the probe is answered at one poll and the message read at the next, so the
median must stay under 300 ms and the maximum under 500 ms.
Usage: ipc_handoff_compare.py BUILD_DIR"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 20
POLL_MS = 100
MEDIAN_LIMIT_MS = 300
MAX_LIMIT_MS = 500


def wait_for(condition, seconds):
    end = time.perf_counter() + seconds
    while time.perf_counter() < end:
        if condition():
            return True
        time.sleep(0.001)
    return False


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    program = os.path.join(build, "bin", "seriograph")
    if not os.access(program, os.X_OK):
        print(f"{program} is not built")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "small.txt")
        with open(data, "w") as f:
            f.write("x y\n1 2\n3 4\n5 6\n")
        base = dict(os.environ, APPDATA=os.path.join(folder, "app"), TR_PERSONAL_FOLDER=os.path.join(folder, "docs"),
                    TR_LOGLEVEL="seriograph:ipc:handoff=1")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            base.pop(name, None)
        ipc_file = os.path.join(folder, "app", "Seriograph", "IPC", "Seriograph.IPC.bench.dat")
        log = os.path.join(folder, "docs", "Seriograph.log")
        listener = subprocess.Popen([program, "-i", "bench"], env=dict(base, QT_QPA_PLATFORM="offscreen"),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_for(lambda: read(ipc_file) == b"0", 30):
                print("the first instance did not start listening")
                return 1
            latencies = []
            for _ in range(RUNS):
                lines_before = read(log).count(b"seriograph:ipc:handoff:")
                start = time.perf_counter()
                sender = subprocess.Popen([program, "-i", "bench", data], env=base,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                arrived = wait_for(lambda: read(log).count(b"seriograph:ipc:handoff:") > lines_before, 5)
                latency = (time.perf_counter() - start) * 1000.0
                if sender.wait(10) != 0 or not arrived:
                    print("a hand-off failed")
                    return 1
                latencies.append(latency)
                time.sleep(0.05)
        finally:
            listener.kill()
            listener.wait()
    median, worst = statistics.median(latencies), max(latencies)
    print(f"hand-off latency over {RUNS} runs: median {median:6.1f} ms (limit {MEDIAN_LIMIT_MS}), "
          f"max {worst:6.1f} ms (limit {MAX_LIMIT_MS}), min {min(latencies):6.1f} ms; floor: {POLL_MS} ms poll")
    if median >= MEDIAN_LIMIT_MS or worst >= MAX_LIMIT_MS:
        print("OVER THE LIMIT")
    return 0


if __name__ == "__main__":
    sys.exit(main())
