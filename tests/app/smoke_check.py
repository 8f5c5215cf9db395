#!/usr/bin/env python3
"""The built program driven as a user drives it, under an X server (xvfb-run) with xdotool.

The program runs with empty temporary APPDATA, TR_PERSONAL_FOLDER and HOME (also its working
folder, where the print dialog proposes its PDF). The menus carry no access keys, so the script
opens the File menu with a click at its place in the window's menu bar and walks the menus with the
arrow keys; a menu opened from the keyboard starts on its first enabled entry, one opened with a
click on none. The tab's buttons sit at fixed places of its dialog-unit layout; the dialogs with Qt
layouts are walked with Tab and the arrow keys.

Road: open sample I from the Help menu; add a moving average to series 1 through its row's edit
button and the calculation dialog; undo it with Ctrl+Z and save the session, redo it with Ctrl+Y
(which brings back no session file) and save as another file; export the view as a text table and
as a MAT file; print it to PDF; start a new session and undo that with Edit > Undo (which brings
back the second file), save as a third file; start a new session; load the
saved one; save it again; quit with File > Exit. Then from outside: exit code 0 within a bound, no
process of ours left, the session files hold what each state held and a loaded one saves to the
same bytes, the exports hold the sample with its step (read with numpy and scipy), the PDF shows the
title, the overview and the step, no temporary file beside them, both settings files written; a
second start opens and closes cleanly.

Usage: smoke_check.py PROGRAM. Exits 77 (skipped) without xdotool or an X display."""
import atexit
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unicodedata

import numpy as np
import scipy.io

STARTED = []  # our program processes, ended when the check ends early


@atexit.register
def end_started():
    for process in STARTED:
        if process.poll() is None:
            process.kill()
            process.wait()

BOUND = 120.0  # seconds for any one thing the program is waited for; a hang, not a slow answer

# Places in the first-run main window (1024 x 640), from its top-left corner: the edit button of
# the series list's first row (the list's columns share the window, so it is in view) and the tab's
# Export button (its dialog-unit place in the tab).
EDIT_BUTTON_ROW_1 = (882, 483)
EXPORT_BUTTON = (889, 596)

WINDOW = 11  # the moving average's window, the operation's default
MOVING_AVERAGE_ID = 7  # the persistent operation id of Moving Average (Uniform)
TITLE = "Surface profile"


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30).stdout


def windows():
    """Visible top-level windows of the display as (id, name, x, y, width, height). Only the
    root's children: a widget that got a native window of its own is no top-level window."""
    found = []
    for line in xdotool("search", "--maxdepth", "1", "--onlyvisible", "--name", "").split():
        geometry = xdotool("getwindowgeometry", "--shell", line)
        values = dict(entry.split("=", 1) for entry in geometry.split() if "=" in entry)
        name = xdotool("getwindowname", line).strip()
        if not values or not name or int(values.get("WIDTH", 0)) < 50:
            continue
        found.append((line, name, int(values["X"]), int(values["Y"]),
                      int(values["WIDTH"]), int(values["HEIGHT"])))
    return found


def wait_for(what, predicate):
    deadline = time.monotonic() + BOUND
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.1)
    sys.exit(f"smoke: timed out waiting for {what}; windows: {windows()}")


class Session:
    def __init__(self, program, home):
        self.home = home
        env = dict(os.environ, HOME=home, APPDATA=os.path.join(home, "appdata"),
                   TR_PERSONAL_FOLDER=os.path.join(home, "docs"), QT_QPA_PLATFORM="xcb")
        env.pop("TR_LOGLEVEL", None)
        self.process = subprocess.Popen([program], cwd=home, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        STARTED.append(self.process)
        self.main = wait_for("the main window", lambda: self.find_main() or self.ended_early())

    def ended_early(self):
        """Ends the check with the program's own words when it ended before its window showed."""
        if self.process.poll() is None:
            return None
        output = self.process.stdout.read().decode(errors="replace")
        sys.exit(f"smoke: the program ended with {self.process.returncode} before its window showed: {output[-2000:]}")

    def find_main(self):
        for window in windows():
            if window[1].startswith("Seriograph") and window[4] >= 640:
                return window
        return None

    def title(self):
        return xdotool("getwindowname", self.main[0]).strip()

    def questions(self):
        # Questions carry the program's name as caption and stand apart from the menu bar; file
        # dialogs carry their own title, menus open right under the menu bar.
        return [w for w in windows() if w[0] != self.main[0] and w[1] == "Seriograph" and not self.is_file_menu(w)]

    def is_file_menu(self, window):
        return abs(window[2] - self.main[2]) < 20 and self.is_menu(window)

    def is_menu(self, window):
        """A menu of the menu bar: it opens right under the bar."""
        return window[0] != self.main[0] and abs(window[3] - (self.main[3] + 19)) < 12

    def answer(self, question):
        xdotool("windowfocus", "--sync", question[0])
        xdotool("key", "alt+j")  # Qt's German "&Ja"
        wait_for("the question to close", lambda: not [w for w in windows() if w[0] == question[0]])

    def answer_questions(self):
        """Any question (the tab's data would be discarded) is answered with Yes, as a user would;
        a slow command may raise it late."""
        for question in self.questions():
            self.answer(question)

    def wait_answering(self, what, predicate):
        """wait_for, answering the questions that come meanwhile."""
        def answered():
            self.answer_questions()
            return predicate()
        return wait_for(what, answered)

    def file_menu(self):
        """Opens the File menu with a click on its title; no entry is active yet. A question that
        a slow previous command raised late is answered with Yes first, as a user would; so is
        one that comes while the menu is awaited, and the title is clicked again."""
        deadline = time.monotonic() + BOUND
        while time.monotonic() < deadline:
            self.answer_questions()
            x, y = self.main[2], self.main[3]
            xdotool("mousemove", x + 15, y + 10, "click", "1")
            found = wait_for("the File menu or a question",
                             lambda: [w for w in windows() if self.is_file_menu(w) or w in self.questions()])
            if any(self.is_file_menu(w) for w in found):
                return
        sys.exit(f"smoke: the File menu did not open; windows: {windows()}")

    def menu(self, rights, downs, up=False):
        """File menu, `rights` menus to the right (starting on their first enabled entry), then
        `downs` entries down (or the last entry with up), and Enter; returns once the menu has
        closed, so that the next command starts from the window."""
        self.file_menu()
        if rights:
            xdotool("key", *["Right"] * rights)
        keys = ["Up"] if up else ["Down"] * downs
        if keys:
            xdotool("key", *keys)
        xdotool("key", "Return")
        wait_for("the menu to close", lambda: not [w for w in windows() if self.is_menu(w)])

    def keys(self, *keys):
        """Keys typed into the main window (its current tab takes them). The program takes the
        display's events in their order, so the next command comes after them without a wait."""
        xdotool("windowfocus", "--sync", self.main[0])
        xdotool("key", *keys)

    def click(self, place):
        """A click at a place of the main window, given from its top-left corner."""
        xdotool("mousemove", self.main[2] + place[0], self.main[3] + place[1], "click", "1")

    def dialog(self, what, before):
        """The one new top-level window beside those of `before`, focused."""
        known = {w[0] for w in before}
        found = wait_for(what, lambda: [w for w in windows() if w[0] not in known and not self.is_file_menu(w)])
        xdotool("windowfocus", "--sync", found[0][0])
        return found[0]

    def wait_closed(self, what, window):
        wait_for(f"{what} to close", lambda: not [w for w in windows() if w[0] == window[0]])

    def file_dialog(self, path):
        """Types a path into the file dialog that the last command opened (after the question that
        it may ask first)."""
        dialog = self.wait_answering("a file dialog", lambda: [w for w in windows() if w[0] != self.main[0]
                                                               and w not in self.questions()])[0]
        # Qt's file dialog fills its list and its completer from a thread of its own; on a busy
        # machine the name can be taken with another text, and Qt answers with a box of its own.
        # That box is closed and the name typed again, as a user would.
        deadline = time.monotonic() + BOUND
        while time.monotonic() < deadline:
            xdotool("windowfocus", "--sync", dialog[0])
            xdotool("key", "ctrl+a")
            xdotool("type", "--delay", "5", path)
            xdotool("key", "Return")
            boxes = wait_for("the file dialog to close or a box of Qt's", lambda: self.file_dialog_boxes(dialog))
            if boxes == "closed":
                wait_for("the file dialog to close", lambda: len(windows()) == 1)
                return
            xdotool("windowfocus", "--sync", boxes[0][0])
            xdotool("key", "Return")
            self.wait_closed("Qt's box", boxes[0])
        sys.exit(f"smoke: the file dialog did not take {path}; windows: {windows()}")

    @staticmethod
    def file_dialog_boxes(dialog):
        """The word "closed" once the file dialog has gone, else the boxes it shows (they carry its title)."""
        now = windows()
        if dialog[0] not in {w[0] for w in now}:
            return "closed"
        return [w for w in now if w[0] != dialog[0] and w[1] == dialog[1]]

    def add_moving_average(self):
        """Row 1's edit button opens the calculation dialog on its name edit. Tab order there: name,
        steps, output, (the greyed step buttons), package, operation, description, parameters,
        Default, (Help greyed), Add, Update, favorite name, (greyed Save and Delete), Manage...,
        Apply, OK. The package combo takes Down as a choice: Moving Averages follows Basics, and
        its first operation is Moving Average (Uniform); Default fills in its window."""
        before = windows()
        self.click(EDIT_BUTTON_ROW_1)
        dialog = self.dialog("the calculation dialog", before)
        for keys in (["Tab"] * 3, ["Down"], ["Tab"] * 4, ["space"], ["Tab"], ["space"], ["Tab"] * 5, ["space"]):
            xdotool("key", *keys)
        self.wait_closed("the calculation dialog", dialog)

    def export(self, mode_downs):
        """The tab's Export... button; its dialog starts on Print, the first of its choices; Enter
        is OK. Returns the dialog's window."""
        before = windows()
        self.click(EXPORT_BUTTON)
        dialog = self.dialog("the export dialog", before)
        if mode_downs:
            xdotool("key", *["Down"] * mode_downs)
        xdotool("key", "Return")
        return dialog

    def export_to_file(self, path):
        dialog = self.export(1)  # Export to file
        self.wait_closed("the export dialog", dialog)
        self.file_dialog(path)

    def print_to_pdf(self, title):
        """Print, with the label editor that a tab with its first labels offers (x label, y label,
        title; Enter is OK), then Qt's print dialog, whose only printer here writes a PDF into
        the working folder; Enter prints."""
        before = windows()
        export = self.export(0)
        editor = self.dialog("the label editor", before + [export])
        xdotool("type", "--delay", "5", "Position")
        xdotool("key", "Tab")
        xdotool("type", "--delay", "5", "Height")
        xdotool("key", "Tab", "ctrl+a")
        xdotool("type", "--delay", "5", title)
        xdotool("key", "Return")
        printing = self.dialog("the print dialog", before + [export, editor])
        xdotool("key", "Return")
        self.wait_closed("the print dialog", printing)

    def exit(self):
        self.menu(0, 0, up=True)  # File > Exit, the last entry
        try:
            code = self.process.wait(timeout=BOUND)
        except subprocess.TimeoutExpired:
            self.process.kill()
            sys.exit(f"smoke: the program did not end within {BOUND} s after File > Exit")
        output = self.process.stdout.read().decode(errors="replace")
        return code, output


def recent_files(home):
    path = os.path.join(home, "appdata", "Seriograph", "SeriographDisplay.dat")
    return open(path, "rb").read() if os.path.exists(path) else b""


def session_tabs(path):
    """(captions, records) of a session file."""
    data = open(path, "rb").read()
    (length,) = struct.unpack_from("<i", data, 0)
    assert length == len(data) - 4, (length, len(data))
    count, _selected = struct.unpack_from("<ii", data, 4)
    at, captions, records = 12, [], []
    for _ in range(count):
        (n,) = struct.unpack_from("<i", data, at)
        captions.append(data[at + 4:at + 4 + n].decode("utf-8"))
        at += 4 + n
        (n,) = struct.unpack_from("<i", data, at)
        records.append(data[at + 4:at + 4 + n])
        at += 4 + n
    assert at + 4 == len(data), (at, len(data))
    return captions, records


class ByteReader:
    """Reads little-endian fields and int32-counted UTF-8 texts one after the other."""

    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def take(self, fmt):
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return values

    def text(self):
        (n,) = self.take("<i")
        self.at += n
        return self.data[self.at - n:self.at].decode("utf-8")


def record_series(record):
    """The series of a tab-state record as (name, loaded, displayed, steps), each step as
    (operation id, parameters)."""
    reader = ByteReader(record)
    take, text = reader.take, reader.text
    for _ in range(4):  # x label, y label, title, file name
        text()
    (marker,) = take("<i")
    if marker == -1:  # the view follows
        take("<4d")
        (count,) = take("<i")
    else:
        count = marker
    (samples,) = take("<i")
    series = []
    for _ in range(count):
        name = text()
        take("<i")  # checked
        loaded = np.array(take(f"<{samples}d"))
        displayed = np.array(take(f"<{samples}d"))
        (k,) = take("<i")
        steps = []
        for _ in range(k):
            (operation,) = take("<i")
            steps.append((operation, text()))
            text()  # output
        series.append((name, loaded, displayed, steps))
    return series


def moving_average(z, window):
    """Mean of `window` samples about each sample; towards the ends the growing odd windows 1, 3,
    ... centred on the sample, as the operation defines them."""
    k = (window - 1) // 2
    out = np.empty_like(z)
    out[k:len(z) - k] = np.convolve(z, np.ones(window) / window, mode="valid")
    for j in range(k):
        out[j] = z[:2 * j + 1].mean()
        out[len(z) - 1 - j] = z[len(z) - 1 - 2 * j:].mean()
    return out


def same(a, b):
    return a.shape == b.shape and np.allclose(a, b, rtol=0.0, atol=1e-12)


def pdf_complete(home):
    """The one PDF in the home folder once its writer has finished it, else None."""
    found = glob.glob(os.path.join(home, "*.pdf"))
    if len(found) != 1:
        return None
    with open(found[0], "rb") as f:
        return found[0] if f.read().rstrip().endswith(b"%%EOF") else None


def program_or_skip():
    """The program named first on the command line; exits 77 (skipped) without xdotool or an X
    display."""
    if shutil.which("xdotool") is None or not os.environ.get("DISPLAY"):
        print("xdotool or an X display missing: skipped")
        sys.exit(77)
    return os.path.abspath(sys.argv[1])


def main():
    program = program_or_skip()
    # Help > Open Sample Dataset I opens the copy beside the program.
    sample = np.loadtxt(os.path.join(os.path.dirname(program), "Documentation", "profile.txt"), skiprows=1)
    names = ["Primary", "Waviness", "Roughness"]
    expected = sample.copy()
    expected[:, 0] = moving_average(sample[:, 0], WINDOW)
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    def check_session(path, with_step, what):
        captions, records = session_tabs(path)
        check(captions == ["Datensatz 1"], f"{what}: session tabs {captions}")
        series = record_series(records[0]) if len(records) == 1 else []
        check([s[0] for s in series] == names, f"{what}: series {[s[0] for s in series]}")
        if len(series) != len(names):
            return
        check(all(same(s[1], sample[:, i]) for i, s in enumerate(series)), f"{what}: the loaded samples are the sample's")
        steps = [(MOVING_AVERAGE_ID, str(WINDOW))] if with_step else []
        check(series[0][3] == steps and not series[1][3] and not series[2][3], f"{what}: steps {[s[3] for s in series]}")
        shown = expected if with_step else sample
        check(all(same(s[2], shown[:, i]) for i, s in enumerate(series)), f"{what}: the displayed samples")

    with tempfile.TemporaryDirectory() as home:
        for sub in ("appdata", "docs"):
            os.mkdir(os.path.join(home, sub))
        session_path = os.path.join(home, "first.sgs")

        app = Session(program, home)
        check(app.title() == "Seriograph", f"title at start {app.title()!r}")

        # Help > Open Sample Dataset I: the fourth entry of the Help menu (About, Check for
        # Updates, Documentation, Sample I); the load enters the file into the recent files.
        app.menu(3, 3)
        wait_for("sample I in the recent files", lambda: b"profile.txt" in recent_files(home))

        # A moving average on series 1; Ctrl+Z takes it away again and Ctrl+Y brings it back.
        app.add_moving_average()
        app.keys("ctrl+z")
        undone_path = os.path.join(home, "undone.sgs")
        # File menu: Open File, Open Folder, Load Session, (Save Session, greyed without a session
        # file), Save Session as, New Session, ..., Exit.
        app.menu(0, 4)  # Save Session as...
        app.file_dialog(undone_path)
        wait_for("the undone session file", lambda: os.path.exists(undone_path))
        check_session(undone_path, False, "after Ctrl+Z")
        app.keys("ctrl+y")
        # The redone state never had a session file (undone.sgs holds the undone one): the caption
        # names none and Save Session is greyed again.
        app.wait_answering("the caption without a session after Ctrl+Y", lambda: app.title() == "Seriograph")
        redone_path = os.path.join(home, "redone.sgs")
        app.menu(0, 4)  # Save Session as...
        app.file_dialog(redone_path)
        wait_for("the redone session file", lambda: os.path.exists(redone_path))
        check_session(redone_path, True, "after Ctrl+Y")

        # The view with its step as a text table, as a MAT file and printed to PDF.
        text_path, mat_path = os.path.join(home, "view.txt"), os.path.join(home, "view.mat")
        app.export_to_file(text_path)
        wait_for("the text export", lambda: os.path.exists(text_path))
        app.export_to_file(mat_path)
        wait_for("the MAT export", lambda: os.path.exists(mat_path))
        app.print_to_pdf(TITLE)
        pdf_path = wait_for("the printed PDF", lambda: pdf_complete(home))

        # New Session, undone with Edit > Undo (the first entry of Edit), and saved as another file.
        app.menu(0, 6)
        app.wait_answering("the caption without a session", lambda: app.title() == "Seriograph")
        app.menu(1, 0)
        # The undo brings back the state's own session file, and Save Session with it.
        app.wait_answering("the caption of the restored state", lambda: app.title() == "Seriograph - redone.sgs")
        app.menu(0, 5)  # Save Session as...
        app.file_dialog(session_path)
        wait_for("the session file", lambda: os.path.exists(session_path))
        wait_for("the caption with the session", lambda: app.title() == "Seriograph - first.sgs")
        check_session(session_path, True, "after Edit > Undo")
        saved = open(session_path, "rb").read()

        # New Session (now after Save Session, which is enabled), then Load Session.
        app.menu(0, 6)
        app.wait_answering("the caption without a session", lambda: app.title() == "Seriograph")
        app.menu(0, 3)
        app.file_dialog(session_path)
        wait_for("the caption of the loaded session", lambda: app.title() == "Seriograph - first.sgs")
        # Save Session writes the loaded session back byte for byte.
        os.remove(session_path)
        app.menu(0, 4)
        wait_for("the session file written again", lambda: os.path.exists(session_path))
        check(open(session_path, "rb").read() == saved, "the loaded session saves to the same bytes")

        start = time.monotonic()
        code, output = app.exit()
        check(code == 0, f"exit code {code}: {output[-2000:]}")
        check(time.monotonic() - start < BOUND, "ended within the bound")
        check(app.process.poll() is not None, "no process left")
        # Nothing but the sessions and exports beside them (Qt's file dialogs keep their state in
        # .config; fontconfig or the GL driver may keep caches in .cache): no temporary file of a
        # write that was left behind.
        left = sorted(set(os.listdir(home)) - {".config", ".cache"})
        check(left == sorted(["appdata", "docs", "first.sgs", "redone.sgs", "undone.sgs", "view.mat", "view.txt",
                              os.path.basename(pdf_path)]), f"files beside the sessions and exports: {left}")
        settings = os.path.join(home, "appdata", "Seriograph")
        for name in ("SeriographDisplay.dat", "SeriographCalc.dat"):
            check(os.path.isfile(os.path.join(settings, name)), f"settings file {name} written")
        check(b"first.sgs" in recent_files(home), "the session is among the recent sessions")

        # The exports: the checked series over the whole view, series 1 with its moving average.
        with open(text_path, encoding="utf-8", newline="") as f:
            heading = f.readline()
        check(heading == "\u00a7".join(names) + "\r\n", f"text export heading {heading!r}")
        table = np.loadtxt(text_path, skiprows=1, delimiter="\t", encoding="utf-8")
        check(same(table, expected), "the text export holds the sample with its step")
        mat = scipy.io.loadmat(mat_path)
        check(sorted(k for k in mat if not k.startswith("__")) == sorted(names), f"MAT variables {sorted(mat)}")
        check(all(name in mat and same(mat[name], expected[:, [i]]) for i, name in enumerate(names)),
              "the MAT export holds the sample with its step")
        # The PDF: its title, the overview's heading and the step's name, in the program's language
        # (German).
        # Compatibility forms folded: a font may set "fi" as one ligature glyph.
        printed = unicodedata.normalize("NFKC", subprocess.run(["pdftotext", pdf_path, "-"], capture_output=True,
                                                               text=True, timeout=60).stdout)
        for expected_text in (TITLE, "\u00dcbersicht", "Gleitender Mittelwert (gleichgewichtet)"):
            check(expected_text in printed, f"{expected_text!r} in the PDF")

        # A second start with the settings of the first opens and closes cleanly.
        second = Session(program, home)
        code, output = second.exit()
        check(code == 0, f"second start: exit code {code}: {output[-2000:]}")

    if failures:
        sys.exit("smoke check failed:\n  " + "\n  ".join(failures))
    print("smoke check: ok")


if __name__ == "__main__":
    main()
