#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Doxygen's INPUT_FILTER for the public headers: doxygen_filter.py HEADER;
and the main page: doxygen_filter.py --main-page README.md OUT.

Writes the header to standard output as Doxygen should read it, leaving the
code as it is. The headers are written for their readers, in plain
comments: the first comment block says what the header offers (it becomes
the file's page), and the /// comments document declarations. In both:

- A run of lines indented past the comment's text, after an empty comment
  line, is an example: it becomes a code block, shown as written; after a
  line that ends in ":", it is a table or list, shown as written. Indented
  lines that go on with a list item ("- ...") are prose.
- Everywhere else the text is prose, in which Doxygen would read %, @, <,
  a backslash and the like as its own markup (%2F would lose its %): they
  are escaped, except inside `code spans`. Quoted text, mostly URLs and
  their parts, becomes a code span, shown exactly as written.
"""
import re
import sys

# Prose characters that Doxygen or its Markdown reads as markup.
SPECIAL = re.compile(r"([\\@%<>&#$*_|])")
# The same in Markdown written as Markdown, whose emphasis is meant.
SPECIAL_IN_MARKDOWN = re.compile(r"([\\@%<>&#$])")


class Prose:
    """Escapes prose line by line, markup characters outside `code spans`
    (which may go on over lines); each "quoted text" on one line becomes a
    code span, shown as written (Doxygen would read commands in it, or show
    escapes as they stand)."""

    def __init__(self, special=SPECIAL):
        self.special = special
        self.in_span = False  # inside a `code span` begun on a line before

    def escape(self, text):
        out = []
        i = 0
        while i < len(text):
            c = text[i]
            if self.in_span or c == "`":
                end = text.find("`", i if self.in_span else i + 1)
                self.in_span = end < 0
                end = len(text) if end < 0 else end + 1
                out.append(text[i:end])
                i = end
                continue
            end = text.find('"', i + 1) if c == '"' else -1
            if end > 0:
                out.append("`" + text[i:end + 1] + "`")
                i = end + 1
                continue
            out.append(self.special.sub(r"\\\1", c))
            i += 1
        return "".join(out)


def render(lines, prefix):
    """The text of one comment block (its lines without the comment marker),
    as Doxygen text: examples in code blocks, prose escaped. Each output line
    is prefixed with prefix."""
    out = []
    prose = Prose()
    block_end = None  # the command that ends the block we are in
    previous = ""  # the line before, as written
    in_item = False  # in a list item, whose lines go on indented
    for line in lines:
        body = line[1:] if line.startswith(" ") else line
        indented = body.startswith("  ") and body.strip() != ""
        if block_end and not indented:
            out.append(prefix + block_end)
            block_end = None
        if not block_end and indented and not in_item:
            if previous.strip() == "":
                out.append(prefix + "\\code{.cpp}")
                block_end = "\\endcode"
            elif previous.rstrip().endswith(":"):
                out.append(prefix + "\\verbatim")
                block_end = "\\endverbatim"
        if block_end:
            out.append(prefix + body[2:])
        else:
            out.append(prefix + prose.escape(body))
            if body.strip() == "":
                in_item = False
            elif not indented:
                in_item = re.match(r"(- |\d+\. )", body) is not None
        previous = body
    if block_end:
        out.append(prefix + block_end)
    return out


def filter_header(text):
    lines = text.split("\n")
    out = []
    i = 0
    # The licence line, then the header's own comment: the file's page.
    if lines and lines[0].startswith("// SPDX-License-Identifier"):
        i = 1
    top = []
    while i < len(lines) and lines[i].startswith("//") and not lines[i].startswith("///"):
        top.append(lines[i][2:])
        i += 1
    if top:
        # Line comments, as the header wrote them: text such as "h/*/a"
        # would end a block comment.
        out.append("/// \\file")
        out.extend(render(top, "/// "))
    # The rest: each block of /// lines, and each trailing ///< comment.
    while i < len(lines):
        line = lines[i]
        stripped = line.lstrip()
        if stripped.startswith("///") and not stripped.startswith("///<"):
            indent = line[: len(line) - len(stripped)]
            block = []
            while i < len(lines) and lines[i].lstrip().startswith("///") and \
                    not lines[i].lstrip().startswith("///<"):
                block.append(lines[i].lstrip()[3:])
                i += 1
            out.extend(render(block, indent + "/// "))
            continue
        marker = line.find("///<")
        if marker >= 0:
            out.append(line[: marker + 4] + " " + Prose().escape(line[marker + 4:].strip()))
        else:
            out.append(line)
        i += 1
    return "\n".join(out)


def main_page(readme):
    """The README's section on the library as the reference's main page:
    its prose escaped, its code blocks as they are."""
    section = readme.split("\n## The library\n", 1)[1].split("\n## ", 1)[0]
    out = ["linkpeel::urltext {#mainpage}", "============================="]
    in_code = False
    prose = Prose(SPECIAL_IN_MARKDOWN)
    for line in section.split("\n"):
        if line.startswith("```"):
            in_code = not in_code
            out.append(line)
        else:
            out.append(line if in_code else prose.escape(line))
    return "\n".join(out) + "\n"


def main():
    if sys.argv[1] == "--main-page":
        with open(sys.argv[2], encoding="utf-8") as readme:
            page = main_page(readme.read())
        with open(sys.argv[3], "w", encoding="utf-8") as out:
            out.write(page)
        return
    with open(sys.argv[1], encoding="ascii") as header:
        sys.stdout.write(filter_header(header.read()))


if __name__ == "__main__":
    main()
