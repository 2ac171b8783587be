"""Runs the release tool on big preset lists, each command in a process of
its own, and prints its peak memory and its times against jq doing the same
job, with the targets beside them.

Usage: tool_runs.py TOOL FOLDER COUNT...
Each list is made by scripts/make-big-list.py (kept in FOLDER as
big<count>.json); the command lines may be prefixed by PIN (e.g.
"taskset -c 0-3"), and RUNS (3 by default) alternated runs are made of each
pair, whose medians are printed.

  format / file      the peak resident memory of `format` in place over the
                     file's size, for a file in the layout (nothing written)
                     and for one that is not (the whole list written anew)
  list, show, tag    the tool's time over jq's for the same job
  validate / list    the time of validate over that of list
"""
import os
import shutil
import statistics
import subprocess
import sys

tool, folder, counts = sys.argv[1], sys.argv[2], [int(c) for c in sys.argv[3:]]
pin = os.environ.get("PIN", "").split()
runs = int(os.environ.get("RUNS", "3"))
here = os.path.dirname(os.path.abspath(__file__))
ID = "big_000123"


def run(args, stdout=subprocess.DEVNULL):
    """Wall seconds and peak resident bytes of one process."""
    start = os.times().elapsed
    process = subprocess.Popen(pin + args, stdout=stdout, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit("failed: " + " ".join(args))
    return os.times().elapsed - start, usage.ru_maxrss * 1024


def shell(command):
    return run(["sh", "-c", command])


def big_list(count):
    path = os.path.join(folder, "big%d.json" % count)
    if not os.path.exists(path):
        subprocess.run([sys.executable, os.path.join(here, "..", "scripts", "make-big-list.py"), str(count), "-o",
                        path], check=True)
    return path


def unindented(path):
    """The same list one level less indented: not in the layout, of nearly the same size."""
    out = path.replace(".json", "-unindented.json")
    if not os.path.exists(out):
        with open(path) as source, open(out, "w") as target:
            for line in source:
                target.write(line[4:] if line.startswith("    ") else line)
    return out


def format_peak(path, work):
    """Median peak and time of format in place on a fresh copy of `path`."""
    got = []
    for _ in range(runs):
        shutil.copyfile(path, work)
        got.append(run([tool, "format", work]))
    os.remove(work)
    return statistics.median(g[1] for g in got), statistics.median(g[0] for g in got)


def pair(ours, theirs, prepare=None):
    """Median times of two commands, alternated, `prepare` run before each."""
    times = {0: [], 1: []}
    for i in range(runs):
        for which in ((0, 1) if i % 2 == 0 else (1, 0)):
            if prepare:
                prepare()
            times[which].append((ours if which == 0 else theirs)()[0])
    return statistics.median(times[0]), statistics.median(times[1])


def rows_of(count):
    path = big_list(count)
    size = os.path.getsize(path)
    work = os.path.join(folder, "work%d.json" % count)
    rows = []
    for label, source in (("in the layout", path), ("not in the layout", unindented(path))):
        peak, seconds = format_peak(source, work)
        rows.append(("format peak RSS / file, " + label, count, peak / os.path.getsize(source), "≤", 4.0,
                     "%.0f MB, %.1f s" % (peak / 1e6, seconds)))
    jq_list = "jq -r '.presets[] | [.id, .name, .container.container] | @tsv' %s" % path
    jq_show = "jq '.presets[] | select(.id == \"%s\")' %s" % (ID, path)
    jq_tag = ("jq '(.presets[] | select(.id == \"%s\")).tags.bench = {}' %s > %s.jq && mv %s.jq %s" %
              (ID, work, work, work, work))
    copy = lambda: shutil.copyfile(path, work)
    cases = (("list / jq", lambda: run([tool, "list", path]), lambda: shell(jq_list), None),
             ("show / jq", lambda: run([tool, "show", path, ID]), lambda: shell(jq_show), None),
             ("tag --add / jq", lambda: run([tool, "tag", work, ID, "--add", "bench"]), lambda: shell(jq_tag), copy),
             ("validate / list", lambda: run([tool, "validate", path]), lambda: run([tool, "list", path]), None))
    for label, ours, theirs, prepare in cases:
        a, b = pair(ours, theirs, prepare)
        limit = 1.3 if label.startswith("validate") else 1.0
        rows.append((label, count, a / b, "≤" if limit > 1 else "<", limit, "%.2f s / %.2f s" % (a, b)))
    if os.path.exists(work):
        os.remove(work)
    return rows, size


def main():
    header = ("tool, one process each", "presets", "value", "target", "met", "measured")
    table = []
    for count in counts:
        rows, size = rows_of(count)
        for label, n, value, op, limit, text in rows:
            met = value <= limit if op == "≤" else value < limit
            table.append((label, "%s (%.0f MB)" % (f"{n:,}", size / 1e6), "%.2f" % value, "%s %g" % (op, limit),
                          "yes" if met else "NO", text))
    widths = [max(len(str(r[i])) for r in [header] + table) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table:
        print(line(r), flush=True)


main()
