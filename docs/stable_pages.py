#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""stable_pages.py HTML_DIR: Doxygen's folder pages, named after the folder.

Doxygen names the page of a folder after a hash of its absolute path, so the
same headers built in two folders give pages of other names. Each one is
renamed after the folder it describes, as its title names it relative to
the headers ("linkpeel/urltext" gives dir_linkpeel_urltext.html), and every
link to it follows.
"""
import os
import re
import sys

TITLE = re.compile(r"<title>[^<]*: (\S+) Directory Reference</title>")


def main():
    directory = sys.argv[1]
    names = {}
    for page in sorted(os.listdir(directory)):
        if not re.fullmatch(r"dir_[0-9a-f]{32}\.html", page):
            continue
        with open(os.path.join(directory, page), encoding="utf-8") as f:
            title = TITLE.search(f.read())
        if title is None or title.group(1).startswith("/"):
            sys.exit(f"{page}: no folder relative to the headers in its title")
        names[page] = "dir_" + re.sub(r"[^A-Za-z0-9]", "_", title.group(1)) + ".html"
    if len(set(names.values())) != len(names):
        sys.exit("two folder pages would get one name")
    pattern = re.compile("|".join(re.escape(old) for old in names)) if names else None
    for page in os.listdir(directory):
        if not page.endswith((".html", ".js")) or pattern is None:
            continue
        path = os.path.join(directory, page)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        renamed = pattern.sub(lambda m: names[m.group(0)], text)
        if renamed != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(renamed)
    for old, new in names.items():
        os.rename(os.path.join(directory, old), os.path.join(directory, new))


if __name__ == "__main__":
    main()
