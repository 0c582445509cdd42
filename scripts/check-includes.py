#!/usr/bin/env python3
"""Checks that the folders under src/ include each other one way only.

The order is written down in docs/CODING.md ("Folders and their order"): a
file may include a header of its own folder or of a folder below it, never of
one above. Every `#include "folder/..."` in src/, bench/ and reliability/ is
read; bench/ and reliability/ stand above every folder. Each include against
the order is named with its file and line, and the check fails.
"""
import pathlib
import re
import sys

# Bottom first.
ORDER = [
    "store", "controls", "reports", "office", "members", "devices", "lockers",
    "goods", "programs", "board", "backup", "shell", "utility", "apps",
]
RANK = {name: rank for rank, name in enumerate(ORDER)}
TOP = len(ORDER)
USERS_ON_TOP = ("bench", "reliability")
SOURCE_SUFFIXES = {".h", ".cpp", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')


def folder_rank(root, path):
    relative = path.relative_to(root)
    if relative.parts[0] == "src":
        if len(relative.parts) < 3:
            return None, None
        name = relative.parts[1]
        return name, RANK.get(name)
    return relative.parts[0], TOP


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    problems = []
    unknown = set()
    for top in ("src",) + USERS_ON_TOP:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            own, own_rank = folder_rank(root, path)
            if own is None:
                continue
            if own_rank is None:
                unknown.add(f"{path.relative_to(root)}: folder {own} has no place in the order")
                continue
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target not in RANK:
                    continue
                if RANK[target] > own_rank:
                    problems.append(f"{path.relative_to(root)}:{number}: {own} includes {target} above it"
                                    f" ({line.strip()})")
    for line in sorted(unknown) + problems:
        print(line, file=sys.stderr)
    if unknown or problems:
        print(f"check-includes: {len(problems) + len(unknown)} include(s) against the folder order"
              " (docs/CODING.md, \"Folders and their order\")", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
