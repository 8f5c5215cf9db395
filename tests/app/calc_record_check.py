#!/usr/bin/env python3
"""Favorites and macros that the user saved survive, driven through the built program under an X
server with xdotool.

Ended by a signal: a favorite saved in the calculation dialog, then the program ended with
SIGTERM (it must exit normally with 0, as after File > Exit) and in a second run with SIGKILL; at the next start
both favorites are in SeriographCalc.dat and in the calculation dialog's Favorites package
(a screenshot shows the list).

Two instances on one settings folder: A saves the favorite FAVA and macro slot 1 (CTRL + 2), B
saves FAVB and slot 2 (CTRL + 3); A exits, then B; then the same with B exiting first. Both
favorites and both slots are kept each time.

Usage: calc_record_check.py PROGRAM [SHOTS]. Exits 77 (skipped) without xdotool or an X display."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke_check import program_or_skip, BOUND, EDIT_BUTTON_ROW_1, STARTED, Session, recent_files, wait_for, windows, xdotool  # noqa: E402
from dialog_check import calc_settings, keys, type_text  # noqa: E402


def shot(path):
    """A screenshot of the whole display: ImageMagick's import, or xwd and the converter that
    XWD_TO_PNG names."""
    if shutil.which("import"):
        subprocess.run(["import", "-window", "root", path], capture_output=True, timeout=30)
    elif shutil.which("xwd") and os.environ.get("XWD_TO_PNG"):
        dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, timeout=30).stdout
        subprocess.run([sys.executable, os.environ["XWD_TO_PNG"], path], input=dump, capture_output=True, timeout=60)


class Instance(Session):
    """A Session whose main window is the one of its own process, so that two can run at once."""

    def __init__(self, program, home):
        self.pid = None
        env = dict(os.environ, HOME=home, APPDATA=os.path.join(home, "appdata"),
                   TR_PERSONAL_FOLDER=os.path.join(home, "docs"), QT_QPA_PLATFORM="xcb")
        env.pop("TR_LOGLEVEL", None)
        self.home = home
        self.process = subprocess.Popen([program], cwd=home, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        STARTED.append(self.process)
        self.pid = self.process.pid
        self.main = wait_for("the main window", lambda: self.find_main() or self.ended_early())

    def find_main(self):
        for window in windows():
            if window[1].startswith("Seriograph") and window[4] >= 640 and \
                    xdotool("getwindowpid", window[0]).strip() == str(self.pid):
                return window
        return None

    def questions(self):
        # The other instance's main window carries the same caption: only this process asks.
        return [w for w in super().questions() if xdotool("getwindowpid", w[0]).strip() == str(self.pid)]

    def raise_main(self):
        # No window manager runs here: raise and focus by hand.
        xdotool("windowraise", self.main[0])
        xdotool("windowfocus", "--sync", self.main[0])
        time.sleep(0.3)

    def open_sample(self):
        self.raise_main()
        before = recent_files(self.home).count(b"profile.txt")
        self.menu(3, 3)  # Help > Open Sample Dataset I
        wait_for("sample I in the recent files", lambda: recent_files(self.home).count(b"profile.txt") >= max(before, 1))
        time.sleep(0.5)

    def save_favorite(self, name):
        """Row 1's edit button; a moving average with its default window added and saved as a
        favorite under name; the dialog then closed with Escape (the favorite stays saved)."""
        self.raise_main()
        before = windows()
        self.click(EDIT_BUTTON_ROW_1)
        dialog = self.dialog("the calculation dialog", before)
        keys("Tab", "Tab", "Tab", "Down")          # package: Moving Averages
        keys("Tab", "Tab", "Tab", "Tab", "space")  # Default
        keys("Tab", "space")                       # Add
        keys("Tab", "Tab")                         # favorite name
        type_text(name)
        keys("Tab", "space")                       # Save
        keys("Escape")
        self.wait_closed("the calculation dialog", dialog)

    def save_macro(self, slot):
        """Macro dialog: one row (Delete, series 3) saved into slot (0 is CTRL + 1)."""
        self.raise_main()
        before = windows()
        self.menu(2, 1)  # Rename Tab, Macro...
        dialog = self.dialog("the macro dialog", before)
        keys("Home", *["Down"] * slot)            # the slot combo has the focus
        keys("Tab", "Tab", "Tab", "Tab")          # Load, Save, list, type
        keys("Home", *["Down"] * 5, "Tab")        # Delete; parameter 1 is greyed for it
        keys("ctrl+a")
        type_text("3")
        keys("Tab", "space")                      # Add
        if os.environ.get("CALC_RECORD_SHOTS"):
            shot(os.path.join(os.environ["CALC_RECORD_SHOTS"], f"macro_{slot}_added.png"))
        keys(*["shift+Tab"] * 4, "space")         # parameter 2, type, list, Save (the row buttons are greyed)
        if os.environ.get("CALC_RECORD_SHOTS"):
            shot(os.path.join(os.environ["CALC_RECORD_SHOTS"], f"macro_{slot}_saved.png"))
        keys("Escape")
        self.wait_closed("the macro dialog", dialog)

    def end(self, sig):
        os.kill(self.pid, sig)
        try:
            code = self.process.wait(timeout=BOUND)
        except subprocess.TimeoutExpired:
            self.process.kill()
            sys.exit(f"the program did not end within {BOUND:.0f} s after signal {sig}")
        return code

    def show_favorites(self, shots, name):
        """The calculation dialog's Favorites package (the last one): its operation list holds the
        favorites. A screenshot with the list open."""
        self.raise_main()
        before = windows()
        self.click(EDIT_BUTTON_ROW_1)
        dialog = self.dialog("the calculation dialog", before)
        keys("Tab", "Tab", "Tab", "End")  # package: Favorites
        keys("Tab", "alt+Down")           # the operation list, opened
        time.sleep(0.5)
        shot(os.path.join(shots, name))
        keys("Escape", "Escape")
        self.wait_closed("the calculation dialog", dialog)


def fresh_home(root, name):
    home = os.path.join(root, name)
    for sub in ("appdata", "docs"):
        os.makedirs(os.path.join(home, sub))
    return home


def main():
    program = program_or_skip()
    shots = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    failures = []

    def check(condition, what):
        print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as root:
        # --- ended by a signal ---
        home = fresh_home(root, "signals")
        calc = os.path.join(home, "appdata", "Seriograph", "SeriographCalc.dat")
        log = os.path.join(home, "docs", "Seriograph.log")
        app = Instance(program, home)
        app.open_sample()
        app.save_favorite("FAVTERM")
        code = app.end(signal.SIGTERM)
        check(code == 0, f"SIGTERM: exit code {code}")
        # The log closes with "Log closed." only when a thread besides the main one logged; a quiet
        # run has no log file at all, after File > Exit as well.
        closed = os.path.exists(log) and b"Log closed." in open(log, "rb").read()
        print("log:", "closed" if closed else "no log written")
        check(os.path.exists(os.path.join(home, "appdata", "Seriograph", "SeriographDisplay.dat")),
              "SIGTERM: the display settings were saved")
        check([f[0] for f in calc_settings(calc)[0]] == ["FAVTERM"], f"SIGTERM: favorites {calc_settings(calc)[0]}")

        app = Instance(program, home)
        app.open_sample()
        app.save_favorite("FAVKILL")
        code = app.end(signal.SIGKILL)
        check(code == -signal.SIGKILL, f"SIGKILL: killed ({code})")
        names = [f[0] for f in calc_settings(calc)[0]]
        check(names == ["FAVTERM", "FAVKILL"], f"SIGKILL: favorites in the file {names}")

        app = Instance(program, home)
        app.open_sample()
        app.show_favorites(shots, "favorites_after_sigterm_and_sigkill.png")
        code, _ = app.exit()
        check(code == 0, f"third run: exit code {code}")
        names = [f[0] for f in calc_settings(calc)[0]]
        check(names == ["FAVTERM", "FAVKILL"], f"after the third run: favorites {names}")

        # --- two instances on one settings folder ---
        for a_first in (True, False):
            order = "A exits first" if a_first else "B exits first"
            home = fresh_home(root, "two-" + ("a" if a_first else "b"))
            calc = os.path.join(home, "appdata", "Seriograph", "SeriographCalc.dat")
            a = Instance(program, home)
            a.open_sample()
            b = Instance(program, home)
            b.open_sample()
            a.save_favorite("FAVA")
            a.save_macro(1)
            b.save_favorite("FAVB")
            b.save_macro(2)
            favorites, slots = calc_settings(calc)
            print(order, "before exit:", [f[0] for f in favorites], [len(s) for s in slots])
            for first in ((a, b) if a_first else (b, a)):
                first.raise_main()
                code, _ = first.exit()
                check(code == 0, f"{order}: exit code {code}")
            favorites, slots = calc_settings(calc)
            names = [f[0] for f in favorites]
            check(names == ["FAVA", "FAVB"], f"{order}: favorites {names}")
            # Delete series 3: stored counted from 0.
            check(slots[1] == [(5, -1, 2.0)] and slots[2] == [(5, -1, 2.0)], f"{order}: slots 1 and 2 {slots[1]} {slots[2]}")

    if failures:
        sys.exit("calc record check: " + "; ".join(failures))
    print("calc record check: ok")


if __name__ == "__main__":
    main()
