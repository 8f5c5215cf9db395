#!/usr/bin/env python3
"""The settings records kept across windows and damage, driven through the built program under an
X server with xdotool.

Two instances on one settings folder: A sets "Anzahl der Gitterabschnitte (x)" from 10 to 4 in
Werkzeuge > Optionen... and opens sample I, B opens sample II; then A ends before B, B before A,
and A is killed with SIGKILL while B ends. Each time SeriographDisplay.dat holds 4 and both
samples afterwards, and so does it after a next start, which reads the record and saves it at
its end.

Damaged calculation records: SeriographCalc.dat with its last 20 bytes cut, and with a huge length
field in the third favorite. A start shows a warning box before the main window; after the end the
damaged bytes are kept as SeriographCalc.damaged.dat, the log names SeriographCalc and the
damage, and the favorites that were still whole are in the new record. A whole record shows no
box, logs no such line and keeps its favorites.

Usage: settings_record_check.py PROGRAM. Exits 77 (skipped) without xdotool or an X display."""
import os
import signal
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke_check import program_or_skip, ByteReader, wait_for, windows, xdotool  # noqa: E402
from calc_record_check import Instance, fresh_home  # noqa: E402
from dialog_check import calc_settings, keys, start_past_boxes, type_text  # noqa: E402

GRID_SECTIONS_X = 2  # the option's id
# The value cell of its row in the options dialog, from the dialog's top-left corner (rows of 14
# pixels at the set-up's fonts).
GRID_SECTIONS_X_VALUE = (382, 70)


def display_settings(home):
    """(recent files, recent folders, options) of SeriographDisplay.dat."""
    data = open(os.path.join(home, "appdata", "Seriograph", "SeriographDisplay.dat"), "rb").read()
    reader = ByteReader(data, 4)
    take, text = reader.take, reader.text
    def skip(size):
        (count,) = take("<i")
        reader.at += count * size

    skip(8)            # collapsed items
    skip(4)            # column widths
    take("<5i")        # placement
    text()             # reserved
    files = [text() for _ in range(take("<i")[0])]
    [text() for _ in range(take("<i")[0])]  # sessions
    take("<i")         # splitter
    options = dict(take("<ii") for _ in range(take("<i")[0]))
    skip(4)            # hidden columns
    folders = [text() for _ in range(take("<i")[0])]
    return files, folders, options


class Window(Instance):
    def set_grid_sections_x(self, value):
        """Werkzeuge > Optionen...: a double click on the value of "Anzahl der Gitterabschnitte
        (x)" (the fifth row of the grid) opens its editor; value typed, Enter, the dialog closed."""
        self.raise_main()
        before = windows()
        self.menu(2, 2)
        dialog = self.dialog("the options dialog", before)
        xdotool("mousemove", dialog[2] + GRID_SECTIONS_X_VALUE[0], dialog[3] + GRID_SECTIONS_X_VALUE[1],
                "click", "--repeat", "2", "--delay", "80", "1")
        keys("ctrl+a")
        type_text(str(value))
        keys("Return", "Escape")
        self.wait_closed("the options dialog", dialog)

    def open_sample(self, which=1):
        self.raise_main()
        self.menu(3, 2 + which)  # Help > Open Sample Dataset I or II


def samples_listed(home):
    files = display_settings(home)[0] if os.path.exists(
        os.path.join(home, "appdata", "Seriograph", "SeriographDisplay.dat")) else []
    return any(f.endswith("profile.txt") for f in files), any(f.endswith("phase.csv") for f in files)


def two_instances(program, root, check):
    for order in ("A ends first", "B ends first", "A killed"):
        home = fresh_home(root, order.replace(" ", "-"))
        a = Window(program, home)
        b = Window(program, home)
        a.set_grid_sections_x(4)
        wait_for("4 in the record", lambda: display_settings(home)[2].get(GRID_SECTIONS_X) == 4)
        a.open_sample(1)
        wait_for("sample I in the record", lambda: samples_listed(home)[0])
        b.open_sample(2)
        wait_for("sample II in the record", lambda: samples_listed(home)[1])
        if order == "A killed":
            a.end(signal.SIGKILL)
            b.raise_main()
            code, _ = b.exit()
            check(code == 0, f"{order}: B's exit code {code}")
        else:
            for first in ((a, b) if order == "A ends first" else (b, a)):
                first.raise_main()
                code, _ = first.exit()
                check(code == 0, f"{order}: exit code {code}")
        files, folders, options = display_settings(home)
        check(options.get(GRID_SECTIONS_X) == 4, f"{order}: grid sections (x) {options.get(GRID_SECTIONS_X)}")
        check(all(samples_listed(home)), f"{order}: recent files {files}")
        # The next start shows what the record holds and leaves it so.
        again = Window(program, home)
        code, _ = again.exit()
        check(display_settings(home)[2].get(GRID_SECTIONS_X) == 4 and all(samples_listed(home)),
              f"{order}: after the next start {display_settings(home)}")


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b


def calc_record():
    """Three favorites of one moving average each and one macro step in slot 0."""
    body = struct.pack("<i", 3)
    for name in ("Eins", "Zwei", "Drei"):
        body += text(name) + struct.pack("<i", 1) + struct.pack("<i", 7) + text("11")
    body += struct.pack("<i", 1) + struct.pack("<iid", 4, -1, 2.0) + struct.pack("<i", 0) * 9
    return struct.pack("<i", len(body)) + body


def damaged_records(program, root, check):
    whole = calc_record()
    third = whole.index(b"Drei") - 4
    cases = [("the last 20 bytes cut", whole[:-20]),
             ("a huge length in the third favorite", whole[:third] + struct.pack("<i", 0x7FFFFFF0) + whole[third + 4:]),
             ("a whole record", whole)]
    for what, data in cases:
        home = fresh_home(root, what.replace(" ", "-"))
        folder = os.path.join(home, "appdata", "Seriograph")
        os.makedirs(folder)
        calc = os.path.join(folder, "SeriographCalc.dat")
        with open(calc, "wb") as f:
            f.write(data)
        env = dict(os.environ, HOME=home, APPDATA=os.path.join(home, "appdata"),
                   TR_PERSONAL_FOLDER=os.path.join(home, "docs"), QT_QPA_PLATFORM="xcb")
        env.pop("TR_LOGLEVEL", None)
        app, shown = start_past_boxes(Window, program, home, env)
        code, output = app.exit()
        check(code == 0, f"{what}: exit code {code}")
        log_path = os.path.join(home, "docs", "Seriograph.log")
        log = open(log_path, "rb").read().decode("utf-8", "replace") if os.path.exists(log_path) else ""
        lines = [line for line in log.splitlines() if "settings:file:damaged" in line]
        kept = os.path.join(folder, "SeriographCalc.damaged.dat")
        if data is whole:
            check(shown == 0 and not lines and not os.path.exists(kept), f"{what}: {shown} boxes, lines {lines}")
            names = [f[0] for f in calc_settings(calc)[0]]
            check(names == ["Eins", "Zwei", "Drei"], f"{what}: favorites {names}")
        else:
            print(f"{what}: {shown} box(es); log: {lines}")
            check(shown == 1, f"{what}: {shown} start-up boxes, 1 expected")
            check(os.path.exists(kept) and open(kept, "rb").read() == data, f"{what}: the damaged bytes kept as SeriographCalc.damaged.dat")
            check(any("SeriographCalc.dat" in line and "SeriographCalc.damaged.dat" in line for line in lines),
                  f"{what}: the log names the file and its copy")
            names = [f[0] for f in calc_settings(calc)[0]]
            readable = ["Eins", "Zwei", "Drei"] if "cut" in what else ["Eins", "Zwei"]
            check(names == readable, f"{what}: the favorites still whole taken over: {names}")


def main():
    program = program_or_skip()
    failures = []

    def check(condition, what):
        print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as root:
        damaged_records(program, root, check)
        two_instances(program, root, check)
    if failures:
        sys.exit("settings record check: " + "; ".join(failures))
    print("settings record check: ok")


if __name__ == "__main__":
    main()
