#!/usr/bin/python3
"""Writes the settings fixtures of tests/data/settings with an encoder of its own (struct), so the
tests compare the program's reader against an independent description of the byte layout.

Operation ids follow the tests' stand-in catalogue: ids equal indexes for 0..26 and 52, and are
1000 + index for 27..51."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "settings")


def i32(v):
    return struct.pack("<i", v)


def text(raw):
    return i32(len(raw)) + raw


def int_list(values):
    return i32(len(values)) + b"".join(i32(v) for v in values)


def text_list(items):
    return i32(len(items)) + b"".join(text(t) for t in items)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# Display settings saved before the record gained the splitter position, the options, the hidden
# columns and the recent folders: the payload ends after the recent sessions. One recent file was
# written on Windows in code page 1252 ("\xe4" is a-umlaut).
payload = (
    i32(1) + i32(5) + i32(2)          # collapsed items: (5, 2)
    + int_list([80, 120])             # series-list column widths
    + i32(800) + i32(600) + i32(10) + i32(20) + i32(3)
    + text(b"r")                      # reserved text
    + text_list([b"/data/a.txt", b"C:\\Mess\\\xe4.txt"])
    + text_list([b"/s/one.sgs"])
)
write("display_before_folders.dat", i32(len(payload)) + payload)

# A favorites file with two favorites. The second favorite's first step carries an id that no
# operation has; only that step is dropped.
favorites = (
    i32(2)
    + text(b"Level and filter") + i32(2)
    + i32(3) + text(b"1;") + i32(1030) + text(b"0,8;2;")
    + text("Unbekannt \u00fc".encode("utf-8")) + i32(2)
    + i32(9999) + text(b"x;") + i32(52) + text(b"")
)
write("two_favorites.sgf", struct.pack("<Q", len(favorites)) + favorites)
