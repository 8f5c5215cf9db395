#!/usr/bin/env python3
"""`cmake --install` into a DESTDIR: the program folder holds the program, the roughness-kit
modules, the help pages, both manuals and the samples; <prefix>/bin/seriograph is a relative link
to the program; run through that link, the installed program finds its modules beside itself and
runs a batch job on the installed sample (a Gaussian filter, which needs the kit module).

Usage: install_check.py CMAKE BUILD_FOLDER"""
import os
import subprocess
import sys
import tempfile

from favorites_file_writer import favorites_file


def read_utf16_table(path):
    with open(path, "rb") as f:
        content = f.read().decode("utf-16")
    lines = [line for line in content.replace("\r", "").split("\n") if line.strip()]
    return lines[0], [[float(v) for v in line.split("\t")] for line in lines[1:]]


def main():
    cmake, build = sys.argv[1], sys.argv[2]
    prefix = "/opt/seriograph-test"
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        destdir = os.path.join(folder, "dest")
        env = dict(os.environ, DESTDIR=destdir)
        out = subprocess.run([cmake, "--install", build, "--prefix", prefix], env=env, capture_output=True,
                             timeout=300)
        if out.returncode != 0:
            sys.exit(f"cmake --install failed: {out.stdout.decode()[-2000:]} {out.stderr.decode()[-2000:]}")

        link = destdir + prefix + "/bin/seriograph"
        check(os.path.islink(link), "bin/seriograph is a link")
        check(os.path.islink(link) and not os.path.isabs(os.readlink(link)), "the link is relative")
        program_folder = os.path.dirname(os.path.realpath(link))
        check(program_folder == destdir + prefix + "/lib/seriograph", f"program folder {program_folder}")
        for name in ("seriograph", "libiso16610.so", "libiso13565.so", "libiso4287.so", "Html/h1145.html",
                     "Html/h11147.html", "Documentation/Seriograph - Documentation.pdf",
                     "Documentation/Seriograph - Dokumentation.pdf", "Documentation/profile.txt",
                     "Documentation/phase.csv"):
            check(os.path.isfile(os.path.join(program_folder, name)), f"installed {name}")

        # Gaussian filter (ISO 16610-21) with a cut-off of 50 samples on the first series.
        favorites = os.path.join(folder, "fav.sgf")
        favorites_file(favorites, [("Smooth", [(42, "50;0")])])
        output = os.path.join(folder, "out.txt")
        run_env = dict(os.environ, APPDATA=os.path.join(folder, "appdata"),
                       TR_PERSONAL_FOLDER=os.path.join(folder, "docs"), HOME=folder)
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TR_LOGLEVEL"):
            run_env.pop(var, None)
        sample = os.path.join(program_folder, "Documentation", "profile.txt")
        out = subprocess.run([link, "-p", sample, favorites, "Smooth§§", output], env=run_env, capture_output=True,
                             timeout=120, cwd=folder)
        check(out.returncode == 0, f"batch job exit code {out.returncode}: {out.stderr.decode(errors='replace')}")
        if out.returncode == 0:
            header, rows = read_utf16_table(output)
            check(header.split("\u00a7") == ["Primary", "Waviness", "Roughness"], f"header {header!r}")
            with open(sample) as f:
                raw = [[float(v) for v in line.split()] for line in f.read().splitlines()[1:] if line.strip()]
            check(len(rows) == len(raw), f"{len(rows)} rows for {len(raw)} samples")
            # The filter ran (its module was found beside the program): the first series is smoother
            # than loaded, the others are as loaded.
            if len(rows) == len(raw):
                changed = sum(1 for a, b in zip(rows, raw) if abs(a[0] - b[0]) > 1e-6)
                check(changed > len(raw) // 2, f"filtered samples: {changed}")
                check(all(abs(a[1] - b[1]) < 1e-9 and abs(a[2] - b[2]) < 1e-9 for a, b in zip(rows, raw)),
                      "other series unchanged")
    if failures:
        sys.exit("install check failed:\n  " + "\n  ".join(failures))
    print("install check: ok")


if __name__ == "__main__":
    main()
