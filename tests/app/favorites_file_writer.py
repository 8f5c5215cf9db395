"""Writes a favorites file (".sgf") by its record layout, for the checks that run the real program."""
import struct


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<i", len(b)) + b


def favorites_file(path, favorites):
    """favorites: list of (name, [(operation id, parameter text), ...])"""
    body = struct.pack("<i", len(favorites))
    for name, steps in favorites:
        body += text(name) + struct.pack("<i", len(steps))
        for op_id, params in steps:
            body += struct.pack("<i", op_id) + text(params)
    with open(path, "wb") as f:
        f.write(struct.pack("<Q", len(body)) + body)
