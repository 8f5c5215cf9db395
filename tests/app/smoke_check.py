#!/usr/bin/env python3
"""The built program driven as a user drives it, under an X server (xvfb-run) with xdotool.

The program runs with empty temporary APPDATA, TR_PERSONAL_FOLDER and HOME (also its working
folder). The menus carry no access keys, so the script opens the File menu with a click at its
place in the window's menu bar and walks the menus with the arrow keys; a menu opened from the
keyboard starts on its first enabled entry, one opened with a click on none.

Road: open sample I from the Help menu; start a new session (which can be undone); undo with
Ctrl+Z and save the session, redo with Ctrl+Y and save as another file; undo again with
Edit > Undo and save as a third file; start a new session; load the saved one; save it again;
quit with File > Exit. Then from outside: exit code 0 within a bound, no process of ours left, the
session files hold what each state held and a loaded one saves to the same bytes, no temporary
file beside them, both settings files written; a second start opens and closes cleanly.

Usage: smoke_check.py PROGRAM. Exits 77 (skipped) without xdotool or an X display."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import atexit

STARTED = []  # our program processes, ended when the check ends early


@atexit.register
def end_started():
    for process in STARTED:
        if process.poll() is None:
            process.kill()
            process.wait()

BOUND = 20.0  # seconds for any one thing the program is waited for; a hang, not a slow answer


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30).stdout


def windows():
    """Visible top-level windows of the display as (id, name, x, y, width, height)."""
    found = []
    for line in xdotool("search", "--onlyvisible", "--name", "").split():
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
        self.main = wait_for("the main window", lambda: self.find_main())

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
        return abs(window[2] - self.main[2]) < 20 and abs(window[3] - (self.main[3] + 19)) < 12

    def answer(self, question):
        xdotool("windowfocus", "--sync", question[0])
        xdotool("key", "alt+y")
        wait_for("the question to close", lambda: not [w for w in windows() if w[0] == question[0]])

    def file_menu(self):
        """Opens the File menu with a click on its title; no entry is active yet. A question that
        a slow previous command raised late is answered with Yes first, as a user would."""
        deadline = time.monotonic() + BOUND
        while time.monotonic() < deadline:
            for question in self.questions():
                self.answer(question)
            x, y = self.main[2], self.main[3]
            xdotool("mousemove", x + 15, y + 10, "click", "1")
            opened = time.monotonic() + 3.0
            while time.monotonic() < opened:
                if any(self.is_file_menu(w) for w in windows()):
                    return
                time.sleep(0.1)
        sys.exit(f"smoke: the File menu did not open; windows: {windows()}")

    def menu(self, rights, downs, up=False):
        """File menu, `rights` menus to the right (starting on their first enabled entry), then
        `downs` entries down (or the last entry with up), and Enter."""
        self.file_menu()
        if rights:
            xdotool("key", *["Right"] * rights)
        keys = ["Up"] if up else ["Down"] * downs
        if keys:
            xdotool("key", *keys)
        xdotool("key", "Return")
        time.sleep(0.3)

    def keys(self, *keys):
        """Keys typed into the main window (its current tab takes them)."""
        xdotool("windowfocus", "--sync", self.main[0])
        xdotool("key", *keys)
        time.sleep(0.3)

    def answer_yes_if_asked(self):
        """A question (the tab's data would be discarded) is answered with Yes, as a user would."""
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline:
            questions = self.questions()
            if questions:
                self.answer(questions[0])
                return True
            time.sleep(0.1)
        return False

    def file_dialog(self, path):
        """Types a path into the file dialog that the last command opened."""
        dialog = wait_for("a file dialog", lambda: [w for w in windows() if w[0] != self.main[0]])
        xdotool("windowfocus", "--sync", dialog[0][0])
        xdotool("type", "--delay", "5", path)
        xdotool("key", "Return")
        wait_for("the file dialog to close", lambda: len(windows()) == 1)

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


def main():
    if shutil.which("xdotool") is None or not os.environ.get("DISPLAY"):
        print("xdotool or an X display missing: skipped")
        sys.exit(77)
    program = os.path.abspath(sys.argv[1])
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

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

        # File > New Session (Open File, Open Folder, Load Session, Save Session as, New Session;
        # Save Session is greyed without a session file), which can be undone; Ctrl+Z brings
        # sample I back, Ctrl+Y the empty session again.
        app.menu(0, 5)
        app.answer_yes_if_asked()
        app.keys("ctrl+z")
        undone_path = os.path.join(home, "undone.sgs")
        app.menu(0, 4)  # Save Session as...
        app.file_dialog(undone_path)
        wait_for("the undone session file", lambda: os.path.exists(undone_path))
        captions, records = session_tabs(undone_path)
        check(captions == ["Dataset 1"] and b"profile.txt" in records[0], "Ctrl+Z brings sample I back")
        app.keys("ctrl+y")
        redone_path = os.path.join(home, "redone.sgs")
        app.menu(0, 5)  # Save Session as... (Save Session is enabled now)
        app.file_dialog(redone_path)
        wait_for("the redone session file", lambda: os.path.exists(redone_path))
        captions, records = session_tabs(redone_path)
        check(captions == ["Dataset 1"] and b"profile.txt" not in records[0], "Ctrl+Y gives the new session")

        # Undo once more, now with Edit > Undo (the first entry of Edit), and save as another file.
        app.menu(1, 0)
        app.menu(0, 5)
        app.file_dialog(session_path)
        wait_for("the session file", lambda: os.path.exists(session_path))
        wait_for("the caption with the session", lambda: app.title() == "Seriograph - first.sgs")
        captions, records = session_tabs(session_path)
        check(captions == ["Dataset 1"], f"session tabs {captions}")
        check(len(records) == 1 and b"profile.txt" in records[0], "undo brings sample I back")
        saved = open(session_path, "rb").read()

        # New Session (now after Save Session, which is enabled), then Load Session.
        app.menu(0, 6)
        app.answer_yes_if_asked()
        wait_for("the caption without a session", lambda: app.title() == "Seriograph")
        app.menu(0, 3)
        app.answer_yes_if_asked()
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
        # Nothing but the sessions beside the sessions (Qt's file dialogs keep their state in .config).
        left = sorted(set(os.listdir(home)) - {".config"})
        check(left == ["appdata", "docs", "first.sgs", "redone.sgs", "undone.sgs"], f"files beside the sessions: {left}")
        settings = os.path.join(home, "appdata", "Seriograph")
        for name in ("SeriographDisplay.dat", "SeriographCalc.dat"):
            check(os.path.isfile(os.path.join(settings, name)), f"settings file {name} written")
        check(b"first.sgs" in recent_files(home), "the session is among the recent sessions")

        # A second start with the settings of the first opens and closes cleanly.
        second = Session(program, home)
        code, output = second.exit()
        check(code == 0, f"second start: exit code {code}: {output[-2000:]}")

    if failures:
        sys.exit("smoke check failed:\n  " + "\n  ".join(failures))
    print("smoke check: ok")


if __name__ == "__main__":
    main()
