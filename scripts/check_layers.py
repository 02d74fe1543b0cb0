#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder its own folder
may not use. The folders form layers (see ARCHITECTURE.md); each may include
its own headers and those of the folders listed for it, which are all lower,
so that no circle of includes can form between folders.

Inside a folder the layers say nothing, so the same check also takes each
module (a .h and its .cpp, one name in one folder) as a node and fails on
any circle of includes between modules. With --graph it prints the module
graph, one module a line with the modules it includes."""
import argparse
import pathlib
import re
import sys

# Folder -> the folders it may include besides itself. "" is src/ itself
# (main.cpp). The platform is three folders by what it emulates: the DOS
# file system at the bottom, the terminal over it (for DosError and
# ProgramEnd only) and the machine, which puts them together, over both.
# Generated headers (version.h) are open to every folder.
PLATFORM = {"platform/dosfs", "platform/terminal", "platform/machine"}
ALLOWED = {
    "platform/dosfs": set(),
    "platform/terminal": {"platform/dosfs"},
    "platform/machine": {"platform/dosfs", "platform/terminal"},
    "core": PLATFORM,
    "builder": PLATFORM | {"core"},
    "help": PLATFORM | {"core"},
    "viewer": PLATFORM,
    "workfiles": PLATFORM | {"core", "builder"},
    "teach": PLATFORM | {"core", "workfiles"},
    "dosside": PLATFORM | {"workfiles"},
    "autocreate": PLATFORM | {"core", "builder", "workfiles"},
    "shell": PLATFORM | {"core", "builder", "help", "workfiles", "teach", "autocreate"},
    "undo": PLATFORM | {"builder"},
    "": PLATFORM | {"core", "builder", "help", "viewer", "workfiles", "teach", "dosside",
                    "autocreate", "shell", "undo"},
}
OPEN_TO_ALL = {"version.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of_parts(parts):
    """The folder of a path under src/, given as its parts: the first folder,
    or for the platform its sub-folder ("platform/dosfs"); "" for src/."""
    if len(parts) < 2:
        return ""
    if parts[0] == "platform" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def folder_of(src, path):
    return folder_of_parts(path.relative_to(src).parts)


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
            target = folder_of_parts(m.group(1).split("/"))
            if target == folder:
                continue
            if target not in ALLOWED[folder]:
                faults.append(f"{path}:{number}: '{folder or 'src'}' may not include \"{m.group(1)}\"")
    return faults


def module_of(src, path):
    """The module a file belongs to: its path under src/ without the suffix
    (shell/startup for shell/startup.h and shell/startup.cpp)."""
    return path.relative_to(src).with_suffix("").as_posix()


def module_graph(src):
    """Module -> the modules its files include, and for each arrow the first
    include line that makes it (for the report)."""
    graph = {}
    where = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"} or not path.is_file():
            continue
        module = module_of(src, path)
        graph.setdefault(module, set())
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or m.group(1) in OPEN_TO_ALL:
                continue
            target = pathlib.PurePosixPath(m.group(1)).with_suffix("").as_posix()
            if target == module or not (src / m.group(1)).is_file():
                continue
            graph[module].add(target)
            where.setdefault((module, target), f"{path}:{number}")
    for targets in list(graph.values()):
        for target in targets:
            graph.setdefault(target, set())
    return graph, where


def cycles(graph):
    """The strongly connected parts of more than one module (Tarjan), each
    sorted, in sorted order: every circle of includes lies inside one."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph[node]):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def cycle_faults(graph, where):
    faults = []
    for part in cycles(graph):
        members = set(part)
        arrows = [f"  {where[(a, b)]}: {a} -> {b}"
                  for a in part for b in sorted(graph[a]) if b in members]
        faults.append(f"include cycle between modules {', '.join(part)}:\n" + "\n".join(arrows))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src", nargs="?", default=pathlib.Path(__file__).parent.parent / "src")
    parser.add_argument("--graph", action="store_true", help="print the module graph")
    args = parser.parse_args()
    src = pathlib.Path(args.src)
    graph, where = module_graph(src)
    if args.graph:
        for module in sorted(graph):
            print(f"{module}: {' '.join(sorted(graph[module]))}".rstrip())
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layer rule of ARCHITECTURE.md")
    knots = cycle_faults(graph, where)
    for knot in knots:
        print(knot)
    if knots:
        print(f"{len(knots)} circle(s) of includes between modules")
    return 1 if faults or knots else 0


if __name__ == "__main__":
    sys.exit(main())
