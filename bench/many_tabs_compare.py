#!/usr/bin/env python3
"""Thousands of tabs: sessions of 1000, 4000 and 10,000 empty tabs and folders of 1000, 4000 and
8000 small text files, each given to the main window on the command line (offscreen probe,
bench/many_tabs_probe.cpp). Measured: the processor time of the program from its start until the
window, with every tab opened, has been painted and its event loop answers; then, in the same
process, the processor time of undoing the load (every tab closed and deleted) and of redoing it
(every tab built again from the undo snapshot). The wall time and the peak RSS are shown beside.

Goal: a tab costs the same whatever the number of tabs open, so 4x the tabs take at most 4.5x the
time (4000 against 1000 sessions and folders), and likewise for the other sizes in proportion
(10,000 against 4000 tabs within 2.5 x 1.125, 8000 against 4000 files within 2 x 1.125). The
floor is the same probe with a session of one tab (start-up and the first paint). Processor time
is the figure checked: on a machine shared with other work the wall time measures the machine's
load as much as the program.

Each figure is the best of --repeats runs (default 3).

Measured on a machine shared with other builds, one run each, processor time to a responsive window
(the landed build before the tab strip of our own in brackets): sessions of 1000, 4000 and 10,000
tabs 0.13, 0.22 and 0.46 s (0.19, 0.60 and 3.49 s); folders of 1000, 4000 and 8000 files 0.25, 0.56
and 1.05 s (0.29, 1.28 and 3.01 s); the one-tab floor 0.13 s. Undo and redo of the 10,000-tab
session 0.12 and 0.20 s; of the 8000-file folder 0.15 and 0.39 s.

Usage: many_tabs_compare.py BUILD_DIR [--before OTHER_PROBE] [--timeout S] [--repeats N]
--before runs a second probe (an older build's) on the same files in the same run, for a
before/after table; its runs are cut off after the timeout (default 300 s) and shown as "> S"."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

SESSIONS = (1000, 4000, 10000)
FOLDERS = (1000, 4000, 8000)
SLACK = 1.125  # 4x the tabs within 4.5x the time


def open_once(probe, path, timeout):
    """The probe's figures as a dict, or None on timeout."""
    with tempfile.TemporaryDirectory() as settings:
        env = dict(os.environ, APPDATA=settings, TR_PERSONAL_FOLDER=settings, QT_QPA_PLATFORM="offscreen")
        start = time.monotonic()
        try:
            out = subprocess.run([probe, "open", path, repr(start)], env=env, check=True, capture_output=True,
                                 text=True, timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return None
    fields = dict(item.split("=") for item in out.split())
    return {key: (int(value) if key in ("tabs", "visible_pages", "peak_rss_bytes", "redo_tabs") else float(value))
            for key, value in fields.items()}


def best(runs):
    """Per figure the best (smallest) of the runs; None when any run timed out."""
    if any(r is None for r in runs):
        return None
    return {key: min(r[key] for r in runs) for key in runs[0]}


def show(label, r, timeout):
    if r is None:
        return f"{label:>14}: > {timeout} s (cut off)"
    undo = f"  undo {r['undo_cpu_s']:6.2f} s  redo {r['redo_cpu_s']:6.2f} s" if "undo_cpu_s" in r else ""
    return (f"{label:>14}: cpu {r['cpu_s']:6.2f} s (wall {r['responsive_s']:6.2f} s){undo}  "
            f"peak {r['peak_rss_bytes'] / 2**20:6.1f} MiB  ({r['tabs']} tabs, {r['visible_pages']} in view)")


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
            inputs[("session", n)] = path
        for n in FOLDERS:
            folder = os.path.join(work, f"files{n}")
            subprocess.run([probe, "folder", folder, str(n)], check=True)
            inputs[("folder", n)] = folder

        results = {}
        for (kind, n), path in inputs.items():
            results[(kind, n)] = best([open_once(probe, path, args.timeout) for _ in range(max(1, args.repeats))])
            line = show(f"{kind} {n}", results[(kind, n)], args.timeout)
            if args.before:
                line += "   before: " + show("", open_once(args.before, path, args.timeout), args.timeout).strip(" :")
            print(line)
            sys.stdout.flush()

        ok = True
        floor = results[("session", 1)]
        for kind, sizes in (("session", SESSIONS), ("folder", FOLDERS)):
            for small, large in zip(sizes, sizes[1:]):
                a, b = results[(kind, small)], results[(kind, large)]
                if a is None or b is None:
                    ok = False
                    continue
                goal = large / small * SLACK
                for figure in ("cpu_s", "undo_cpu_s", "redo_cpu_s"):
                    ratio = b[figure] / a[figure]
                    checked = figure == "cpu_s"
                    print(f"{kind} {figure}: {large} against {small}: {ratio:.2f}x"
                          + (f" (goal: at most {goal:.2f}x)" if checked else ""))
                    if checked:
                        ok &= ratio <= goal
            if floor:
                for n in sizes:
                    r = results[(kind, n)]
                    if r:
                        per_tab = (r["cpu_s"] - floor["cpu_s"]) / n * 1e6
                        print(f"{kind} {n}: {per_tab:.0f} us of processor time per tab above the one-tab floor")
        print("goals met" if ok else "goals NOT met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
