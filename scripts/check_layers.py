#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder its own folder
may not use. The folders form layers (see ARCHITECTURE.md); each may include
its own headers and those of the folders listed for it, which are all lower,
so that no circle of includes can form between folders."""
import pathlib
import re
import sys

# Folder -> the folders it may include besides itself. "" is src/ itself
# (main.cpp). Generated headers (version.h) are open to every folder.
ALLOWED = {
    "platform": set(),
    "core": {"platform"},
    "builder": {"platform", "core"},
    "help": {"platform", "core"},
    "viewer": {"platform"},
    "workfiles": {"platform", "core", "builder"},
    "teach": {"platform", "core", "workfiles"},
    "dosside": {"platform", "workfiles"},
    "autocreate": {"platform", "core", "builder", "workfiles"},
    "shell": {"platform", "core", "builder", "help", "workfiles", "teach", "autocreate"},
    "undo": {"platform", "builder"},
    "": {"platform", "core", "builder", "help", "viewer", "workfiles", "teach", "dosside",
         "autocreate", "shell", "undo"},
}
OPEN_TO_ALL = {"version.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(src, path):
    parts = path.relative_to(src).parts
    return parts[0] if len(parts) > 1 else ""


def check(src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp", ".in"} or not path.is_file():
            continue
        folder = folder_of(src, path)
        if folder not in ALLOWED:
            faults.append(f"{path}: folder '{folder}' has no place in the layers")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or m.group(1) in OPEN_TO_ALL:
                continue
            target = m.group(1).split("/")[0] if "/" in m.group(1) else ""
            if target == folder:
                continue
            if target not in ALLOWED[folder]:
                faults.append(f"{path}:{number}: '{folder or 'src'}' may not include \"{m.group(1)}\"")
    return faults


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layer rule of ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
