#!/usr/bin/env python3
"""The dialogs' own corrections driven through the built program under an X server with xdotool.

Calculation dialog on series 1 of sample I: a moving average is added and saved as the favorite
"Fav1"; its window is edited in the parameter grid, where the Enter that ends the edit only ends
it and a second Enter updates the step; "F" typed into the favorite name, where "Fav1" once completed inline, is saved as a new
favorite; Default refills the grid and Enter in the grid (no editor open) updates the step again,
saved as "G". Macro dialog: three rows, the middle one deleted, Update on the row that the
dialog selected, saved into slot 0. Export dialog: it opens 10 pixels left of the tab's right edge
and 180 above its bottom. After File > Exit, SeriographCalc.dat is read back: Fav1 keeps its
window 11, F holds 5, G holds 11, and slot 0 holds the updated row where the user saw it.

Start-up: APPDATA below a regular file shows the three folder errors in message boxes before the
main window; HOME without Documents gets its log file.

Usage: dialog_check.py PROGRAM. Exits 77 (skipped) without xdotool or an X display."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke_check import (program_or_skip, EDIT_BUTTON_ROW_1, ByteReader, EXPORT_BUTTON, STARTED, Session, recent_files,  # noqa: E402
                         wait_for, windows, xdotool)

MOVING_AVERAGE_ID = 7
# The first row's value cell of the calculation dialog's parameter grid, from the dialog's top-right
# corner (its layout at the default font).
VALUE_CELL = (170, 196)


def calc_settings(path):
    """(favorites as [(name, [(id, parameters)])], slots as [[(type, choice, value)]])."""
    data = open(path, "rb").read()
    (length,) = struct.unpack_from("<i", data, 0)
    assert length == len(data) - 4, (length, len(data))
    reader = ByteReader(data, 4)
    take, text = reader.take, reader.text
    favorites = []
    (count,) = take("<i")
    for _ in range(max(count, 0)):
        name = text()
        (steps,) = take("<i")
        favorites.append((name, [(take("<i")[0], text()) for _ in range(max(steps, 0))]))
    slots = []
    for _ in range(10):
        (n,) = take("<i")
        slots.append([take("<iid") for _ in range(n)])
    return favorites, slots


# The program takes the display's events in their order: a key or click is handled before the
# next one, so the input needs no pauses between its steps.
def keys(*names):
    for name in names:
        xdotool("key", name)


def type_text(text):
    xdotool("type", "--delay", "40", text)


def shot(path):
    if shutil.which("import"):
        subprocess.run(["import", "-window", "root", path], capture_output=True, timeout=30)


def calculation_dialog(app, failures, shots):
    before = windows()
    app.click(EDIT_BUTTON_ROW_1)
    dialog = app.dialog("the calculation dialog", before)
    print("calculation dialog:", dialog)
    # Tab order: name, steps, output, package, operation, description, parameters, Default,
    # (Help greyed), Add, Update, favorite name, Save, ...
    keys("Tab", "Tab", "Tab", "Down")              # package: Moving Averages
    keys("Tab", "Tab", "Tab", "Tab", "space")      # Default: window 11
    keys("Tab", "space")                           # Add: the step, selected
    keys("Tab", "Tab")                             # favorite name
    type_text("Fav1")
    keys("Tab", "space")                           # Save: Fav1 = [MA 11]
    # The grid's value cell takes a click (the arrow keys move between rows only): its editor opens.
    _, _, x, y, width, _ = dialog
    xdotool("mousemove", x + width - VALUE_CELL[0], y + VALUE_CELL[1], "click", "1")
    keys("ctrl+a")
    type_text("5")
    keys("Return")                                 # ends the edit only: the step stays MA 11
    shot(os.path.join(shots, "calculation_after_first_enter.png"))
    keys("Return")                                 # no editor open: Update, step MA 5
    shot(os.path.join(shots, "calculation_after_enter.png"))
    keys("Tab", "Tab", "Tab", "Tab", "ctrl+a")     # Default, Add, Update, favorite name
    type_text("F")                                 # once completed inline to "Fav1"
    shot(os.path.join(shots, "calculation_typed_F.png"))
    keys("Tab", "space")                           # Save: F = [MA 5]
    # Default refills the grid with 11; Enter in the grid, with no editor open, updates the step.
    keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space")
    keys("shift+Tab", "Return")
    keys("Tab", "Tab", "Tab", "Tab", "ctrl+a")
    type_text("G")
    keys("Tab", "space")                           # Save: G = [MA 11]
    keys("Escape")
    app.wait_closed("the calculation dialog", dialog)


def macro_dialog(app, shots):
    """Three rows; the middle one deleted with the Delete button; the value typed for the row that
    the dialog then selected, and Update; saved into slot 0 (CTRL + 1). Tab order: slot, Load,
    Save, list, Up, Down, Delete, type, parameter 1, parameter 2, Add, Update, Close; greyed
    controls take no focus."""
    before = windows()
    app.menu(2, 1)  # third menu: Rename Tab, Macro...
    dialog = app.dialog("the macro dialog", before)
    keys("Tab", "Tab", "Tab", "Tab")  # the type combo
    # Show or hide / Show / 1, Create / Constant / 2, Delete / 3 (Delete has no parameter 1).
    for type_index, choice, value in [(0, 0, "1"), (1, 0, "2"), (5, None, "3")]:
        keys("Home", *["Down"] * type_index, "Tab")
        if choice is not None:
            keys("Home", *["Down"] * choice, "Tab")
        keys("ctrl+a")
        type_text(value)
        keys("Tab", "space")  # Add
        keys(*["shift+Tab"] * (3 if choice is not None else 2))  # back to the type combo
    shot(os.path.join(shots, "macro_rows.png"))
    keys("shift+Tab", "Home", "Down")  # the list: row 2 (Create) selected
    keys("Tab", "Tab", "Tab", "space")  # Up, Down, Delete: the Delete row moves up and is selected
    shot(os.path.join(shots, "macro_after_delete.png"))
    keys("Tab", "Tab", "ctrl+a")  # type, (parameter 1 greyed for Delete), parameter 2
    type_text("4")
    keys("Tab", "Tab", "space")  # Add, Update
    shot(os.path.join(shots, "macro_after_update.png"))
    # Back to Save: Add, parameter 2, type, Delete, (Down greyed on the last row), Up, list, Save.
    keys(*["shift+Tab"] * 7, "space")
    keys("Escape")
    app.wait_closed("the macro dialog", dialog)


def export_dialog(app, check, shots):
    """The export dialog's window: right edge 10 pixels left of the tab's right edge, bottom edge
    180 pixels above the tab's bottom edge. The tab page spans the main window's client area less
    4 pixels at either side and the 28 pixels of the line under it."""
    before = windows()
    app.click(EXPORT_BUTTON)
    dialog = app.dialog("the export dialog", before)
    shot(os.path.join(shots, "export.png"))
    _, _, x, y, width, height = app.main
    right, bottom = dialog[2] + dialog[4], dialog[3] + dialog[5]
    print(f"export dialog: right {right}, bottom {bottom}; tab right {x + width - 4}, bottom {y + height - 28}")
    check(right == x + width - 4 - 10, f"export dialog right edge {right}, expected {x + width - 14}")
    check(bottom == y + height - 28 - 180, f"export dialog bottom edge {bottom}, expected {y + height - 208}")
    keys("Escape")
    app.wait_closed("the export dialog", dialog)


def main_windows():
    return [w for w in windows() if w[1].startswith("Seriograph") and w[4] >= 640]


def start_past_boxes(session_class, program, home, env, on_box=None):
    """Starts the program and closes with Return each message box that comes before its main
    window (on_box(box, boxes before it) is called first). Returns the session, an object of
    session_class on the main window, and the number of boxes."""
    process = subprocess.Popen([program], cwd=home, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    STARTED.append(process)

    def boxes():
        return [w for w in windows() if w[1] == "Seriograph" and w[4] < 640]

    shown = 0
    while True:
        box = wait_for("a start-up message box or the main window", lambda: boxes() or main_windows())[0]
        if box[4] >= 640:
            break
        if on_box:
            on_box(box, shown)
        shown += 1
        xdotool("windowfocus", "--sync", box[0])
        xdotool("key", "Return")
        wait_for("the message box to close", lambda: not [w for w in windows() if w[0] == box[0]])
    app = session_class.__new__(session_class)
    app.home, app.process, app.pid = home, process, process.pid
    app.main = wait_for("the main window", main_windows)[0]
    return app, shown


def startup_errors(program, check, shots):
    """APPDATA below a regular file, HOME without Documents, a display: the three folder errors
    show in message boxes before the main window, and the log file is written."""
    with tempfile.TemporaryDirectory() as home:
        plain = os.path.join(home, "plainfile")
        with open(plain, "w") as f:
            f.write("x")
        env = dict(os.environ, HOME=home, APPDATA=os.path.join(plain, "appdata"), QT_QPA_PLATFORM="xcb")
        for name in ("TR_PERSONAL_FOLDER", "TR_LOGLEVEL", "XDG_CONFIG_HOME"):
            env.pop(name, None)
        def first_box(box, shown):
            check(not main_windows(), "the main window showed beside a start-up message box")
            if shown == 0:
                shot(os.path.join(shots, "startup_error_box.png"))

        app, shown = start_past_boxes(Session, program, home, env, first_box)
        print("start-up message boxes:", shown)
        check(shown == 3, f"{shown} start-up message boxes, 3 expected")
        code, output = app.exit()
        check(code == 0, f"start-up errors: exit code {code}")
        check(output.count("Error: file:mkdir:failed") == 3, "the three errors on standard error as well")
        log = os.path.join(home, "Documents", "trelvo", "Seriograph.log")
        check(os.path.isfile(log) and b"file:mkdir:failed" in open(log, "rb").read(), f"no log file {log}")
        print("log file:", log, os.path.getsize(log) if os.path.isfile(log) else "missing")


def main():
    program = program_or_skip()
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    shots = os.environ.get("DIALOG_CHECK_SHOTS") or tempfile.mkdtemp()
    with tempfile.TemporaryDirectory() as home:
        for sub in ("appdata", "docs"):
            os.mkdir(os.path.join(home, sub))
        app = Session(program, home)
        app.menu(3, 3)  # Help > Open Sample Dataset I
        wait_for("sample I in the recent files", lambda: b"profile.txt" in recent_files(home))
        calculation_dialog(app, failures, shots)
        export_dialog(app, check, shots)
        macro_dialog(app, shots)
        code, output = app.exit()
        check(code == 0, f"exit code {code}: {output[-500:]}")
        favorites, slots = calc_settings(os.path.join(home, "appdata", "Seriograph", "SeriographCalc.dat"))
        print("favorites:", favorites)
        check(favorites == [("Fav1", [(MOVING_AVERAGE_ID, "11")]), ("F", [(MOVING_AVERAGE_ID, "5")]),
                            ("G", [(MOVING_AVERAGE_ID, "11")])], f"favorites {favorites}")
        print("macro slot 0:", slots[0])
        # Show series 1; Delete series 4 (the value typed after the Delete button, counted from 0).
        check(slots[0] == [(0, 0, 0.0), (5, -1, 3.0)], f"macro slot 0 {slots[0]}")

    startup_errors(program, check, shots)

    if failures:
        sys.exit("dialog check: " + "; ".join(failures))
    print("dialog check: ok")


if __name__ == "__main__":
    main()
