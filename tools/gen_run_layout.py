#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes linkpeel/cmd/linkpeel/run-layout.ld: which code of the release
tool goes together, by what short runs execute.

  tools/gen_run_layout.py [BUILD_DIR]     (default build/release)

It links the tool of the built BUILD_DIR once more as that build does, but
keeping its symbols and writing the linker's map. Each run below is
traced under valgrind's lackey; every instruction it executes is looked up
in the map, to the input section it lies in (one function each, as the
static build compiles with -ffunction-sections). The sections that
normalising a URL executes go first, in the order they first run, then those
printing a part adds, then those only an error, a help screen or a long URL
needs; the rest of the code stays where the default linker script puts it.
The script's own comment says why. Run this again when the code a run
executes has changed much: a function the script does not name still works,
it only lies with the code no common run executes. Functions of the same
name in several objects (local copies) are placed where the first one ran in
the traced link, so after a large change a second run can still move a few.
Two tests say when the script is due (tools/check_run_layout.py):
run_layout_names_linked_code in the release tree (ctest --test-dir
build/release) fails once a function it names is gone, and
run_layout_is_generated in the test tree once this generator would write
it otherwise.
"""

import bisect
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TYPICAL = "https://user@example.com:8080/a/b?q=1#f"
README = "HTTPS://ann@Example.com/a%2Fb c?q=1#top"
CREDENTIALS = "ftp://ann:s%40cret@192.0.2.1/"

# (group, arguments, environment added): a URL normalised, what most calls
# do; a part of one printed; and what only errors, help screens and long
# URLs add.
RUNS = [
    ("url", ["--url", TYPICAL], {}),
    ("url", ["--url", README], {}),
    ("common", ["user", "--url", CREDENTIALS], {}),
    ("common", ["password", "--url", CREDENTIALS], {}),
    ("common", ["path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index", "1"], {}),
    ("common", ["scheme"], {"LINKPEEL_URL": "s3://bucket/key"}),
    ("common", ["all", "--url", TYPICAL], {}),
    ("rare", ["--url", "ftp://h:x/#top"], {}),
    ("rare", ["--url", "ftp://h:x/#top"], {"TZ": "Europe/Berlin"}),
    ("rare", ["--help"], {}),
    ("rare", ["help", "path"], {}),
    ("rare", ["--version"], {}),
    ("rare", ["--nope"], {}),
    ("rare", ["path", "--url", "ftp://h/a", "--path-index", "x"], {}),
    ("rare", ["--url", "https://h/" + "a%41/" * 20000], {}),
    ("rare", ["--url", "https://u:p@example.com:8080/" +
              "".join("seg%05d/n%%C3%%A9e-%d/" % (i, i) for i in range(4000)) + "?q=1#f"], {}),
]


def input_sections(map_path):
    """(address, size, section, file) of every input section placed in memory."""
    lines = open(map_path, errors="replace").read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("Linker script and memory map"))
    found, pending = [], None
    for line in lines[start:]:
        m = re.match(r"^ (\.\S+)\s*$", line)
        if m:
            pending = m.group(1)
            continue
        m = re.match(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if not m and pending:
            m2 = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            m = m2 and (None, pending, m2.group(1), m2.group(2), m2.group(3))
        else:
            m = m and (None,) + m.groups()
        pending = None
        if m and int(m[3], 16) > 0 and int(m[2], 16) > 0:
            found.append((int(m[2], 16), int(m[3], 16), m[1], m[4].strip()))
    return sorted(found)


def entry_point(binary):
    out = subprocess.run(["readelf", "-h", binary], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    return int(re.search(r"Entry point address:\s+0x([0-9a-f]+)", out).group(1), 16)


def executed(binary, arguments, env, tmp):
    """Addresses of the image (relative to its load address) a run executes,
    in order."""
    log = os.path.join(tmp, "lackey.txt")
    run_env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", **env}
    subprocess.run(["valgrind", "--tool=lackey", "--trace-mem=yes", "--log-file=" + log,
                    binary] + arguments, env=run_env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    code, base = [], None
    with open(log) as f:
        for line in f:
            m = re.match(r"^I\s+([0-9a-f]+),", line)
            if not m:
                continue
            address = int(m.group(1), 16)
            if base is None:  # the first instruction is the entry point
                base = address - entry_point(binary)
            code.append(address - base)
    return code


def pattern(section, file):
    """A linker script input section description that names this section."""
    m = re.match(r"^(.*/)?([^/(]+)\(([^)]+)\)$", file)
    where = "*%s:%s" % (m.group(2), m.group(3)) if m else "*" + os.path.basename(file)
    if section in (".text", ".init", ".fini"):
        return "%s(%s)" % (where, section)  # code of an object without function sections
    return "*(%s)" % section


def relink(build_dir, tmp):
    """The tool of build_dir linked again with its symbols, and the map of
    that link."""
    folder = os.path.join(build_dir, "linkpeel", "cmd", "linkpeel")
    with open(os.path.join(folder, "CMakeFiles", "linkpeel.dir", "link.txt")) as f:
        words = shlex.split(f.read())
    binary, map_path = os.path.join(tmp, "linkpeel"), os.path.join(tmp, "linkpeel.map")
    command = []
    for i, word in enumerate(words):
        if word == "-s":
            continue
        command.append(binary if i > 0 and words[i - 1] == "-o" else word)
    subprocess.run(command + ["-Wl,-Map," + map_path], cwd=folder, check=True)
    return binary, map_path


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    build_dir = sys.argv[1] if len(sys.argv) == 2 else os.path.join(ROOT, "build", "release")
    out = os.path.join(ROOT, "linkpeel", "cmd", "linkpeel", "run-layout.ld")
    with tempfile.TemporaryDirectory() as tmp:
        binary, map_path = relink(build_dir, tmp)
        groups = trace_groups(binary, map_path, tmp)
    write_script(out, groups)


def trace_groups(binary, map_path, tmp):
    """Per group, the input sections its runs execute, in the order first run."""
    sections = [s for s in input_sections(map_path) if s[2].startswith(".text")]
    starts = [s[0] for s in sections]
    groups = {"url": [], "common": [], "rare": []}
    seen = set()
    for group, arguments, env in RUNS:
        for address in executed(binary, arguments, env, tmp):
            i = bisect.bisect_right(starts, address) - 1
            if i < 0 or address >= sections[i][0] + sections[i][1]:
                continue
            key = pattern(sections[i][2], sections[i][3])
            if key not in seen:
                seen.add(key)
                groups[group].append((key, sections[i][1]))
    return groups


# The groups, in the order the script places them, and what each holds.
GROUPS = (("url", "what normalising a URL executes"),
          ("common", "what printing a part adds"),
          ("rare", "what errors, help screens and long URLs add"))


def render_script(patterns, sizes):
    """The script: per group, its section patterns in order and their size
    in bytes. tools/check_run_layout.py renders the committed script again
    from what it lists, so that one this generator would not write fails."""
    out = [TEMPLATE_HEAD]
    for group, comment in GROUPS:
        out.append("  /* %s: %d functions, %d bytes */\n" % (
            comment, len(patterns[group]), sizes[group]))
        out.append("  .text.run.%s : {\n" % group)
        if group == "url":
            out.append(TEMPLATE_KEEP)
        out.extend("    %s\n" % key for key in patterns[group])
        out.append("  }\n")
        if group == "url":
            out.append(TEMPLATE_RODATA)
    out.append(TEMPLATE_TAIL)
    return "".join(out)


def write_script(out, groups):
    patterns = {group: [key for key, _ in groups[group]] for group, _ in GROUPS}
    sizes = {group: sum(size for _, size in groups[group]) for group, _ in GROUPS}
    with open(out, "w") as f:
        f.write(render_script(patterns, sizes))


TEMPLATE_HEAD = """\
/* SPDX-License-Identifier: MIT */
/* Generated by tools/gen_run_layout.py; edit that, not this.

   Where the release tool's code lies. A run of the tool is over in a
   hundred microseconds, and on each of its page faults the kernel maps not
   one page of the program but every cached page around it, up to 64 KiB,
   that lies in the same mapping: so a run that executes a little of each
   part of the program has all of it mapped, and counted in its peak memory.
   Here the code that normalising a URL executes comes first, right after
   the headers and relocations that start-up reads, then the read-only data,
   then the code that printing a part adds, then what only errors, help
   screens and long URLs run; the rest, code no common run executes, follows
   where the default linker script puts it. (A gap that made the first part
   a mapping of its own would bound what a common run maps to it, but each
   mapping more costs more time at exec and exit than the pages save.) */
SECTIONS
{
"""

TEMPLATE_KEEP = """\
    KEEP (*(SORT_NONE(.init)))
    KEEP (*(SORT_NONE(.fini)))
"""

TEMPLATE_RODATA = """\
  /* Read-only data, but for the big tables only rare runs read. */
  .rodata.run : {
    *(EXCLUDE_FILE (*printable_table.cc.o *strerror.lo) .rodata .rodata.* .rodata1)
  }
"""

TEMPLATE_TAIL = """\
}
INSERT BEFORE .init;
"""

if __name__ == "__main__":
    main()
