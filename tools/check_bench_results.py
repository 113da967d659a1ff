#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the throughput tables and chart in bench/results are what
bench/report makes of the throughput JSON beside them.

  tools/check_bench_results.py [RESULTS_DIR]     (default bench/results)

throughput.md must be, byte for byte, what bench/report writes from
throughput.json for the source its first line names; throughput.svg (drawn
by gnuplot, whose output varies with its version) must name the same run
in its title. So a run recorded in the JSON without its tables written
again, or tables edited by hand, fails. The cure:

  bench/report bench/results/throughput.json --source SOURCE
"""

import html
import importlib.machinery
import importlib.util
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load_report():
    """bench/report as a module (it has no .py suffix)."""
    path = os.path.join(ROOT, "bench", "report")
    loader = importlib.machinery.SourceFileLoader("bench_report", path)
    found = importlib.util.spec_from_loader("bench_report", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    results = sys.argv[1] if len(sys.argv) == 2 else os.path.join(ROOT, "bench", "results")
    json_path = os.path.join(results, "throughput.json")
    md_path = os.path.join(results, "throughput.md")
    svg_path = os.path.join(results, "throughput.svg")
    report = load_report()
    with open(md_path) as f:
        md = f.read()
    m = re.search(r"; source (\S+); \d+ repetition", md)
    if not m:
        sys.exit("%s: its first line names no source" % md_path)
    source = m.group(1)
    context, bench = report.load(json_path)
    source = context.get("source") or source
    fix = ("write them again: bench/report %s --source %s" % (json_path, source))
    failed = False
    expected = report.markdown(context, bench, source)
    if md != expected:
        got, want = md.splitlines(), expected.splitlines()
        line = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b),
                    min(len(got), len(want)))
        print("%s:%d: not what bench/report makes of %s:\n  here:   %s\n  report: %s"
              % (md_path, line + 1, json_path,
                 got[line] if line < len(got) else "(end of file)",
                 want[line] if line < len(want) else "(end of file)"), file=sys.stderr)
        failed = True
    title = "<text>%s</text>" % html.escape(report.chart_title(context, source), quote=False)
    with open(svg_path) as f:
        if title not in f.read():
            print("%s: its title does not name the run of %s (%s)"
                  % (svg_path, json_path, title), file=sys.stderr)
            failed = True
    if failed:
        print(fix, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
