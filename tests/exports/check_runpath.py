#!/usr/bin/env python3
"""Checks the library search paths of every program and library (ELF files
in the given folders: a build tree's, or an installed tree's bin/ and lib/).
A file that needs a library of ours (a shared library in one of the folders)
searches exactly the folders that hold them, as $ORIGIN or $ORIGIN/<path>;
any other file has no search path. An empty entry would search the folder
the user starts from, an absolute one would tie an installed copy to the
build folder, and one that finds nothing is what packaging checks flag."""
import os
import subprocess
import sys


def elf_files(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            if f.read(4) == b"\x7fELF":
                yield path


def dynamic_entries(path):
    """The (tag, value) pairs of the dynamic section that carry a name."""
    out = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    entries = []
    for line in out.splitlines():
        for tag in ("NEEDED", "SONAME", "RUNPATH", "RPATH"):
            if f"({tag})" in line:
                entries.append((tag, line[line.index("[") + 1:line.rindex("]")]))
    return entries


def search_paths(entries):
    paths = []
    for tag, value in entries:
        if tag in ("RUNPATH", "RPATH"):
            paths.extend(value.split(":"))
    return paths


def expected_paths(path, needed, ours):
    """$ORIGIN-relative folders that hold the libraries of ours the file needs."""
    here = os.path.dirname(os.path.realpath(path))
    expected = set()
    for soname in needed:
        if soname in ours:
            rel = os.path.relpath(ours[soname], here)
            expected.add("$ORIGIN" if rel == "." else "$ORIGIN/" + rel)
    return sorted(expected)


def main(folders):
    files = [path for folder in folders if os.path.isdir(folder) for path in elf_files(folder)]
    entries = {path: dynamic_entries(path) for path in files}
    ours = {}  # soname -> folder of the library
    for path, found in entries.items():
        for tag, value in found:
            if tag == "SONAME":
                ours[value] = os.path.dirname(os.path.realpath(path))
    wrong = []
    for path in files:
        needed = [value for tag, value in entries[path] if tag == "NEEDED"]
        paths = search_paths(entries[path])
        expected = expected_paths(path, needed, ours)
        if sorted(paths) != expected:
            wrong.append(f"{path}: search path {paths}, expected {expected}")
    for line in wrong:
        print(line)
    print(f"{len(files)} binaries checked, {len(wrong)} with another search path")
    return 1 if wrong or not files else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
