#!/usr/bin/env python3
"""Session files between numpy and the program: a ".sgs" written here field by field from the
record tables (one tab with view, steps and an unchecked series; one tab in the older form without
view whose first column is its index) is loaded by the real main window and saved again; the saved
file is parsed here and compared with what was written.

Usage: session_interop_check.py HELPER. Exits 77 (skipped) when numpy is not installed."""
import os
import struct
import subprocess
import sys
import tempfile

try:
    import numpy as np
except ImportError:
    print("numpy not installed: skipped")
    sys.exit(77)


def text(b):
    return struct.pack("<i", len(b)) + b


def record(labels, view, series, n, selected, index_column=0):
    """series: list of (name bytes, checked, loaded array, displayed array, [(id, params, output)])"""
    out = b"".join(text(t) for t in labels)
    if view is not None:
        out += struct.pack("<i4d", -1, *view)
    out += struct.pack("<ii", len(series), n)
    for name, checked, loaded, displayed, steps in series:
        out += text(name) + struct.pack("<i", checked)
        out += np.asarray(loaded, "<f8").tobytes() + np.asarray(displayed, "<f8").tobytes()
        out += struct.pack("<i", len(steps))
        for op_id, params, output in steps:
            out += struct.pack("<i", op_id) + text(params) + text(output)
    out += struct.pack("<i", selected)
    if index_column:
        out += struct.pack("<i", index_column)
    return out


def session_file(tabs, selected, counter):
    payload = struct.pack("<ii", len(tabs), selected)
    for caption, rec in tabs:
        payload += text(caption) + text(rec)
    payload += struct.pack("<i", counter)
    return struct.pack("<i", len(payload)) + payload


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        assert self.at + n <= len(self.data), "read past the end"
        b = self.data[self.at:self.at + n]
        self.at += n
        return b

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def text(self):
        return self.take(self.i32())

    def doubles(self, n):
        return np.frombuffer(self.take(8 * n), "<f8")


def parse_record(data):
    r = Reader(data)
    rec = {"labels": [r.text() for _ in range(4)]}
    marker = r.i32()
    rec["view"] = None
    if marker == -1:
        rec["view"] = struct.unpack("<4d", r.take(32))
        marker = r.i32()
    s, n = marker, r.i32()
    rec["n"] = n
    rec["series"] = []
    for _ in range(s):
        name, checked = r.text(), r.i32()
        loaded, displayed = r.doubles(n), r.doubles(n)
        steps = [(r.i32(), r.text(), r.text()) for _ in range(r.i32())]
        rec["series"].append((name, checked, loaded, displayed, steps))
    rec["selected"] = r.i32()
    rec["index_column"] = r.i32() if len(data) - r.at >= 4 else 0
    return rec


def parse_session(data):
    r = Reader(data)
    length = r.i32()
    assert length == len(data) - 4, (length, len(data))
    n, selected = r.i32(), r.i32()
    tabs = [(r.text(), parse_record(r.text())) for _ in range(n)]
    counter = r.i32()
    assert r.at == len(data)
    return tabs, selected, counter


def main():
    helper = sys.argv[1]
    rng = np.random.default_rng(7)
    n_a = 1000
    x = np.arange(n_a)
    sine = np.sin(x / 50.0) + rng.normal(0, 1e-3, n_a)
    cosine = np.cos(x / 70.0)
    caption_a = "µm – 東京".encode("utf-8")
    tab_a = record([b"x", b"\xc2\xb5m", b"Profil", b"a.txt"], (10.0, 500.0, 2.0, -2.0),
                   [(b"sin", 1, sine, 2 * sine, [(2, b"0;1", b"done")]),
                    (b"cos", 0, cosine, cosine, [])], n_a, 1)
    n_b = 50
    t = np.cumsum(rng.uniform(0.5, 1.5, n_b)) + 3600.0
    columns = [(b"Zeit", 1, t, t, []), (b"A", 1, rng.normal(size=n_b), None, []), (b"B", 0, rng.normal(size=n_b), None, [])]
    columns = [(a, c, l, l if d is None else d, s) for a, c, l, d, s in columns]
    tab_b = record([b"", b"", b"", b"b.csv"], None, columns, n_b, 2, index_column=1)
    written = [(caption_a, tab_a), (b"Dataset 2", tab_b)]

    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, APPDATA=os.path.join(folder, "appdata"), TR_PERSONAL_FOLDER=os.path.join(folder, "docs"))
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "TR_LOGLEVEL"):
            env.pop(var, None)
        source, saved = os.path.join(folder, "numpy.sgs"), os.path.join(folder, "saved.sgs")
        with open(source, "wb") as f:
            f.write(session_file(written, 1, 5))
        out = subprocess.run([helper, source, saved], env=env, capture_output=True, timeout=120)
        if out.returncode != 0:
            sys.exit(f"helper failed with {out.returncode}: {out.stderr.decode(errors='replace')[-2000:]}")
        with open(saved, "rb") as f:
            tabs, selected, counter = parse_session(f.read())

    assert (len(tabs), selected, counter) == (2, 1, 5), (len(tabs), selected, counter)
    assert tabs[0][0] == caption_a and tabs[1][0] == b"Dataset 2"
    for (_, theirs), (_, ours) in zip(tabs, written):
        mine = parse_record(ours)
        assert theirs["labels"] == mine["labels"], theirs["labels"]
        assert theirs["n"] == mine["n"]
        assert theirs["selected"] == mine["selected"], (theirs["selected"], mine["selected"])
        assert theirs["index_column"] == mine["index_column"]
        assert len(theirs["series"]) == len(mine["series"])
        for a, b in zip(theirs["series"], mine["series"]):
            assert a[0] == b[0] and a[1] == b[1] and a[4] == b[4], (a[0], a[1], a[4])
            assert a[2].tobytes() == b[2].tobytes() and a[3].tobytes() == b[3].tobytes(), a[0]
    # The view comes back as stored; the older record gets the full ranges, in index units.
    assert tabs[0][1]["view"] == (10.0, 500.0, 2.0, -2.0), tabs[0][1]["view"]
    view_b = tabs[1][1]["view"]
    assert view_b is not None and view_b[0] == t[0] and view_b[1] == t[-1], view_b
    print("session interop: ok")


if __name__ == "__main__":
    main()
