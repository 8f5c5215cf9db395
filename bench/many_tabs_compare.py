#!/usr/bin/env python3
"""Thousands of tabs: sessions of 1000, 4000 and 10,000 empty tabs and a folder of 8000 small text
files, each given to the main window on the command line (offscreen probe,
bench/many_tabs_probe.cpp); the time from process start until the window, with every tab opened,
has been painted and its event loop answers, and the peak RSS. Goals: the time grows no faster
than the tab count (4000 tabs within 4.5x the time of 1000) and 10,000 tabs answer within 10 s.
The floor of each figure is the same probe with one tab (start-up and the first paint). The
processor time of the probe is printed beside its wall time: on a machine shared with other work
the wall time measures the machine's load as much as the program, the processor time does not;
the goals are checked on both.

Each figure is the best of --repeats runs (default 3; the older probe runs once).

Measured on a machine shared with other builds, best of 3: 1000 tabs 0.20 s, 4000 tabs 0.78 s
(4.0x), 10,000 tabs 3.67 s, the folder of 8000 files 3.85 s, peak RSS 36 to 99 MiB. Before, in
an earlier run with --before at load average 40 on 8 cores (after: 0.33, 2.08, 4.75, 6.46 s):
10.7 s, 120 s, more than 150 s and more than 150 s (the folder: 837 s and 1.2 GiB in a run of
its own); one tab 0.1 to 0.2 s either way. What still grows with the tab count is the strip
(QTabBar): each inserted item lays out every item again, about 80 ns of processor time per item
already there, which is most of the 10,000 tabs' time; the tabs' own work is the same for every
tab.

Usage: many_tabs_compare.py BUILD_DIR [--before OTHER_PROBE] [--timeout S] [--repeats N]
--before runs a second probe (an older build's) on the same files in the same run, for a
before/after table; its runs are cut off after the timeout (default 300 s) and shown as "> S"."""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

SESSIONS = (1000, 4000, 10000)
FOLDER_FILES = 8000


def open_once(probe, path, timeout):
    """(seconds to a responsive window, processor seconds until then, peak RSS in bytes, tabs,
    visible pages) or None on timeout."""
    with tempfile.TemporaryDirectory() as settings:
        env = dict(os.environ, APPDATA=settings, TR_PERSONAL_FOLDER=settings, QT_QPA_PLATFORM="offscreen")
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        try:
            out = subprocess.run([probe, "open", path, repr(start)], env=env, check=True, capture_output=True,
                                 text=True, timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return None
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    # The whole run's processor time (the probe quits at once after its figures are taken).
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    fields = dict(item.split("=") for item in out.split())
    return (float(fields["responsive_s"]), cpu, int(fields["peak_rss_bytes"]),
            int(fields["tabs"]), int(fields["visible_pages"]))


def show(label, result, timeout):
    if result is None:
        return f"{label:>22}: > {timeout} s (cut off)"
    seconds, cpu, rss, tabs, visible = result
    return (f"{label:>22}: {seconds:7.2f} s (cpu {cpu:6.2f} s)  peak {rss / 2**20:7.1f} MiB  "
            f"({tabs} tabs, {visible} in view)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--before")
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    probe = os.path.join(args.build, "bench", "many_tabs_probe")
    if not os.access(probe, os.X_OK):
        print("many_tabs_probe not built: skipped")
        return 77
    with tempfile.TemporaryDirectory() as work:
        inputs = {}
        for n in (1,) + SESSIONS:
            path = os.path.join(work, f"tabs{n}.sgs")
            subprocess.run([probe, "session", path, str(n)], check=True)
            inputs[f"session {n}"] = path
        folder = os.path.join(work, "files")
        subprocess.run([probe, "folder", folder, str(FOLDER_FILES)], check=True)
        inputs[f"folder {FOLDER_FILES}"] = folder

        results = {}
        for name, path in inputs.items():
            runs = [open_once(probe, path, args.timeout) for _ in range(max(1, args.repeats))]
            results[name] = None if None in runs else min(runs)
            line = show(name, results[name], args.timeout)
            if args.before:
                line += "   before: " + show("", open_once(args.before, path, args.timeout), args.timeout).strip(" :")
            print(line)
            sys.stdout.flush()

        t1000, t4000, t10000 = (results[f"session {n}"] for n in SESSIONS)
        ok = True
        for what, index in (("wall", 0), ("cpu", 1)):
            if t1000 and t4000:
                ratio = t4000[index] / t1000[index]
                print(f"{what}: 4000 against 1000 tabs: {ratio:.2f}x (goal: at most 4.5x)")
                ok &= ratio <= 4.5
            if t10000:
                print(f"{what}: 10,000 tabs: {t10000[index]:.2f} s (goal: at most 10 s)")
                ok &= t10000[index] <= 10.0
            else:
                ok = False
        print("goals met" if ok else "goals NOT met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
