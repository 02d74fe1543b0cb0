#!/usr/bin/env python3
"""Whether a running DOSBox shows each of the given texts on its screen now.

DOSBox keeps the emulated video memory in its own address space. In text
mode a screen cell is a character byte followed by its attribute (and, in
the planar layout, two more bytes), so a text on the screen appears in that
memory with its characters 2 or 4 bytes apart. Program images and files in
DOS memory hold texts with their characters side by side, which never
matches, and a cleared screen no longer holds them.

usage: screen_has.py PID TEXT...   exit status 0 when every text is shown,
1 when one is not, 2 when DOSBox's memory cannot be read (ptrace rules)
"""
import re
import sys


def writable_memory(pid):
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", 0) as mem:
        for line in maps:
            fields = line.split()
            if not fields[1].startswith("rw"):
                continue
            start, end = (int(x, 16) for x in fields[0].split("-"))
            try:
                mem.seek(start)
                yield mem.read(end - start)
            except (OSError, ValueError, OverflowError):
                continue


def cell_pattern(text, stride):
    gap = b"." * (stride - 1)
    return re.compile(gap.join(re.escape(bytes([c])) for c in text.encode("cp437")), re.DOTALL)


def main():
    pid, texts = int(sys.argv[1]), sys.argv[2:]
    try:
        open(f"/proc/{pid}/mem", "rb").close()
    except PermissionError as e:
        print(f"cannot read DOSBox's screen ({e}); see /proc/sys/kernel/yama/ptrace_scope", file=sys.stderr)
        return 2
    missing = set(texts)
    patterns = {t: [cell_pattern(t, 2), cell_pattern(t, 4)] for t in texts}
    for block in writable_memory(pid):
        for text in list(missing):
            if any(p.search(block) for p in patterns[text]):
                missing.discard(text)
        if not missing:
            return 0
    for text in sorted(missing):
        print(f"not on the DOSBox screen: {text!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
