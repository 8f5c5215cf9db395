#!/usr/bin/env python3
"""Every menu path and key that README.md and the manuals name exists in the program.

The menus are read from app/menus.cpp (which string ids make up which menu) and the string table
resources/strings/main_window.tsv (their English texts, and the German ones at id + 10000); the
keys from the tab's key handler tab/widgets/tab_dialog_keys.cpp and the key texts of the menu
entries ("Exit\\tALT+F4"). Then:
- a menu path in the docs ("Tools > Rename Tab...", "<b>Datei &gt; Sitzung laden...</b>") starts
  with a top menu of one language and goes on with an entry of that menu, as the menu shows it, in
  the same language;
- a word followed by " > " and a capitalised word is such a path (no menu the program lacks);
- every key the docs name (Ctrl+O, Strg+Z, F5, ...) is one the program answers to, and the README's
  key table names every key of the tab.

Usage: docs_menu_check.py SOURCE_DIR"""
import html
import re
import sys
from pathlib import Path

ENGLISH, GERMAN = 0, 1
GERMAN_OFFSET = 10000


def read_strings(path):
    strings = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#") or "\t" not in line:
            continue
        number, text = line.split("\t", 1)
        if number.isdigit():
            strings[int(number)] = text.replace("\\t", "\t")
    return strings


def read_menus(source, strings):
    """{language: {top menu text: [(entry text, key text)]}} from the menu table of menus.cpp."""
    table = (source / "app/menus.cpp").read_text(encoding="utf-8")
    entries = re.findall(r"\{Entry::(\w+), (\d+), \w+\}", table)
    menus = {ENGLISH: {}, GERMAN: {}}
    top = None
    for kind, number in entries:
        number = int(number)
        if kind == "Submenu":
            top = number
            for language in menus:
                menus[language][text_of(strings, top, language)] = []
        elif kind == "End":
            top = None
        elif kind in ("Item", "RecentFiles", "RecentFolders", "RecentSessions"):
            for language in menus:
                text = text_of(strings, number, language)
                label, _, key = text.partition("\t")
                menus[language][text_of(strings, top, language)].append((label, key))
    return menus


def text_of(strings, number, language):
    wanted = number + (GERMAN_OFFSET if language == GERMAN else 0)
    if wanted not in strings:
        sys.exit(f"docs: string {wanted} of the menus is missing from main_window.tsv")
    return strings[wanted]


def normal_key(text):
    """'STRG+O', 'Strg+Umschalt+Tab', 'ctrl+o' -> 'Ctrl+O', 'Ctrl+Shift+Tab'."""
    parts = [p.strip() for p in text.split("+")]
    names = {"strg": "Ctrl", "ctrl": "Ctrl", "umschalt": "Shift", "shift": "Shift", "alt": "Alt"}
    out = [names.get(p.lower(), p.upper() if len(p) == 1 else p[:1].upper() + p[1:]) for p in parts]
    return "+".join(out)


def program_keys(source, menus):
    """Keys of the tab's key handler, plus the key texts of the menu entries."""
    code = (source / "tab/widgets/tab_dialog_keys.cpp").read_text(encoding="utf-8")
    code = code[code.index("bool CSGTabDialog::PreTranslateMessage"):]
    keys = set()
    # Only the handler's own top-level conditions: an inner "if (k == Qt::Key_Z)" splits a key
    # already counted.
    for condition in re.findall(r"^  if \((.*Qt::Key_.*)\) \{", code, re.MULTILINE):
        ctrl = condition.startswith("ctrl &&")
        prefix = "Ctrl+" if ctrl else ""
        found = re.findall(r"Qt::Key_(\w+)", condition)
        if re.search(r"k >= Qt::Key_(\w) && k <= Qt::Key_(\w)", condition):
            first, last = found[0], found[1]
            found = [chr(c) for c in range(ord(first), ord(last) + 1)]
        for name in found:
            if name == "Backtab":
                keys.add(prefix + "Shift+Tab")
            elif name == "Return":
                keys.add("Enter")
            else:
                keys.add(prefix + name)
                if ctrl and name == "Tab":
                    keys.add("Ctrl+Shift+Tab")  # the handler takes Shift with Tab as going back
    for language in menus:
        for entries in menus[language].values():
            keys.update(normal_key(key) for _, key in entries if key)
    return keys


KEY = re.compile(r"\b(?:(?:Ctrl|Strg|Alt)\+)(?:(?:Shift|Umschalt)\+)?(?:Tab|F\d+|[A-Z0-9])\b|\bF\d{1,2}\b|\bEnter\b")
RANGE = re.compile(r"\b(Ctrl|Strg)\+(\d) \.\.\. (?:Ctrl|Strg)\+(\d)\b")


def doc_keys(text):
    keys = {normal_key(k) for k in KEY.findall(text)}
    for modifier, first, last in RANGE.findall(text):
        keys.update(f"Ctrl+{d}" for d in range(int(first), int(last) + 1))
    return keys


def plain_text(document):
    """The text of an HTML manual (tags gone, entities decoded) or of the README, with runs of white
    space made one blank so that a path broken over two lines still reads as one."""
    if document.lstrip().startswith("<"):
        document = html.unescape(re.sub(r"<[^>]+>", "", document))
    return re.sub(r"\s+", " ", document)


def check_paths(name, text, menus, failures):
    """Each 'Top > Entry' of the text names a menu and one of its entries, in one language."""
    tops = {top: language for language in menus for top in menus[language]}
    checked = 0
    for match in re.finditer(r"([A-ZÄÖÜ][\w]*) > (?=[A-ZÄÖÜ])", text):
        top = match.group(1)
        rest = text[match.end():]
        where = f"{name}: \"{text[match.start():match.end() + 40]}...\""
        if top not in tops:
            failures.append(f"{where}: the program has no menu \"{top}\"")
            continue
        labels = [label for label, _ in menus[tops[top]][top]]
        # The longest entry that the text goes on with, compared without case and trailing dots,
        # must then stand exactly as the menu shows it: "Save Session As" is not "Save Session
        # as...", and "Save Session" followed by other words is not it either.
        folded = rest.lower()
        matching = [label for label in labels if folded.startswith(label.rstrip(".").lower())]
        label = max(matching, key=len) if matching else None
        after = rest[len(label):len(label) + 1] if label else ""
        if label is None or not rest.startswith(label) or after.isalnum():
            failures.append(f"{where}: the menu \"{top}\" has no such entry (it has: {', '.join(labels)})")
            continue
        checked += 1
    return checked


def readme_key_table(readme):
    """The keys of the README's table under "Keyboard and mouse in a tab"."""
    section = readme[readme.index("Keyboard and mouse in a tab"):]
    rows = [line for line in section.splitlines()[2:] if line.startswith("|")]
    if not rows:
        sys.exit("docs: the README's key table was not found")
    return doc_keys("\n".join(row.split("|")[1] for row in rows[2:]))


def main():
    source = Path(sys.argv[1])
    strings = read_strings(source / "resources/strings/main_window.tsv")
    menus = read_menus(source, strings)
    keys = program_keys(source, menus)
    # A parser that lost its way finds (nearly) nothing; that must not read as a pass.
    if len(menus[ENGLISH]) != 4 or sum(len(e) for e in menus[ENGLISH].values()) < 15:
        sys.exit(f"docs: the menus of app/menus.cpp were not read: {menus[ENGLISH]}")
    if not {"F5", "Ctrl+O", "Ctrl+Z", "Ctrl+0", "Ctrl+9", "Enter", "Alt+F4"} <= keys:
        sys.exit(f"docs: the keys of the tab were not read: {sorted(keys)}")

    failures = []
    readme = (source / "README.md").read_text(encoding="utf-8")
    documents = {"README.md": readme}
    for manual in ("manual_en.html", "manual_de.html"):
        documents[manual] = (source / "resources/Documentation" / manual).read_text(encoding="utf-8")

    for name, document in documents.items():
        text = plain_text(document)
        if check_paths(name, text, menus, failures) < 3:
            failures.append(f"{name}: fewer than three menu paths found; the check did not read it")
        for key in sorted(doc_keys(text) - keys):
            failures.append(f"{name}: names the key {key}, which the program does not answer to")

    tab_keys = {k for k in keys if k != "Alt+F4"}
    for key in sorted(tab_keys - readme_key_table(readme)):
        failures.append(f"README.md: the key table lacks {key}, which the tab answers to")

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"docs: menu paths and keys of {len(documents)} documents agree with the program ({len(keys)} keys)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
