#!/usr/bin/env python3
"""Enter on the focused button of the calculation and macro dialogs, driven through the built
program in German under an X server with xdotool.

Calculation dialog on series 1 of sample I. Each key press is followed by the chain being saved as
a favorite with Enter in the favorite name, so that SeriographCalc.dat tells the rows after it:
Tab to Hinzufügen and Enter adds the chosen operation after the selected row (once it replaced the
selected row, as Update does); Aktualisieren replaces the selected row; Nach oben, Nach unten and
Löschen move and remove it; Enter in the step list and in the series name runs Update; Übernehmen
and OK end the dialog (Übernehmen opens it again) and leave the rows as they were. Macro dialog:
two rows added with Enter on Hinzufügen, saved with Enter on Speichern, the second moved up with
Enter on Nach oben and saved again; Enter on Schließen closes the dialog.

Usage: dialog_keys_check.py PROGRAM. Exits 77 (skipped) without xdotool or an X display."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke_check import program_or_skip, EDIT_BUTTON_ROW_1, Session, recent_files, wait_for, windows, xdotool  # noqa: E402
from dialog_check import calc_settings  # noqa: E402

# Catalogue order of the package Grundrechenarten: its first three operations, by persistent id.
CONSTANT, ABSOLUTE, NORMALIZE = 0, 1, 2


def stored(record):
    """(favorites by name, slots) of SeriographCalc.dat; empty before its first save."""
    try:
        favorites, slots = calc_settings(record)
    except FileNotFoundError:
        return {}, [[]] * 10
    return dict(favorites), slots


def keys(*names):
    for name in names:
        xdotool("key", name)


def type_text(text):
    xdotool("type", "--delay", "40", text)


class CalculationDialog:
    """Tab order from the series name: step list, output tree, (Kopieren greyed before a run), Nach
    oben, Nach unten and Löschen as enabled, package, operation, ...; backwards: OK, Übernehmen,
    Verwalten..., favorite name (Speichern and Löschen greyed while it is empty), Aktualisieren
    (while a row is selected), Hinzufügen."""

    def __init__(self, app, record):
        self.app, self.record = app, record
        self.rows, self.selected, self.saved = 0, -1, 0
        self.open()

    def open(self):
        before = windows()
        self.app.click(EDIT_BUTTON_ROW_1)
        self.window = self.app.dialog("the calculation dialog", before)

    def focus_name(self):
        # The series name field lies at the dialog's top left.
        xdotool("mousemove", self.window[2] + 60, self.window[3] + 22, "click", "1")

    def back_from_name(self, count):
        self.focus_name()
        keys(*["shift+Tab"] * count)

    def step_buttons(self):
        r, s = self.rows, self.selected
        return [("up", s >= 1), ("down", 0 <= s < r - 1), ("delete", s >= 0)]

    def to_operation(self):
        self.focus_name()
        keys(*["Tab"] * (2 + sum(enabled for _, enabled in self.step_buttons()) + 2))

    def to_step_button(self, which):
        count = 2
        for name, enabled in self.step_buttons():
            count += enabled
            if name == which:
                assert enabled, which
                break
        self.focus_name()
        keys(*["Tab"] * count)

    def saved_rows(self):
        """The rows, saved as a favorite with Enter in the favorite name."""
        self.saved += 1
        name = f"S{self.saved}"
        self.back_from_name(4)
        type_text(name)
        keys("Return")
        rows = wait_for(f"favorite {name} in the record", lambda: stored(self.record)[0].get(name))
        keys("ctrl+a", "BackSpace")  # Speichern and Löschen greyed again
        return [operation for operation, _ in rows]


def main():
    program = program_or_skip()
    failures = []

    def check(what, got, expected):
        print(f"{what}: {got}")
        if got != expected:
            failures.append(f"{what}: {got}, expected {expected}")

    with tempfile.TemporaryDirectory() as home:
        for sub in ("appdata", "docs"):
            os.mkdir(os.path.join(home, sub))
        record = os.path.join(home, "appdata", "Seriograph", "SeriographCalc.dat")
        app = Session(program, home)
        app.menu(3, 3)  # Hilfe > Beispieldatensatz I
        wait_for("sample I in the recent files", lambda: b"profile.txt" in recent_files(home))
        dialog = CalculationDialog(app, record)

        dialog.back_from_name(5)  # Hinzufügen (Aktualisieren greyed: no row)
        keys("Return")
        dialog.rows, dialog.selected = 1, 0
        check("Hinzufügen, no row", dialog.saved_rows(), [CONSTANT])
        dialog.to_operation()
        keys("Down")  # Betrag
        dialog.back_from_name(6)
        keys("Return")
        dialog.rows, dialog.selected = 2, 1
        check("Betrag chosen, Hinzufügen", dialog.saved_rows(), [CONSTANT, ABSOLUTE])
        dialog.to_operation()
        keys("Down")  # Normieren
        dialog.back_from_name(5)
        keys("Return")
        check("Normieren chosen, Aktualisieren", dialog.saved_rows(), [CONSTANT, NORMALIZE])
        dialog.to_step_button("up")
        keys("Return")
        dialog.selected = 0
        check("Nach oben", dialog.saved_rows(), [NORMALIZE, CONSTANT])
        dialog.to_step_button("down")
        keys("Return")
        dialog.selected = 1
        check("Nach unten", dialog.saved_rows(), [CONSTANT, NORMALIZE])
        dialog.to_step_button("delete")
        keys("Return")
        dialog.rows, dialog.selected = 1, 0
        check("Löschen", dialog.saved_rows(), [CONSTANT])
        dialog.to_operation()
        keys("Down", "Down")  # Normieren
        dialog.focus_name()
        keys("Tab", "Return")  # the step list
        check("Normieren chosen, Enter in the step list", dialog.saved_rows(), [NORMALIZE])
        dialog.to_operation()
        keys("Up")  # Betrag
        dialog.focus_name()
        keys("Return")
        check("Betrag chosen, Enter in the series name", dialog.saved_rows(), [ABSOLUTE])

        dialog.to_operation()
        keys("Down")  # Normieren, not to be taken
        first = dialog.window
        dialog.back_from_name(2)  # Übernehmen
        keys("Return")
        app.wait_closed("the calculation dialog", first)
        dialog.window = wait_for("the calculation dialog again", lambda: [
            w for w in windows() if w[0] != app.main[0] and w[1].startswith("Berechnung")])[0]
        xdotool("windowfocus", "--sync", dialog.window[0])
        check("Normieren chosen, Übernehmen", dialog.saved_rows(), [ABSOLUTE])
        dialog.to_operation()
        keys("Down")
        dialog.back_from_name(1)  # OK
        keys("Return")
        app.wait_closed("the calculation dialog", dialog.window)
        dialog.open()
        check("Normieren chosen, OK", dialog.saved_rows(), [ABSOLUTE])
        keys("Escape")
        app.wait_closed("the calculation dialog", dialog.window)

        # Macro dialog. Tab order: slot, Laden, Speichern, list, (Nach oben, Nach unten, Löschen
        # as enabled), type, parameter 1, parameter 2, Hinzufügen, (Aktualisieren), Schließen.
        before = windows()
        app.menu(2, 1)  # Werkzeuge > Makros...
        macro = app.dialog("the macro dialog", before)
        keys("Tab", "Tab", "Tab", "Tab")  # type: Einblenden/Ausblenden, parameter 1: Einblenden
        keys("Home", "Tab", "Home", "Tab", "ctrl+a")
        type_text("1")
        keys("Tab", "Return")  # Hinzufügen
        keys("shift+Tab", "ctrl+a")
        type_text("2")
        keys("Tab", "Return")  # Hinzufügen
        keys(*["shift+Tab"] * 5, "Return")  # parameter 2, 1, type, list, Speichern
        check("macro: two rows added and saved with Enter",
              wait_for("slot 1", lambda: stored(record)[1][0]), [(0, 0, 0.0), (0, 0, 1.0)])
        keys("Tab", "End", "Tab", "Return")  # the list: last row; Nach oben
        # Nach oben is greyed on the first row, and the focus went back to the list (not on to
        # Löschen, where a second Enter would delete the row). Back: Speichern.
        keys("shift+Tab", "Return")
        check("macro: Nach oben and Speichern with Enter",
              wait_for("slot 1 changed", lambda: stored(record)[1][0] != [(0, 0, 0.0), (0, 0, 1.0)]
                       and stored(record)[1][0]), [(0, 0, 1.0), (0, 0, 0.0)])
        keys("shift+Tab", "shift+Tab", "shift+Tab", "Return")  # Laden, slot, Schließen
        app.wait_closed("the macro dialog", macro)
        code, output = app.exit()
        check("exit code", code, 0)

    if failures:
        print("dialog keys: FAILED\n  " + "\n  ".join(failures))
        sys.exit(1)
    print("dialog keys: passed")


if __name__ == "__main__":
    main()
