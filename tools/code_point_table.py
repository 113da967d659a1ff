# SPDX-License-Identifier: MIT
"""What the generators of linkpeel/base's code point tables share: ranges
merged, the C++ table written, and the committed file compared.

A table file is a sorted array of CodePointRange, one range per line, kept
out of clang-format's reach (it would pack several ranges per line, while one
range per line makes a Unicode update diff range by range), and its count.
"""

import sys


def merged_ranges(ranges):
    """Sorted, with adjacent and overlapping ranges joined, so that the lookup
    can rely on a gap between any two entries."""
    merged = []
    for first, last in sorted(ranges):
        if merged and first <= merged[-1][1] + 1:
            merged[-1][1] = max(merged[-1][1], last)
        else:
            merged.append([first, last])
    return merged


def render(header, include, array, ranges):
    """The table file: the header comment lines, the include (in the order
    clang-format sorts to), the array and its count (array + "Count" for
    array "k...Ranges")."""
    count = array[: -len("Ranges")] + "RangeCount"
    lines = header + [
        "// SPDX-License-Identifier: MIT",
        "",
        "#include <iterator>",
        "",
        f'#include "{include}"',
        "",
        "namespace linkpeel::base::internal {",
        "",
        "// clang-format off",
        f"const CodePointRange {array}[] = {{",
    ]
    lines += [f"    {{0x{first:04X}, 0x{last:04X}}}," for first, last in ranges]
    lines += ["};", "// clang-format on", ""]
    definition = f"const std::size_t {count} = std::size({array});"
    if len(definition) <= 80:
        lines.append(definition)
    else:
        lines += [f"const std::size_t {count} =", f"    std::size({array});"]
    lines += ["", "}  // namespace linkpeel::base::internal"]
    return ("\n".join(lines) + "\n").encode("ascii")


def write_or_check(output, check, stale):
    """Writes output to standard output, or with check compares it with that
    file: 0 when they are the same, otherwise stale is said and 1."""
    if check is None:
        # Bytes, so that no platform newline translation changes the file.
        sys.stdout.buffer.write(output)
        return 0
    try:
        with open(check, "rb") as table:
            if table.read() == output:
                return 0
    except FileNotFoundError:
        pass
    print(stale, file=sys.stderr)
    return 1
