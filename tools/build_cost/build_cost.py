#!/usr/bin/env python3
"""What a clean build and the suite cost: lines of C++ per folder, the CPU seconds of
a build with the compiler cache off, CPU seconds per 1,000 lines, the slowest steps,
a replay of the build's real dependency graph on two workers, and the suite's test
time with its slowest tests.

Usage: build_cost.py [--tree DIR] [--jobs N] [--workers N] [--tests] [--report-only]
       [--ninja-log-only]

--report-only reads an existing tree (its .ninja_log and, with --tests, the junit
file a previous run left) instead of building again.
"""

import argparse
import collections
import heapq
import os
import re
import resource
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CODE_FOLDERS = ["app", "engine", "host", "plugins", "updater", "tests", "bench"]
CODE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
# The budget the README states and the design holds every change to.
BUDGET_CPU_PER_KLINE = 8.0
BUDGET_TEST_SECONDS = 600.0


def lines_of_code():
    files = subprocess.run(["git", "-C", ROOT, "ls-files", "--", *CODE_FOLDERS],
                           capture_output=True, text=True, check=True).stdout.split()
    per_folder = collections.Counter()
    for f in files:
        if not f.endswith(CODE_SUFFIXES):
            continue
        try:
            with open(os.path.join(ROOT, f), "rb") as fh:
                n = fh.read().count(b"\n")
        except OSError:
            continue
        parts = f.split("/")
        key = "/".join(parts[:2]) if parts[0] in ("app", "tests") and len(parts) > 2 else parts[0]
        per_folder[key] += n
    return per_folder


EXTRA_DEFINES = []


def cmake_args():
    # The trees CI builds carry less debug information (.ci/run sets it).
    level = os.environ.get("KAVORI_DEBUG_INFO")
    return (["-DKAVORI_DEBUG_INFO=" + level] if level else []) + EXTRA_DEFINES


def children_cpu():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_utime + u.ru_stime


def run_timed(cmd, env, log):
    before = children_cpu()
    start = time.monotonic()
    with open(log, "w") as out:
        rc = subprocess.run(cmd, env=env, stdout=out, stderr=subprocess.STDOUT).returncode
    return rc, time.monotonic() - start, children_cpu() - before


def read_ninja_log(tree):
    """Steps of the last build in .ninja_log: output -> (start, end) in seconds. A step
    with several outputs appears once per output with the same hash; it is kept once."""
    steps = {}
    by_hash = {}
    with open(os.path.join(tree, ".ninja_log")) as fh:
        for line in fh:
            if line.startswith("#"):
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) < 5:
                continue
            start, end, _, out, h = int(cols[0]), int(cols[1]), cols[2], cols[3], cols[4]
            out = os.path.relpath(out, tree) if os.path.isabs(out) else out
            # A later build of the same output replaces the earlier entry.
            steps[out] = (start / 1000.0, end / 1000.0, h)
    for out, (s, e, h) in steps.items():
        by_hash.setdefault((h, s, e), []).append(out)
    return steps, by_hash


def kind_of(out):
    if out.endswith((".o", ".gch", ".pch")):
        return "compile"
    base = os.path.basename(out)
    if "_autogen" in out or base.endswith((".stamp", "timestamp")):
        return "other"
    if out.endswith((".so", ".a")) or ".so." in base or (("." not in base) and "/" in out and
                                                          ("bin/" in out or "tests/" in out)):
        return "link"
    return "other"


def graph_edges(tree):
    """The build's edges from `ninja -t graph`: a list of (outputs, inputs), the paths
    written as .ninja_log writes them (relative to the tree)."""
    dot = subprocess.run(["ninja", "-C", tree, "-t", "graph"], capture_output=True, text=True,
                         check=True).stdout
    label = {}
    is_edge_node = set()
    node_re = re.compile(r'^"(0x[0-9a-f]+)" \[label="(.*?)"(, shape=ellipse)?\]')
    arrow_re = re.compile(r'^"(0x[0-9a-f]+)" -> "(0x[0-9a-f]+)"')
    arrows = []
    for line in dot.splitlines():
        m = node_re.match(line)
        if m:
            name = m.group(2)
            if os.path.isabs(name) and name.startswith(tree + os.sep):
                name = os.path.relpath(name, tree)
            label[m.group(1)] = name
            if m.group(3):
                is_edge_node.add(m.group(1))
            continue
        m = arrow_re.match(line)
        if m:
            arrows.append((m.group(1), m.group(2)))
    edges = {}
    direct = []
    for a, b in arrows:
        if a in is_edge_node:
            edges.setdefault(a, [[], []])[0].append(label.get(b, b))
        elif b in is_edge_node:
            edges.setdefault(b, [[], []])[1].append(label.get(a, a))
        else:
            # A single-input, single-output edge is drawn as one arrow.
            direct.append(([label.get(b, b)], [label.get(a, a)]))
    return [(o, i) for o, i in edges.values()] + direct


def replay(tree, steps, scale, workers):
    """Replays the build on `workers` workers: each step starts once every step that
    makes one of its inputs has ended, in the order the real build started them, and
    lasts its logged time times `scale`. Returns the finishing time in seconds."""
    producer = {}
    duration = {}
    order = {}
    for out, (s, e, h) in steps.items():
        key = (h, s, e)
        duration[key] = (e - s) * scale
        order[key] = s
        producer[out] = key
    made_from = {}
    for outs, ins in graph_edges(tree):
        for o in outs:
            made_from.setdefault(o, []).extend(ins)
    resolved = {}

    def logged_makers(path, depth=0):
        # The logged steps a file waits for: its own step, or, for what a phony or
        # unlogged edge makes, the steps behind that edge's inputs.
        if path in producer:
            return {producer[path]}
        if path in resolved:
            return resolved[path]
        resolved[path] = set()
        found = set()
        if depth < 50:
            for i in made_from.get(path, ()):
                found |= logged_makers(i, depth + 1)
        resolved[path] = found
        return found

    blocked_by = {k: set() for k in duration}
    for out, key in producer.items():
        for i in made_from.get(out, ()):
            blocked_by[key] |= logged_makers(i)
        blocked_by[key].discard(key)
    users = collections.defaultdict(list)
    for k, ds in blocked_by.items():
        for d in ds:
            users[d].append(k)
    ready = [(order[k], k) for k, ds in blocked_by.items() if not ds]
    heapq.heapify(ready)
    running = []
    now = 0.0
    done = 0
    while ready or running:
        while ready and len(running) < workers:
            _, k = heapq.heappop(ready)
            heapq.heappush(running, (now + duration[k], order[k], k))
        now, _, k = heapq.heappop(running)
        done += 1
        for u in users[k]:
            blocked_by[u].discard(k)
            if not blocked_by[u]:
                heapq.heappush(ready, (order[u], u))
    return now, done, len(duration)


def junit_times(path):
    tree = ET.parse(path)
    times = []
    for case in tree.iter("testcase"):
        t = float(case.get("time", "0") or 0)
        times.append((t, case.get("name", "?"), case.get("status", "")))
    return times


def fmt_min(seconds):
    return "%d min %02d s" % (int(seconds) // 60, int(seconds) % 60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tree", default=os.path.join(ROOT, "build", "cost"))
    ap.add_argument("--preset", default="dev")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--workers", type=int, default=2)
    ap.add_argument("--tests", action="store_true", help="also run the suite and report it")
    ap.add_argument("--sanitizer", action="store_true",
                    help="also build the sanitizer tree's core tests (the asan preset) and report that")
    ap.add_argument("--report-only", action="store_true")
    ap.add_argument("-D", dest="defines", action="append", default=[],
                    help="a cache setting for the fresh trees, as cmake -D takes it")
    args = ap.parse_args()
    global EXTRA_DEFINES
    EXTRA_DEFINES = ["-D" + d for d in args.defines]
    tree = os.path.abspath(args.tree)

    loc = lines_of_code()
    total_lines = sum(loc.values())
    print("Lines of C++ (.cpp and .h files tracked by git):")
    for k, n in sorted(loc.items(), key=lambda kv: -kv[1]):
        print("  %-24s %8d" % (k, n))
    print("  %-24s %8d" % ("all", total_lines))

    env = dict(os.environ, CCACHE_DISABLE="1")
    cpu = wall = None
    if not args.report_only:
        if os.path.exists(tree):
            shutil.rmtree(tree)
        subprocess.run(["cmake", "--preset", args.preset, "-S", ROOT, "-B", tree] + cmake_args(),
                       env=env, check=True, stdout=subprocess.DEVNULL)
        rc, wall, cpu = run_timed(["ninja", "-C", tree, "-j%d" % args.jobs], env,
                                  os.path.join(tree, "build-cost.log"))
        if rc != 0:
            print("The build failed; see %s/build-cost.log" % tree)
            return 1
        with open(os.path.join(tree, "build-cost.cpu"), "w") as fh:
            fh.write("%f %f %d\n" % (cpu, wall, args.jobs))
    else:
        try:
            with open(os.path.join(tree, "build-cost.cpu")) as fh:
                cpu, wall, jobs = fh.read().split()
                cpu, wall, args.jobs = float(cpu), float(wall), int(jobs)
        except OSError:
            pass

    steps, by_hash = read_ninja_log(tree)
    logged = {}
    for (h, s, e), outs in by_hash.items():
        main_out = sorted(outs, key=len)[0]
        logged[main_out] = e - s
    total_logged = sum(logged.values())
    print()
    if cpu is not None:
        print("Clean build (%s preset, debug information %s, compiler cache off, -j%d): %.0f CPU-s "
              "(user + sys), %s wall" % (args.preset, os.environ.get("KAVORI_DEBUG_INFO", "full"),
                                         args.jobs, cpu, fmt_min(wall)))
        per_k = cpu / (total_lines / 1000.0)
        print("CPU-s per 1,000 lines: %.1f (budget %.1f)%s" %
              (per_k, BUDGET_CPU_PER_KLINE, "" if per_k <= BUDGET_CPU_PER_KLINE else "  OVER BUDGET"))
    print("Steps: %d; their logged times add up to %.0f s" % (len(logged), total_logged))
    for kind in ("compile", "link"):
        rows = sorted(((t, o) for o, t in logged.items() if kind_of(o) == kind), reverse=True)
        print()
        print("15 slowest %s steps (logged wall time at -j%d):" % ("compile" if kind == "compile"
                                                                   else "link", args.jobs))
        for t, o in rows[:15]:
            print("  %6.1f s  %s" % (t, o))
        print("  (%d %s steps, %.0f s in all)" % (len(rows), kind, sum(t for t, _ in rows)))

    # The logged times of a parallel build are longer than the same steps alone (the
    # steps share the machine); scaled so that they add up to the CPU time measured,
    # the replay estimates a machine with `workers` free cores.
    scale = (cpu / total_logged) if cpu and total_logged else 1.0
    finish, done, total = replay(tree, steps, scale, args.workers)
    print()
    print("Estimate on %d cores (the build's dependency graph replayed, step times scaled "
          "by %.2f to the CPU time): %s (%d of %d steps)" %
          (args.workers, scale, fmt_min(finish), done, total))

    if args.sanitizer:
        stree = tree + "-asan"
        if not args.report_only:
            if os.path.exists(stree):
                shutil.rmtree(stree)
            subprocess.run(["cmake", "--preset", "asan", "-S", ROOT, "-B", stree] + cmake_args(),
                           env=env, check=True, stdout=subprocess.DEVNULL)
            rc, swall, scpu = run_timed(["ninja", "-C", stree, "-j%d" % args.jobs, "kavori_core_tests"],
                                        env, os.path.join(stree, "build-cost.log"))
            if rc != 0:
                print("The sanitizer build failed; see %s/build-cost.log" % stree)
                return 1
            ssteps, _ = read_ninja_log(stree)
            stotal = sum(e - s for s, e, _ in set(ssteps.values()))
            sscale = scpu / stotal if stotal else 1.0
            sfinish, _, _ = replay(stree, ssteps, sscale, args.workers)
            print()
            print("Sanitizer build (asan preset, target kavori_core_tests, compiler cache off, -j%d): "
                  "%.0f CPU-s, %s wall; on %d cores about %s" %
                  (args.jobs, scpu, fmt_min(swall), args.workers, fmt_min(sfinish)))

    if args.tests:
        junit = os.path.join(tree, "build-cost-tests.xml")
        if not args.report_only:
            cmd = ["ctest", "--test-dir", tree, "-j%d" % args.jobs, "--timeout", "900",
                   "--output-junit", junit]
            rc, twall, _ = run_timed(cmd, dict(os.environ),
                                     os.path.join(tree, "build-cost-tests.log"))
            print()
            print("Suite: exit %d, %s wall at -j%d" % (rc, fmt_min(twall), args.jobs))
        times = junit_times(junit)
        total_t = sum(t for t, _, _ in times)
        print("Test time (the tests' own times added up): %.0f s over %d tests (budget %.0f s)%s" %
              (total_t, len(times), BUDGET_TEST_SECONDS,
               "" if total_t <= BUDGET_TEST_SECONDS else "  OVER BUDGET"))
        failed = [n for _, n, st in times if st not in ("run", "")]
        if failed:
            print("Not passed: %s" % ", ".join(failed[:20]))
        print("15 slowest tests:")
        for t, n, _ in sorted(times, reverse=True)[:15]:
            print("  %6.1f s  %s" % (t, n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
