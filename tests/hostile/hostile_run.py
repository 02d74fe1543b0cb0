#!/usr/bin/env python3
"""The hostile run: the built tvx against a tree that changes under it and
against a fault or a kill at each of its file calls during a pass.

    tests/hostile/hostile_run.py TVX_BINARY [--minutes M] [--faults] [--mutate]

--mutate   passes over a scratch tree while another process changes it at
           random (files made and removed, folders renamed, swapped for links
           to a folder outside the drive and back, times put back after a
           change, links to files outside), for M minutes (default 2).
--faults   one pass with an error (EIO, ENOSPC) and one with SIGKILL at each
           of its file calls in turn (strace inject; --stride N for every
           Nth), each followed by a clean pass.

After every run each folder's menu is checked: both files or a batch file
alone (it makes its screen again), never a screen alone; the keys the batch
file dispatches are the keys its screen shows; nothing outside the drive
changed; after a clean run no temporary (.tvx-) is left. Exits non-zero on
the first broken rule, printing it.
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

FILE_CALLS = ("openat,openat2,renameat,renameat2,linkat,unlinkat,write,pwrite64,"
              "ftruncate,fsync,flock,getdents64")


class Broken(Exception):
    pass


def snapshot(folder):
    """Every entry below a folder with its bytes (links as their targets)."""
    seen = {}
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(base, name)
            rel = os.path.relpath(path, folder)
            if os.path.islink(path):
                seen[rel] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    seen[rel] = f.read()
            else:
                seen[rel] = "<dir>"
    return seen


SHOWN_KEY = re.compile(rb"\xb3\x1b\[[;0-9]*m(.)\x1b\[[;0-9]*m\xb3")


def keys_shown(screen):
    return {ord(c) for c in SHOWN_KEY.findall(screen)}


def keys_dispatched(batch):
    lines = batch.split(b"\r\n")
    keys = set()
    for i, line in enumerate(lines):
        m = re.fullmatch(rb":(\d+)", line)
        if m and int(m.group(1)) >= 33:
            body = lines[i + 1] if i + 1 < len(lines) else b""
            if body.strip().lower() != b"goto :3":
                keys.add(int(m.group(1)))
    return keys


def check_menus(drive, where):
    """Every folder's pair whole or a batch file alone, its keys agreeing."""
    pairs = 0
    for base, dirs, files in os.walk(drive):
        upper = {f.upper(): f for f in files}
        screen, batch = upper.get("Z-Z.ANS"), upper.get("Z-Z.BAT")
        if screen and not batch:
            raise Broken(f"{where}: a screen without its batch file in {base}")
        if screen and batch:
            with open(os.path.join(base, screen), "rb") as f:
                s = f.read()
            with open(os.path.join(base, batch), "rb") as f:
                b = f.read()
            if keys_shown(s) != keys_dispatched(b):
                raise Broken(f"{where}: keys shown {sorted(keys_shown(s))} but dispatched "
                             f"{sorted(keys_dispatched(b))} in {base}")
            pairs += 1
    return pairs


def check_no_temporaries(drive, where):
    for base, dirs, files in os.walk(drive):
        for f in files:
            if re.fullmatch(r"\.tvx-[A-Za-z0-9]{6}([A-Za-z0-9]{2})?", f):
                raise Broken(f"{where}: temporary {f} left in {base}")


def make_tree(work, folders=6):
    drive = os.path.join(work, "C")
    outside = os.path.join(work, "OUT")
    away = os.path.join(work, "AWAY")
    for d in (drive, outside, away):
        os.makedirs(d, exist_ok=True)
    with open(os.path.join(outside, "EVIL.EXE"), "wb") as f:
        f.write(b"outside")
    for i in range(folders):
        sub = os.path.join(drive, f"F{i}", f"G{i % 2}") if i % 3 == 2 else os.path.join(drive, f"F{i}")
        os.makedirs(sub, exist_ok=True)
        for name in (f"GAME{i}.EXE", f"RUN{i}.BAT", "README.TXT"):
            with open(os.path.join(sub, name), "wb") as f:
                f.write(b"x")
    os.symlink(outside, os.path.join(drive, "LINKOUT"))
    os.symlink(os.path.join(outside, "EVIL.EXE"), os.path.join(drive, "OUTF.EXE"))
    return drive, outside, away


def run_tvx(binary, drive, keys=b"3AN\r", prefix=(), timeout=120, args=()):
    env = {"TVX_DRIVE_C": drive, "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    for keep in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if keep in os.environ:
            env[keep] = os.environ[keep]
    if prefix:
        env["ASAN_OPTIONS"] = "detect_leaks=0"  # LeakSanitizer does not run under ptrace
    p = subprocess.run(list(prefix) + [binary] + list(args), cwd=drive, input=keys, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout)
    err = p.stderr.decode("latin-1")
    if prefix and "write_errno" in err and "SanitizerTool: CHECK failed" in err:
        # The sanitizer probes memory with write() and wants EFAULT back: an
        # error injected there hits the sanitizer itself, not the program.
        return "sanitizer's own call", err
    if "Sanitizer" in err or "runtime error" in err:
        raise Broken("sanitizer report:\n" + err)
    return p.returncode, err


def mutator(drive, outside, away, stop, rng):
    """Changes the tree at random until told to stop."""
    def folders():
        out = []
        for base, dirs, files in os.walk(drive):
            for d in dirs:
                p = os.path.join(base, d)
                if not os.path.islink(p):
                    out.append(p)
        return out
    n = 0
    while not stop.is_set():
        n += 1
        try:
            fs = folders()
            if not fs:
                time.sleep(0.001)
                continue
            f = rng.choice(fs)
            op = rng.randrange(7)
            if op == 0:
                with open(os.path.join(f, f"NEW{n % 50}.EXE"), "wb") as h:
                    h.write(b"n")
            elif op == 1:
                victims = [x for x in os.listdir(f) if x.upper().endswith((".EXE", ".BAT", ".TXT"))
                           and not x.upper().startswith("Z-")]
                if victims:
                    os.unlink(os.path.join(f, rng.choice(victims)))
            elif op == 2:
                # A folder swapped for a link to outside, then put back.
                target = os.path.join(away, f"S{n}")
                os.rename(f, target)
                os.symlink(outside, f)
                time.sleep(rng.random() * 0.01)
                os.unlink(f)
                os.rename(target, f)
            elif op == 3:
                # A change with the folder's time put back.
                st = os.stat(f)
                with open(os.path.join(f, f"T{n % 20}.TXT"), "wb") as h:
                    h.write(b"t")
                os.utime(f, ns=(st.st_atime_ns, st.st_mtime_ns))
            elif op == 4:
                link = os.path.join(f, f"L{n % 10}.EXE")
                if not os.path.lexists(link):
                    os.symlink(os.path.join(outside, "EVIL.EXE"), link)
            elif op == 5:
                os.rename(f, f + "X") if not f.endswith("X") else os.rename(f, f[:-1])
            else:
                with open(os.path.join(f, rng.choice(["nul.txt", "con.bat", "@echo.bat", "lpt1.exe"])), "wb") as h:
                    h.write(b"d")
        except OSError:
            pass
        time.sleep(rng.random() * 0.003)


def mutate(binary, minutes, rng):
    end = time.time() + minutes * 60
    runs = statuses = 0
    pairs = 0
    counts = {}
    while time.time() < end:
        work = tempfile.mkdtemp(prefix="tvx-hostile-run-")
        try:
            drive, outside, away = make_tree(work)
            before = snapshot(outside)
            stop = threading.Event()
            t = threading.Thread(target=mutator, args=(drive, outside, away, stop, rng))
            t.start()
            try:
                status, err = run_tvx(binary, drive)
            finally:
                stop.set()
                t.join()
            counts[status] = counts.get(status, 0) + 1
            runs += 1
            if status not in (0, 1, 3):
                raise Broken(f"mutated pass ended with status {status}:\n{err}")
            if snapshot(outside) != before:
                raise Broken("something outside the drive changed during a mutated pass")
            pairs += check_menus(drive, "mutated pass")
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print(f"mutate: {runs} passes against the mutator, {pairs} whole menus checked, statuses {counts}")


def count_calls(binary, drive):
    """How many times a pass makes each of the file calls."""
    trace = drive + ".trace"
    run_tvx(binary, drive, prefix=("strace", "-f", "-qq", "-o", trace, "-e", "trace=" + FILE_CALLS))
    counts = {}
    with open(trace) as f:
        for line in f:
            m = re.match(r"\d+\s+(\w+)\(", line)
            if m and "resumed" not in line:
                counts[m.group(1)] = counts.get(m.group(1), 0) + 1
    os.unlink(trace)
    return counts


def faults(binary, rng, stride=1):
    work = tempfile.mkdtemp(prefix="tvx-hostile-faults-")
    try:
        drive, outside, away = make_tree(work, folders=3)
        pristine = os.path.join(work, "PRISTINE")
        shutil.copytree(drive, pristine, symlinks=True)
        counts = count_calls(binary, drive)
        calls = [(name, n) for name, total in sorted(counts.items()) for n in range(1, total + 1)][::stride]
        print(f"faults: a pass makes {sum(counts.values())} file calls ({counts}); "
              f"{len(calls)} of them get an error and a kill in turn")
        outcomes = {}
        for name, n in calls:
            for how in ("error=EIO", "error=ENOSPC", "signal=SIGKILL"):
                shutil.rmtree(drive)
                shutil.copytree(pristine, drive, symlinks=True)
                before = snapshot(outside)
                status, err = run_tvx(binary, drive, prefix=(
                    "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + FILE_CALLS,
                    "-e", f"inject={name}:{how}:when={n}"))
                outcomes[(how, status)] = outcomes.get((how, status), 0) + 1
                where = f"{how} at {name} call {n}"
                if how.startswith("error") and status not in (0, 1, 3, "sanitizer's own call"):
                    raise Broken(f"{where}: status {status}\n{err}")
                if snapshot(outside) != before:
                    raise Broken(f"{where}: something outside the drive changed")
                check_menus(drive, where)
                # The next pass tidies what the end left, and makes every menu.
                status, err = run_tvx(binary, drive)
                if os.path.exists(os.path.join(drive, "TVX.DIR")) and status == 0:
                    status, err = run_tvx(binary, drive)
                check_menus(drive, where + ", then a clean pass")
                check_no_temporaries(drive, where + ", then a clean pass")
        print("faults: outcomes (injection, status): " +
              ", ".join(f"{k[0]} {k[1]}: {v}" for k, v in sorted(outcomes.items(), key=str)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--minutes", type=float, default=2)
    parser.add_argument("--faults", action="store_true")
    parser.add_argument("--mutate", action="store_true")
    parser.add_argument("--stride", type=int, default=1, help="every how many file calls a fault goes")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    a = parser.parse_args()
    rng = random.Random(a.seed)
    print(f"seed {a.seed}")
    try:
        if a.mutate:
            mutate(os.path.abspath(a.binary), a.minutes, rng)
        if a.faults:
            faults(os.path.abspath(a.binary), rng, a.stride)
    except Broken as b:
        print("BROKEN: " + str(b))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
