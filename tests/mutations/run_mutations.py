#!/usr/bin/env python3
"""Applies one-line changes to a scratch copy of the tree, one at a time, and
tells which tests catch each.

The list file holds one change per block, blocks apart by blank lines:

    what: the look at the folder skipped within a step
    file: src/platform/dosfs/dos_folder_tables.cpp
    from: return k.checkedInStep != 0 && k.checkedInStep == currentStep();
    to:   return k.checkedInStep == currentStep();

"from" must occur exactly once in the file (leading blanks aside: the
replacement keeps the line's indentation). Lines starting with "#" are
comments.

The tree (the files git tracks and the new ones it does not ignore, or with
--commit the tree of a commit) is copied to a scratch folder, never changed where it lies; the scratch copy gets a
build folder of its own. The unchanged copy is built and tested first: a failure
seen there catches nothing. Then each change is applied, the test binary
built (-j4 by default) and run in shards, and the change reverted. A change
is caught by the tests that fail (or hang) with it where they did not fail
unchanged: a test with a table of cases catches it when a case fails that
passed unchanged. With --apart, the tests whose names match that pattern are counted apart, so that
one run shows what the suite caught with and without them.
"""
import argparse
import fnmatch
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def parse_list(path):
    changes, block = [], {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for line in lines + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if block:
                missing = {"what", "file", "from", "to"} - block.keys()
                if missing:
                    sys.exit(f"{path}: a change without {', '.join(sorted(missing))}: {block}")
                changes.append(block)
                block = {}
            continue
        key, sep, value = line.partition(":")
        if not sep or key.strip() not in ("what", "file", "from", "to"):
            sys.exit(f"{path}: not a 'what/file/from/to:' line: {line!r}")
        # One blank after the colon belongs to the layout; the rest is text.
        block[key.strip()] = value[1:] if value.startswith(" ") else value
        if key.strip() in ("from", "to"):
            block[key.strip()] = block[key.strip()].strip()
    return changes


def copy_tree(source, scratch):
    files = subprocess.run(
        ["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout.decode().split("\0")
    for rel in files:
        if not rel:
            continue
        src = os.path.join(source, rel)
        if not os.path.lexists(src):
            continue  # deleted in the work tree
        dst = os.path.join(scratch, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if os.path.islink(src):
            os.symlink(os.readlink(src), dst)
        else:
            shutil.copy2(src, dst)


def run(cmd, log, cwd=None, timeout=None, env=None):
    with open(log, "w") as out:
        try:
            return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=timeout, env=env).returncode
        except subprocess.TimeoutExpired:
            return None


def build(build_dir, jobs, log):
    return run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "kalvorin_tests"], log) == 0


TEST_LINE = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+\.\S+)(?: \(\d+ ms\))?$")
RUN_LINE = re.compile(r"^\[ RUN +\] (\S+\.\S+)$")
FAILURE_LINE = re.compile(r"^(?:.*/)?([^/:]+:\d+): Failure$|^unknown file: Failure$")
TRACE_LINE = re.compile(r"^(?:.*/)?[^/:]+:\d+: (.*)$")

# The shards running now, killed when the runner itself is ended.
running_shards = []


def end_shards(*_):
    for p in running_shards:
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    sys.exit(1)


def failures_in(log):
    """The failures a shard's log tells: for each test, the set of its
    failures, each told by where it failed and the traces of the case it was
    in (so that one case of a table failing anew counts, though another case
    of the table failed already), and whether each test ended."""
    failures, ended = {}, set()
    test, failure, in_trace = None, None, False
    with open(log, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = RUN_LINE.match(line)
            if m:
                test, failure, in_trace = m.group(1), None, False
                failures.setdefault(test, set())
                continue
            m = TEST_LINE.match(line)
            if m and m.group(2) == test:
                if failure:
                    failures[test].add(failure)
                if m.group(1) == "FAILED" and not failures[test]:
                    failures[test].add("failed")
                ended.add(test)
                test, failure = None, None
                continue
            if test is None:
                continue
            m = FAILURE_LINE.match(line)
            if m:
                if failure:
                    failures[test].add(failure)
                failure, in_trace = m.group(1) or "unknown file", False
            elif failure and line == "Google Test trace:":
                in_trace = True
            elif failure and in_trace:
                t = TRACE_LINE.match(line)
                if t:
                    failure += " / " + t.group(1)
                else:
                    in_trace = False
    if test is not None:
        if failure:
            failures[test].add(failure)
        failures[test].add("crashed or hung")
    return failures


def run_tests(build_dir, gtest_filter, shards, timeout, logs):
    """Runs the tests in shards at once; returns, for each test run, the set
    of its failures (empty when it passed)."""
    binary = os.path.join(build_dir, "tests", "kalvorin_tests")
    procs = []
    for i in range(shards):
        env = dict(os.environ, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(i))
        log = os.path.join(logs, f"shard{i}.log")
        out = open(log, "w")
        p = subprocess.Popen([binary, f"--gtest_filter={gtest_filter}"], stdout=out,
                             stderr=subprocess.STDOUT, env=env, start_new_session=True)
        running_shards.append(p)
        procs.append((p, out, log))
    deadline = time.monotonic() + timeout
    failures = {}
    for p, out, log in procs:
        try:
            p.wait(timeout=max(1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
        else:
            try:
                os.killpg(p.pid, signal.SIGKILL)  # what the tests left running
            except ProcessLookupError:
                pass
        running_shards.remove(p)
        out.close()
        failures.update(failures_in(log))
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("list", help="the file of changes")
    ap.add_argument("--tree", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                    help="the tree to copy (default: the one holding this script)")
    ap.add_argument("--commit", help="copy the tree as it was at this commit instead of as it is now")
    ap.add_argument("--filter", default="DosDisk.*:DosWrites.*:HostileTree.*:DosDrives.*:DosNames.*:DiskCacheRules.*",
                    help="the gtest filter of the tests run")
    ap.add_argument("--apart", default="DiskCacheRules.*",
                    help="tests counted apart (a gtest name pattern), to show what the others catch alone")
    ap.add_argument("--jobs", type=int, default=4, help="build jobs and test shards (default 4)")
    ap.add_argument("--timeout", type=int, default=600, help="seconds a test run may take")
    ap.add_argument("--only", action="append",
                    help="run only the changes whose description holds this text (may be given again)")
    ap.add_argument("--keep", action="store_true", help="keep the scratch copy")
    args = ap.parse_args()

    changes = parse_list(args.list)
    if args.only:
        changes = [c for c in changes if any(text in c["what"] for text in args.only)]
    scratch = tempfile.mkdtemp(prefix="kalvorin-mutations-")
    # Tests that run the program as another user must reach it.
    os.chmod(scratch, 0o755)
    signal.signal(signal.SIGTERM, end_shards)
    signal.signal(signal.SIGINT, end_shards)
    print(f"scratch copy: {scratch}", flush=True)
    try:
        src = os.path.join(scratch, "tree")
        if args.commit:
            os.makedirs(src)
            archive = subprocess.run(["git", "-C", args.tree, "archive", args.commit], check=True,
                                     capture_output=True).stdout
            subprocess.run(["tar", "-x", "-C", src], input=archive, check=True)
        else:
            copy_tree(args.tree, src)
        build_dir = os.path.join(scratch, "build")
        logs = os.path.join(scratch, "logs")
        os.makedirs(logs)
        if run(["cmake", "-S", src, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                "-DBUILD_TESTING=ON", "-DKALVORIN_WARNINGS_AS_ERRORS=OFF"], os.path.join(logs, "configure.log")) != 0:
            sys.exit(f"configure failed: {logs}/configure.log")
        # Every change must apply before anything is built.
        for c in changes:
            with open(os.path.join(src, c["file"]), encoding="utf-8") as f:
                n = f.read().count(c["from"])
            if n != 1:
                sys.exit(f"{c['what']}: its text occurs {n} times in {c['file']}: {c['from']!r}")
        if not build(build_dir, args.jobs, os.path.join(logs, "build-unchanged.log")):
            sys.exit(f"the unchanged tree does not build: {logs}/build-unchanged.log")
        base = run_tests(build_dir, args.filter, args.jobs, args.timeout, logs)
        failing = sorted(t for t, f in base.items() if f)
        print("unchanged: " + (f"failing already (only a new failure of theirs counts): {', '.join(failing)}"
                               if failing else "every test passes"), flush=True)
        for t in failing:
            print(f"    {t}: " + "; ".join(sorted(base[t])), flush=True)

        def apart(name):
            return fnmatch.fnmatchcase(name, args.apart) if args.apart else False

        rows = []
        for i, c in enumerate(changes, 1):
            path = os.path.join(src, c["file"])
            with open(path, encoding="utf-8") as f:
                original = f.read()
            mutated = original.replace(c["from"], c["to"], 1)
            with open(path, "w", encoding="utf-8") as f:
                f.write(mutated)
            try:
                if not build(build_dir, args.jobs, os.path.join(logs, f"build-{i}.log")):
                    rows.append((i, c, "does not build", [], []))
                    print(f"{i:2}. {c['what']}: does not build ({logs}/build-{i}.log)", flush=True)
                    continue
                now = run_tests(build_dir, args.filter, args.jobs, args.timeout, logs)
                catching = sorted(t for t, f in now.items() if t in base and f - base[t])
                others = [t for t in catching if not apart(t)]
                ours = [t for t in catching if apart(t)]
                rows.append((i, c, "ok", others, ours))
                print(f"{i:2}. {c['what']}: " + (", ".join(catching) if catching else "NOT CAUGHT"), flush=True)
            finally:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(original)

        def names(tests):
            shown = ", ".join(tests[:3])
            return shown + (f" and {len(tests) - 3} more" if len(tests) > 3 else "")

        print()
        print(f"| # | change | file | caught without {args.apart} | caught by {args.apart} |")
        print("|---|---|---|---|---|")
        for i, c, state, others, ours in rows:
            if state != "ok":
                print(f"| {i} | {c['what']} | {os.path.basename(c['file'])} | {state} | {state} |")
                continue
            print(f"| {i} | {c['what']} | {os.path.basename(c['file'])} | {names(others) or '**not caught**'} | "
                  f"{names(ours) or '-'} |")
        built = [r for r in rows if r[2] == "ok"]
        print()
        print(f"caught without {args.apart}: {sum(1 for r in built if r[3])} of {len(built)}; "
              f"caught with them: {sum(1 for r in built if r[3] or r[4])} of {len(built)}")
    finally:
        if args.keep:
            print(f"kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
