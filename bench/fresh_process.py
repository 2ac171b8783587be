"""Times one load and one save of a preset list file, each in a new process,
against RapidJSON reading the same file into its DOM and its PrettyWriter
writing it (bench/FreshProcess.cpp), alternated, and prints the medians with
the growth of the peak memory of each load.

Usage: fresh_process.py BINARY OUT_FOLDER COMPACT_LIST...
Each list is named list<count>-compact.json; the command line of the runs
may be prefixed by PIN (e.g. "taskset -c 0-3"), and RUNS (11 by default)
pairs of runs are made of each operation.

Prints one line per list and operation:
  fresh OP presets N compact_bytes B ours_ms T base_ms T ours_growth G base_growth G
"""
import os
import re
import statistics
import subprocess
import sys

binary, folder, lists = sys.argv[1], sys.argv[2], sys.argv[3:]
pin = os.environ.get("PIN", "").split()
runs = int(os.environ.get("RUNS", "11"))
PAIRS = {"load": ("load", "rapidjson-load"), "save": ("save", "pretty-save")}


def run(mode, path):
    args = pin + [binary, mode, path]
    if mode.endswith("save"):
        args.append(os.path.join(folder, "fresh-saved-%s.json" % mode))
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout.split()
    fields = dict(zip(out[::2], out[1::2]))
    return float(fields["ms"]), int(fields["growth_bytes"])


for path in lists:
    count = int(re.search(r"list(\d+)-compact", path).group(1))
    size = os.path.getsize(path)
    for op, (ours, base) in PAIRS.items():
        got = {ours: [], base: []}
        for i in range(runs):
            # Alternated, and which goes first alternates too.
            for mode in ((ours, base) if i % 2 == 0 else (base, ours)):
                got[mode].append(run(mode, path))
        median = {m: (statistics.median(t for t, _ in got[m]), statistics.median(g for _, g in got[m])) for m in got}
        print("fresh %s presets %d compact_bytes %d ours_ms %.3f base_ms %.3f ours_growth %d base_growth %d" %
              (op, count, size, median[ours][0], median[base][0], median[ours][1], median[base][1]), flush=True)
