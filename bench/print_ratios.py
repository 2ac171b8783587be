"""Prints the ratios of a benchmark run to its baselines, and the peak memory.

Usage: print_ratios.py RESULTS.json PEAK_MEMORY.txt [FRESH_PROCESS.txt]

Times are the medians of the repetitions; a target of "< 1" means faster than the baseline.
"""
import json
import re
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def times(path):
    """Wall time in ms per benchmark: the median of the repetitions, else the single run."""
    with open(path) as results:
        benchmarks = json.load(results)["benchmarks"]
    found = {}
    for b in benchmarks:
        if "error_occurred" in b:
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/(min_time|repeats):[0-9.]+", "", b.get("run_name", b["name"]))
        found[name] = b["real_time"] * TO_MS[b["time_unit"]]
    return found


def memory(path):
    """One dict per line of the peak memory report: "form F presets N file_bytes B peak_bytes P ..."."""
    with open(path) as report:
        return [dict(zip(words[::2], words[1::2])) for words in (line.split() for line in report) if words]


MEETS = {"≤": lambda v, t: v <= t, "<": lambda v, t: v < t, "≥": lambda v, t: v >= t}


# The cost of skipped elements (bench/SkippedElementBenchmarks.cpp): a skipped
# element against a loaded one with a report and the log quiet, and the
# growth of peak memory of one load against its input, the worst of a plain,
# a reported and a logged load of each kind of list.
def skipped_element_rows(path, ms):
    rows = []
    loaded, skipped = ms.get("BM_ReportedLoadLoaded"), ms.get("BM_ReportedLoadSkipped")
    if loaded and skipped:
        value = skipped / loaded
        rows.append(("skipped / loaded element, reported load", "50,000", f"{value:.2f}", "≤ 3",
                     "yes" if value <= 3 else "NO", f"{skipped:.1f} / {loaded:.1f}"))
    with open(path) as results:
        benchmarks = json.load(results)["benchmarks"]
    worst = {}
    for b in benchmarks:
        name = b.get("run_name", b["name"])
        if not name.startswith("BM_LoadPeakMemory/") or "growth_per_input_byte" not in b:
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        case = re.sub(r"/iterations:[0-9]+", "", name[len("BM_LoadPeakMemory/"):])
        kind = re.sub(r"_(plain|reported_logged|reported|logged)$", "", case)
        value = b["growth_per_input_byte"]
        if kind not in worst or value > worst[kind][0]:
            worst[kind] = (value, case[len(kind) + 1:], b["peak_growth_bytes"], b["input_bytes"])
    elements = {"empty_objects": "300,000", "zeros": "300,000", "no_container": "50,000", "bad_structure": "20,000",
                "loaded": "50,000"}
    for kind, (value, mode, growth, size) in worst.items():
        rows.append((f"peak memory growth / input, {kind} ({mode})", elements.get(kind, ""), f"{value:.1f}", "≤ 50",
                     "yes" if value <= 50 else "NO", f"{growth / 1e6:.1f} MB / {size / 1e6:.2f} MB"))
    return rows


# One load or save in a process of its own (bench/fresh_process.py): times
# against RapidJSON's read + DOM parse and PrettyWriter to a file, and the
# growth of the peak memory of the load over the compact text.
def fresh_process_rows(path, row):
    found = {}
    for fields in memory(path):
        found[(fields["fresh"], int(fields["presets"]))] = fields
    for (op, count), f in sorted(found.items()):
        ours, base = float(f["ours_ms"]), float(f["base_ms"])
        label = ("Load / RapidJSON read + DOM parse, fresh process" if op == "load"
                 else "Save file / RapidJSON PrettyWriter file, fresh process")
        row(label, f"{count:,}", ours / base, "≤", 1.3 if op == "load" else 1.0, f"{ours:.1f} / {base:.1f}")
        if op == "load":
            size = float(f["compact_bytes"])
            growth, peer = int(f["ours_growth"]), int(f["base_growth"])
            row("Peak memory growth of a load / compact text, fresh process", f"{count:,}", growth / size, "≤", 2.5,
                f"{growth / 1e6:.1f} MB / {size / 1e6:.1f} MB (RapidJSON {peer / size:.2f})")
    large, small = found.get(("load", 1000000)), found.get(("load", 100000))
    if large and small:
        a, b = float(large["ours_ms"]), 10 * float(small["ours_ms"])
        row("Load 1,000,000 / (10 × 100,000), fresh process", "", a / b, "≤", 1.1, f"{a:.1f} / {b:.1f}")
    return []


def main():
    ms = times(sys.argv[1])
    peaks = memory(sys.argv[2])
    rows = []

    def row(label, size, value, op, limit, times_text):
        target = f"{op} {limit:g}" if op else ""
        met = ("yes" if MEETS[op](value, limit) else "NO") if op else ""
        rows.append((label, size, f"{value:.2f}", target, met, times_text))

    def ratio(label, size, ours, base, op, limit):
        a, b = ms.get(f"{ours}/{size}"), ms.get(f"{base}/{size}")
        if a is None or b is None:
            return
        if op == "≥":  # the baseline over ours
            row(label, f"{size:,}", b / a, op, limit, f"{b:.1f} / {a:.1f}")
        else:
            row(label, f"{size:,}", a / b, op, limit, f"{a:.1f} / {b:.1f}")

    for size in (10000, 100000):
        ratio("Load / RapidJSON DOM parse", size, "BM_Load", "BM_RapidJsonParse", "≤", 2)
        ratio("property_tree read_json / Load", size, "BM_Load", "BM_PropertyTreeReadJson", "≥", 5)
        ratio("Load / nlohmann parse", size, "BM_Load", "BM_NlohmannParse", "≤", 1)
        ratio("Load / jansson json_loadb", size, "BM_Load", "BM_JanssonLoad", "≤", 1)
        ratio("Save string / RapidJSON PrettyWriter", size, "BM_SaveString", "BM_RapidJsonPrettyWrite", "≤", 1)
        ratio("Save string / nlohmann dump(4)", size, "BM_SaveString", "BM_NlohmannDump", "<", 1)
        ratio("Save string / property_tree write_json", size, "BM_SaveString", "BM_PropertyTreeWriteJson", "≤", 1)
        ratio("Save file+Commit / dump(4)+fwrite+fsync", size, "BM_SaveFile", "BM_NlohmannDumpFsync", "<", 1)

    for name, label in (("BM_Load", "Load"), ("BM_SaveString", "Save string"), ("BM_SaveFile", "Save file")):
        small, large = ms.get(f"{name}/10000"), ms.get(f"{name}/100000")
        if small and large:
            row(f"{label} 100,000 / (10 × 10,000)", "", large / (10 * small), "≤", 1.3,
                f"{large:.1f} / {10 * small:.1f}")

    # The compact file is the one the target speaks of; the pretty one, three
    # times larger, flatters the ratio.
    for peak in sorted(peaks, key=lambda p: (p["form"] != "compact", int(p["presets"]))):
        compact = peak["form"] == "compact"
        value = float(peak["peak_bytes"]) / float(peak["file_bytes"])
        row(f"Peak memory of a load / {peak['form']} file size", f"{int(peak['presets']):,}", value,
            "≤" if compact else "", 6,
            f"{int(peak['peak_bytes']) / 1e6:.0f} MB / {int(peak['file_bytes']) / 1e6:.1f} MB")
        if compact and "before_bytes" in peak:
            # What the process held before the load (code, libraries) is no
            # part of the load; shown beside the whole peak, without a target.
            growth = int(peak["peak_bytes"]) - int(peak["before_bytes"])
            row("Peak memory growth of a load / compact file size", f"{int(peak['presets']):,}",
                growth / float(peak["file_bytes"]), "", 0,
                f"{growth / 1e6:.0f} MB / {int(peak['file_bytes']) / 1e6:.1f} MB")

    good, refused = ms.get("BM_Load/100000"), ms.get("BM_LoadEveryOtherRefused/100000")
    if good and refused:
        # Half the elements refused: refused cost / good cost = 2 T(half) / T(good) - 1.
        row("refused element / good element, load", "100,000", 2 * refused / good - 1, "", 0,
            f"{refused:.1f} / {good:.1f}")

    rows += skipped_element_rows(sys.argv[1], ms)
    if len(sys.argv) > 3:
        rows += fresh_process_rows(sys.argv[3], row)

    header = ("measure", "presets", "ratio", "target", "met", "ms / ms")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))

    print()
    for name, label, unit, factor in (("BM_RemoveFirstStream/100000", "RemoveStream(0), 100,000 streams", "ms", 1),
                                      ("BM_IsStreamLossless", "IsStreamLossless", "µs", 1e3),
                                      ("BM_SetName", "SetName", "µs", 1e3),
                                      ("BM_SelectItemsWithTags", "SelectItemsWithTags, 100,000 presets", "ms", 1),
                                      ("BM_SelectItemsWithoutTags", "SelectItemsWithoutTags, 100,000 presets", "ms", 1)):
        if name in ms:
            print(f"{label}: {ms[name] * factor:.3f} {unit} a call")


if __name__ == "__main__":
    main()
