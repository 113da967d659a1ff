#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that linkpeel/cmd/linkpeel/run-layout.ld is not stale.

  tools/check_run_layout.py form LAYOUT
  tools/check_run_layout.py names LAYOUT MAP

form: LAYOUT reads as tools/gen_run_layout.py writes a script today, from
the sections it lists: no hand edit, and no change to the generator's
output (its comments, groups or templates) that the script has not been
written again for.

names: every section LAYOUT names is one the link whose linker map is MAP
placed, so a function renamed, removed or no longer linked since the
script was written fails here instead of silently leaving the code that
runs spread out. (Code that runs and the script does not name yet is not
seen: only a new trace finds it.)

Either way, the cure is to write the script again from a release build:
tools/gen_run_layout.py build/release (it needs valgrind).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_run_layout  # noqa: E402

REGENERATE = ("write it again: cmake --workflow --preset release && "
              "tools/gen_run_layout.py build/release")


def read_layout(path):
    """(text, patterns, sizes): the script, and per group the section
    patterns it lists in order and the size its comment gives."""
    with open(path) as f:
        text = f.read()
    patterns, sizes = {}, {}
    for group, comment in gen_run_layout.GROUPS:
        m = re.search(r"^  /\* %s: \d+ functions, (\d+) bytes \*/\n"
                      r"  \.text\.run\.%s : \{\n(.*?)^  \}\n"
                      % (re.escape(comment), group), text, re.S | re.M)
        if not m:
            sys.exit("%s: no group .text.run.%s as the generator writes it; %s"
                     % (path, group, REGENERATE))
        lines = [line.strip() for line in m.group(2).splitlines()]
        patterns[group] = [line for line in lines if line and not line.startswith("KEEP (")]
        sizes[group] = int(m.group(1))
    return text, patterns, sizes


def check_form(layout):
    text, patterns, sizes = read_layout(layout)
    expected = gen_run_layout.render_script(patterns, sizes)
    if text == expected:
        return 0
    got, want = text.splitlines(), expected.splitlines()
    line = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    print("%s:%d: not as tools/gen_run_layout.py writes it:\n  here:      %s\n"
          "  generator: %s\n%s" % (layout, line + 1,
                                   got[line] if line < len(got) else "(end of file)",
                                   want[line] if line < len(want) else "(end of file)",
                                   REGENERATE), file=sys.stderr)
    return 1


def check_names(layout, map_path):
    _, patterns, _ = read_layout(layout)
    linked = {gen_run_layout.pattern(section, file)
              for _, _, section, file in gen_run_layout.input_sections(map_path)}
    if not linked:
        sys.exit("%s: no input sections placed; is it a linker map?" % map_path)
    missing = [(group, key) for group, _ in gen_run_layout.GROUPS
               for key in patterns[group] if key not in linked]
    for group, key in missing:
        print("%s: .text.run.%s names %s, which the link of %s does not place"
              % (layout, group, key, map_path), file=sys.stderr)
    if missing:
        print("%d of the script's %d sections are gone from the tool; %s"
              % (len(missing), sum(len(p) for p in patterns.values()), REGENERATE),
              file=sys.stderr)
        return 1
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "form":
        return check_form(sys.argv[2])
    if len(sys.argv) == 4 and sys.argv[1] == "names":
        return check_names(sys.argv[2], sys.argv[3])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
