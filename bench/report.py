"""The table scripts/bench prints, from the folder of one run: the programs' JSON results, the
callgrind dumps of bench_screens (one per frame) and how long each program took.

Usage: report.py RUN_FOLDER WHOLE_RUN_SECONDS TARGETS(0|1)
"""
import json
import pathlib
import re
import statistics
import sys

NOT_COUNTERS = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "aggregate_name",
                "aggregate_unit", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
                "per_family_instance_index", "label", "error_occurred", "error_message"}
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def results(folder):
    """(program, benchmark) -> {"median": run, "runs": [runs]} over the programs' JSON files."""
    found = {}
    for path in sorted(folder.glob("bench_*.json")):
        try:
            data = json.loads(path.read_text())
        except ValueError:
            continue
        for b in data.get("benchmarks", []):
            key = (path.stem.replace("bench_", ""), b.get("run_name", b["name"]))
            entry = found.setdefault(key, {"median": None, "runs": []})
            if b.get("run_type") == "iteration":
                entry["runs"].append(b)
            elif b.get("aggregate_name") == "median":
                entry["median"] = b
    for entry in found.values():
        # A single repetition reports no aggregates: its one run is its median.
        if entry["median"] is None and entry["runs"]:
            entry["median"] = entry["runs"][0]
    return {k: v for k, v in found.items() if v["median"] is not None}


def dumps(folder, program):
    """Callgrind dump name -> [(instructions, file)] of each dump of that name, in order."""
    counted = {}
    files = [p for p in folder.glob(f"callgrind/{program}.*.*") if p.suffix[1:].isdigit()]
    for path in sorted(files, key=lambda p: int(p.suffix[1:])):
        name, total = None, None
        with path.open(errors="replace") as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request: "):
                    name = line.split(": ", 3)[3].strip()
                elif line.startswith("totals: "):
                    total = int(line.split()[1])
        if name and total is not None:
            counted.setdefault(name, []).append((total, path))
    return counted


def instructions(counted):
    """Per screens benchmark key ("channel_list_entry", "home_tile_scale"): its frames' counts."""
    figures = {}
    for name, totals in counted.items():
        m = re.fullmatch(r"(.+?)(?:/(\d+))?-(upload|steady|rest)", name)
        if not m:
            continue
        key, round_, kind = m.group(1), m.group(2), m.group(3)
        f = figures.setdefault(key, {"all": [], "steady": [], "rounds": {}})
        f["all"] += totals
        if kind == "steady":
            f["steady"] += totals
        if round_:
            f["rounds"].setdefault(int(round_), []).extend(totals)
    return figures


def counts(folder):
    """The dumps' figures of both programs, and the top functions of the channel list's costliest
    first-entry frame; read from the dumps once, kept in the folder's instructions.json (the
    script deletes the dumps, which take some 100 MB a run)."""
    kept = folder / "callgrind" / "instructions.json"
    if kept.exists() and not any(folder.glob("callgrind/screens.*.*")):
        data = json.loads(kept.read_text())
        return data["screens"], data["home"], [tuple(r) for r in data["top"]]
    screens = {k: [t for t, _ in v] for k, v in dumps(folder, "screens").items()}
    home = {k: [t for t, _ in v] for k, v in dumps(folder, "home").items()}
    top = []
    first = [(t, p) for name, v in dumps(folder, "screens").items() if name.startswith("channel_list_entry/1-")
             for t, p in v]
    if first:
        top = top_functions(max(first)[1])
    if kept.parent.exists():
        kept.write_text(json.dumps({"screens": screens, "home": home, "top": top}))
    return screens, home, top


def top_functions(path, count=5):
    """The functions that cost most in one dump by their own instructions: (share, function, the
    caller that spent most in it)."""
    own, calls = {}, {}
    fn = cfn = cob = None
    ob = ""
    call_line = False

    def named(function, obj):
        # A function without symbols is told by its object.
        return f"{function} in {obj.rsplit('/', 1)[-1]}" if function.startswith("0x") else function

    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                ob = line[3:].strip()
            elif line.startswith("fn="):
                fn = named(line[3:].strip(), ob)
            elif line.startswith("cob="):
                cob = line[4:].strip()
            elif line.startswith("cfn="):
                cfn = named(line[4:].strip(), cob if cob is not None else ob)
                cob = None
            elif line.startswith("calls="):
                call_line = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                parts = line.split()
                if len(parts) < 2 or fn is None:
                    continue
                if call_line:
                    calls[(fn, cfn)] = calls.get((fn, cfn), 0) + int(parts[1])
                    call_line = False
                else:
                    own[fn] = own.get(fn, 0) + int(parts[1])
    total = sum(own.values()) or 1
    rows = []
    for function, cost in sorted(own.items(), key=lambda kv: -kv[1])[:count]:
        callers = [(c, caller) for (caller, callee), c in calls.items() if callee == function]
        caller = max(callers)[1] if callers else ""
        rows.append((f"{100 * cost / total:.1f}", function[:90], caller[:90]))
    return rows


def short(n):
    if n is None:
        return "-"
    for limit, suffix in ((1e6, "M"), (1e3, "k")):
        if n >= limit:
            return f"{n / limit:.3g}{suffix}"
    return f"{n:.0f}"


def screens_key(benchmark):
    m = re.match(r"BM_(Entry|Animation)/([a-z_]+)", benchmark)
    if not m:
        return None
    return m.group(2) + "_entry" if m.group(1) == "Entry" else m.group(2)


def frame_figures(f):
    """(per-frame figure, extra counters) of one screens benchmark's counts."""
    if f["rounds"]:
        worst = {r: max(t) for r, t in f["rounds"].items()}
        later = [w for r, w in worst.items() if r > 1]
        return worst.get(1), {"Ir_first": worst.get(1), "Ir_later": max(later) if later else None}
    steady = f["steady"] or f["all"]
    return statistics.median(steady), {"Ir_worst": max(f["all"]), "Ir_frames": len(f["all"])}


def home_figure(found, home, name):
    """Instructions per frame of one of bench_home's instruction variants."""
    for (prog, run), entry in found.items():
        if prog == "home" and run.split("/")[0] == name and name in home:
            frames = entry["median"].get("frames") or 0
            return home[name][-1] / frames if frames else None
    return None


def table(found, figures, home, whole, timings):
    rows = []
    for (prog, name), entry in found.items():
        b = entry["median"]
        times = [r["real_time"] for r in entry["runs"]] or [b["real_time"]]
        counters = {k: v for k, v in b.items() if k not in NOT_COUNTERS and not isinstance(v, (str, bool))}
        per_frame = "-"
        key = screens_key(name) if prog == "screens" else None
        if key in figures:
            figure, extra = frame_figures(figures[key])
            per_frame = short(figure)
            counters.update({k: short(v) if k != "Ir_frames" else v for k, v in extra.items() if v is not None})
        if prog == "home":
            per_frame = short(home_figure(found, home, name.split("/")[0]))
        extra = " ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}" for k, v in counters.items())
        rows.append((prog, name, b["real_time"], f"{min(times):.4g}..{max(times):.4g}", b["cpu_time"],
                     b["time_unit"], per_frame, extra))
    if not rows:
        print("no benchmark results")
        return
    w = max(len(r[1]) for r in rows)
    rw = max(len(r[3]) for r in rows)
    print(f"{'program':<16} {'benchmark':<{w}} {'median real':>14} {'range':>{rw}} {'median cpu':>14} {'Ir/frame':>9}"
          "  counters")
    for prog, name, real, span, cpu, unit, per_frame, extra in rows:
        print(f"{prog:<16} {name:<{w}} {real:>11.3f} {unit:<2} {span:>{rw}} {cpu:>11.3f} {unit:<2} {per_frame:>9}"
              f"  {extra}")
    slowest = sorted(timings.items(), key=lambda t: -t[1])[:5]
    print("slowest programs: " + ", ".join(f"{p} {ms / 1e3:.1f} s" for p, ms in slowest))
    print(f"whole run: {whole} s")


SCREENS = [("channel_list", "channel list"), ("short_video", "short video"), ("ranking", "ranking"),
           ("topic", "topic"), ("detail", "detail"), ("filter", "filter")]


def targets(found, figures, home, top, whole):
    def counter(prog, name, key):
        for (p, n), entry in found.items():
            if p == prog and n.startswith(name + "/") or (p == prog and n == name):
                return entry["median"].get(key)
        return None

    def ir(key, what):
        f = figures.get(key)
        if not f:
            return None
        if what == "first":
            return max(f["rounds"].get(1, [0])) or None
        if what == "later":
            later = [max(t) for r, t in f["rounds"].items() if r > 1]
            return max(later) if later else None
        if what == "steady":
            return statistics.median(f["steady"] or f["all"])
        if what == "steady_range":
            s = f["steady"] or f["all"]
            return f"{short(min(s))}..{short(max(s))}"
        if what == "worst":
            return max(f["all"])
        return None

    def ms(v):
        return "-" if v is None else f"{v:.2f} ms"

    lines = ["| Measure | Measured | Target |", "|---|---|---|"]
    uploads = []
    for key, label in SCREENS:
        first = counter("screens", f"BM_Entry/{key}", "first_ms")
        later = counter("screens", f"BM_Entry/{key}", "later_ms")
        upload = counter("screens", f"BM_Entry/{key}", "longest_upload_ms")
        if upload is not None:
            uploads.append((upload, label))
        target = "≤ 1.5 ms / ≤ 3 M" if key == "channel_list" else "≤ 1.5 ms"
        lines.append(f"| Entry frame, {label}: first entry | {ms(first)} / {short(ir(key + '_entry', 'first'))} "
                     f"instructions | {target} |")
        lines.append(f"| Entry frame, {label}: later entry | {ms(later)} / {short(ir(key + '_entry', 'later'))} "
                     f"instructions | {target} |")
    if uploads:
        worst = max(uploads)
        lines.append(f"| Longest main-thread upload step in any frame | {worst[0]:.2f} ms ({worst[1]}) | ≤ 1 ms |")
    for key, label, target in (("channel_list_page_flip", "Channel list page flip, steady frame", "≤ 40k"),
                               ("detail_scroll_to_related", "Detail scroll to related, steady frame", "≤ 40k"),
                               ("home_tile_scale", "Home tile-scale frame", "≤ 64k")):
        lines.append(f"| {label} | {short(ir(key, 'steady'))} instructions (median; {ir(key, 'steady_range')}; "
                     f"worst {short(ir(key, 'worst'))}) | {target} |")
    lines.append(f"| Filter at rest, worst frame of 600 | {short(ir('filter_at_rest', 'worst'))} instructions "
                 f"(median {short(ir('filter_at_rest', 'steady'))}) | ≤ 5k |")
    lines.append(f"| Home tile-scale frame, home benchmark's own home screen (600 frames) | "
                 f"{short(home_figure(found, home, 'BM_HomeFrameInstructions'))} instructions | ≤ 64k |")
    lines.append(f"| Home at rest, frame | {short(ir('home_at_rest', 'steady'))} instructions (worst "
                 f"{short(ir('home_at_rest', 'worst'))}); home benchmark "
                 f"{short(home_figure(found, home, 'BM_HomeFrameAtRestInstructions'))} | < 1k |")
    reader = found.get(("readers", "BM_Reader<DetailDataReader>/2"))
    dom = found.get(("readers", "BM_RapidJsonDom/2"))
    if reader and dom:
        r = [b["real_time"] for b in reader["runs"]]
        d = [b["real_time"] for b in dom["runs"]]
        ratio = reader["median"]["real_time"] / dom["median"]["real_time"]
        lines.append(f"| Detail reader ÷ RapidJSON DOM (time) | {ratio:.2f}× (runs {min(r) / max(d):.2f}–"
                     f"{max(r) / min(d):.2f}×) | ≤ 1.5× |")
    lines.append(f"| `scripts/bench` whole run | {whole} s | ≤ 5 min |")
    print("\n".join(lines))
    entry = figures.get("channel_list_entry")
    if entry and entry["rounds"].get(1) and top:
        worst = max(entry["rounds"][1])
        print(f"\nTop five functions of the channel list's costliest first-entry frame ({short(worst)} instructions, "
              "their own share):\n")
        for share, function, caller in top:
            print(f"- {share} % `{function}`" + (f", most of it from `{caller}`" if caller else ""))


def main():
    folder = pathlib.Path(sys.argv[1])
    whole = int(sys.argv[2])
    found = results(folder)
    screens, home, top = counts(folder)
    figures = instructions(screens)
    timings = {}
    seconds = folder / "milliseconds"
    if seconds.exists():
        for line in seconds.read_text().split("\n"):
            if line.strip():
                p, t = line.split()
                timings[p.replace("bench_", "")] = int(t)
    if sys.argv[3] == "1":
        targets(found, figures, home, top, whole)
        print(f"(the full table: python3 bench/report.py {folder} {whole} 0)")
    else:
        table(found, figures, home, whole, timings)


main()
