#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds every #include "linkpeel/..." under linkpeel/ to the layers.

  check_includes.py ROOT --links FOLDER=DEP,DEP ... --installed FOLDER=H,H ...

--links names, for each folder, the folders its targets link (and what those
pass on publicly), as CMake has them; --installed names, for each installed
library, the headers of its internal/ that are installed. The rules:

- a file of a folder includes only headers of that folder and of the folders
  it links;
- internal/ headers are the folder's own: no other folder includes them;
- testing/ headers are for tests: only *_test.cc files and other testing/
  headers include them;
- in an installed library, a public header includes of its own internal/
  only installed headers, and an installed internal header includes neither
  a public header of its folder (they would include each other) nor an
  internal header that is not installed (it would be missing once
  installed).

Prints each breach and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"linkpeel/([^"]+)"', re.MULTILINE)


def pairs(values):
    table = {}
    for value in values or []:
        name, _, items = value.partition("=")
        table[name] = {item for item in items.split(",") if item}
    return table


def folder_of(path, folders):
    # The longest folder that holds path: "cmd/linkpeel" before "cmd".
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def breaches(root, links, installed):
    folders = set(links) | {dep for deps in links.values() for dep in deps}
    found = []
    top = os.path.join(root, "linkpeel")
    for directory, _, files in sorted(os.walk(top)):
        for name in sorted(files):
            if not name.endswith((".h", ".cc")):
                continue
            path = os.path.relpath(os.path.join(directory, name), top)
            here = folder_of(path, folders)
            if here is None:
                found.append(f"linkpeel/{path}: in no folder of the layers")
                continue
            inner = path[len(here) + 1:]
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                there = folder_of(target, folders)
                where = f"linkpeel/{path} includes linkpeel/{target}"
                if there is None:
                    found.append(f"{where}: a folder outside the layers")
                    continue
                part = target[len(there) + 1:]
                if there != here and there not in links.get(here, set()):
                    found.append(f"{where}: {here} does not link {there}")
                if part.startswith("internal/") and there != here:
                    found.append(f"{where}: internal/ headers are {there}'s own")
                if part.startswith("testing/") and not (
                        name.endswith("_test.cc") or inner.startswith("testing/")):
                    found.append(f"{where}: testing/ headers are for tests")
                if there != here or here not in installed:
                    continue
                kept = installed[here]
                public = "/" not in inner and name.endswith(".h")
                if public and part.startswith("internal/") and part not in kept:
                    found.append(f"{where}: a public header includes an internal"
                                 " header that is not installed")
                if inner in kept:
                    if "/" not in part:
                        found.append(f"{where}: an installed internal header"
                                     " includes a public header of its folder")
                    elif part.startswith("internal/") and part not in kept:
                        found.append(f"{where}: an installed internal header"
                                     " includes one that is not installed")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--links", nargs="*", required=True)
    parser.add_argument("--installed", nargs="*", default=[])
    args = parser.parse_args()
    links = pairs(args.links)
    installed = {folder: {"internal/" + h for h in headers}
                 for folder, headers in pairs(args.installed).items()}
    found = breaches(args.root, links, installed)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layers")
        return 1
    print("every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
