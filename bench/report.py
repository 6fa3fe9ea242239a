#!/usr/bin/env python3
"""Joins the figures of one scripts/bench run with bench/budgets.tsv into one table.

  report.py <results dir> <budgets.tsv> <programs run, comma-separated>

The results directory holds <program>.json (Google Benchmark's JSON output) for the Google
Benchmark programs and figures.tsv, the "name<TAB>value<TAB>unit" lines the whole-app programs
and the web-page runner append.
"""

import json
import math
import os
import re
import statistics
import sys

TIME_IN_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def read_budgets(path):
    budgets, web = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if cols[0] == "budget":
                key, what, program, figure, budget = cols[1:6]
                beside = cols[6].split(",") if len(cols) > 6 and cols[6] else []
                budgets.append(dict(key=key, what=what, program=program, figure=figure,
                                    budget=budget, beside=beside))
            elif cols[0] == "web":
                key, what, ours, chromium, unit = cols[1:6]
                web.append(dict(key=key, what=what, ours=ours, chromium=chromium, unit=unit))
            else:
                raise SystemExit(f"budgets: unknown kind of row: {line}")
    return budgets, web


def read_figures(path):
    figures = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                cols = line.rstrip("\n").split("\t")
                if len(cols) == 3:
                    figures[cols[0]] = (float(cols[1]), cols[2])
    return figures


def unit_of_counter(name):
    for suffix, unit in (("_ns", "ns"), ("_us", "us"), ("_ms", "ms"), ("_s", "s")):
        if name.endswith(suffix):
            return unit
    if name == "items_per_second":
        return "/s"
    return ""


def convert(value, unit, wanted):
    if unit == wanted or not unit or not wanted:
        return value
    if unit in TIME_IN_NS and wanted in TIME_IN_NS:
        return value * TIME_IN_NS[unit] / TIME_IN_NS[wanted]
    raise ValueError(f"cannot express {unit} in {wanted}")


# Segments Google Benchmark appends to a run's name for its options; budgets name runs without them
# (the thread count stays: it tells runs apart).
OPTION_SEGMENT = re.compile(
    r"/(?:process_time|real_time|manual_time|iterations:\d+|repeats:\d+|min_time:[\d.]+|"
    r"min_warmup_time:[\d.]+)(?=/|$)")


def run_name(run):
    return OPTION_SEGMENT.sub("", run.get("run_name", run["name"]))


def gbench_value(runs, figure, wanted_unit):
    """The figure from one program's Google Benchmark runs, in wanted_unit; None if absent."""
    m = re.fullmatch(r"(max|min)\((.*)\)@(\w+)|(.*)@(\w+)", figure)
    if not m:
        raise SystemExit(f"budgets: bad figure {figure}")
    pick, pattern, field = (m.group(1), m.group(2), m.group(3)) if m.group(1) else (
        None, m.group(4), m.group(5))
    by_run = {}
    errors = []
    for run in runs:
        if not re.fullmatch(pattern, run_name(run)):
            continue
        if run.get("error_occurred"):
            errors.append(run.get("error_message", "error"))
            continue
        if field not in run:
            continue
        unit = run.get("time_unit", "ns") if field in ("real_time", "cpu_time") else \
            unit_of_counter(field)
        value = convert(float(run[field]), unit, wanted_unit)
        entry = by_run.setdefault(run_name(run), {"runs": [], "median": None})
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                entry["median"] = value
        else:
            entry["runs"].append(value)
    values = [e["median"] if e["median"] is not None else statistics.median(e["runs"])
              for e in by_run.values() if e["median"] is not None or e["runs"]]
    if not values:
        return "failed: " + errors[0] if errors else None
    if pick == "min":
        return min(values)
    return max(values)  # one run, or the worst of several


def parse_budget(text):
    m = re.fullmatch(r"(<=|>=|==)\s*([0-9.]+)\s*(\S*)", text)
    if not m:
        return None
    op, limit, unit = m.group(1), float(m.group(2)), m.group(3)
    return op, limit, unit


def fmt(value, unit=""):
    if value is None or (isinstance(value, float) and math.isnan(value)):
        return "—"
    if unit == "x":
        return f"{value:.2f} ×"
    if unit == "frames":
        return f"{value:g} frames"
    if unit in TIME_IN_NS:
        # The largest unit in which the figure is at least 1: 0.0035 ms reads as 3.5 µs.
        ns = value * TIME_IN_NS[unit]
        for name in ("s", "ms", "us", "ns"):
            if abs(ns) >= TIME_IN_NS[name] or name == "ns":
                value, unit = ns / TIME_IN_NS[name], name
                break
    if abs(value) >= 1000:
        text = f"{value:,.0f}".replace(",", " ")
    elif abs(value) >= 100:
        text = f"{value:.0f}"
    elif abs(value) >= 10:
        text = f"{value:.1f}"
    else:
        text = f"{value:.3g}"
    unit = {"us": "µs", "/s": "/s"}.get(unit, unit)
    return f"{text} {unit}".strip() if unit != "/s" else f"{text}/s"


def budget_text(parsed, raw):
    if not parsed:
        return raw
    op, limit, unit = parsed
    sign = {"<=": "≤", ">=": "≥", "==": "="}[op]
    if unit == "x":
        return f"{sign} {limit:g} × reference"
    return f"{sign} {limit:g} {'µs' if unit == 'us' else unit}".rstrip()


def main():
    results, budgets_path, ran = sys.argv[1], sys.argv[2], set(sys.argv[3].split(","))
    budgets, web = read_budgets(budgets_path)
    figures = read_figures(os.path.join(results, "figures.tsv"))
    gbench = {}
    for program in ran:
        path = os.path.join(results, program + ".json")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                try:
                    gbench[program] = json.load(f).get("benchmarks", [])
                except json.JSONDecodeError:
                    gbench[program] = []

    rows = []
    over = 0
    for b in budgets:
        if b["program"] not in ran:
            continue
        parsed = parse_budget(b["budget"])
        unit = parsed[2] if parsed else ""
        value = None
        if b["program"] in gbench:
            value = gbench_value(gbench[b["program"]], b["figure"],
                                 "" if unit in ("x", "frames", "/s") else unit)
        elif b["figure"] in figures:
            value = figures[b["figure"]][0]
        if isinstance(value, str):  # the program reported an error for the run
            measured, value = value, None
        else:
            measured = fmt(value, unit) if value is not None else "no figure"
        beside = [f"{fmt(*figures[k])}" for k in b["beside"] if k in figures]
        if beside:
            measured += " (" + ", ".join(beside) + ")"
        if value is None or not parsed:
            status = "—"
        else:
            op, limit, _ = parsed
            ok = {"<=": value <= limit, ">=": value >= limit, "==": value == limit}[op]
            status = "ok" if ok else "OVER"
            over += 0 if ok else 1
        rows.append((b["what"], b["program"], measured, budget_text(parsed, b["budget"]), status))

    out = ["| what | program | measured | budget | |", "|---|---|---|---|---|"]
    out += [f"| {w} | {p} | {m} | {bt} | {s} |" for w, p, m, bt, s in rows]
    print("\n".join(out))
    print(f"\n{len(rows)} budgets, {over} over.")

    if "web_grid" in ran and "bench_grid" in ran:
        print("\nThe same product grid as a web page in headless Chromium (see bench/web):\n")
        lines = ["| what | register | web page in Chromium | register / web page |",
                 "|---|---|---|---|"]
        for w in web:
            ours = figures.get(w["ours"], (None, ""))[0]
            theirs = figures.get(w["chromium"], (None, ""))[0]
            ratio = f"{ours / theirs:.2f}" if ours is not None and theirs else "—"
            lines.append(f"| {w['what']} | {fmt(ours, w['unit'])} | {fmt(theirs, w['unit'])} "
                         f"| {ratio} |")
        print("\n".join(lines))


if __name__ == "__main__":
    main()
