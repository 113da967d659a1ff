#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzzers, one input per file.

    prepare_corpus.py --out build/fuzz/seeds [--data DIR]

Seeds come from fuzz/seeds/*.txt and, when DIR holds them, from the URL
lists (an even sample of each *.txt, one URL a line) and from every string
of wpt_url_inputs.json; in the seed files a line that begins with "# " is a
comment. Each target's seeds are written as its fuzzer reads its input (the
top comment of fuzz/<target>_fuzzer.cc):
  url, percent, segments, views  the URLs as they are
  port      the URLs and port.txt
  resolve   resolve.txt (a base, a tab and a reference; or a reference
            alone) and each URL as a reference, and pairs of URLs
  query     query.txt and the URLs' queries
  parts     parts.txt and the parts of each URL
  sink      each URL behind a buffer size and a count of bytes held, and
            long URLs
  page_end  each URL, long URLs, and short inputs stretched to long texts
  edit      edit.txt (a URL, then edits by name), and runs of edits on
            the URLs
  normalize normalize.txt and the URLs (one or two), behind control bytes
  cli       command lines of cli.txt and around the URLs: a control byte,
            then the environment values and the words, separated by NUL bytes
  zone      installed zone files and small TZif files around the rules of
            zone_footers.txt, each behind an 8-byte instant
"""
import argparse
import hashlib
import json
import pathlib
import re
import shlex
import shutil
import struct
import urllib.parse

HERE = pathlib.Path(__file__).resolve().parent
SAMPLE_PER_LIST = 300
# Must match kZones in cli_fuzzer.cc; index 0 is "TZ absent".
ZONES = [None, "UTC", "Asia/Kolkata", "America/New_York"]


def sample(lines, count):
    step = max(1, len(lines) // count)
    return lines[::step][:count]


def data_urls(data):
    urls = []
    if data is None or not data.is_dir():
        return urls
    for path in sorted(data.glob("*.txt")):
        if path.name.startswith("LICENSE"):
            continue
        lines = path.read_bytes().split(b"\n")
        urls += sample([line for line in lines if line], SAMPLE_PER_LIST)
    wpt = data / "wpt_url_inputs.json"
    if wpt.is_file():
        urls += [s.encode("utf-8", "surrogatepass")
                 for s in json.loads(wpt.read_text(encoding="utf-8"))]
    return urls


def cli_input(environment, words):
    """The fuzzer's encoding of one command line."""
    control, pieces = 0, []
    for shift, name in ((0, "LINKPEEL_URL"), (2, "LINKPEEL_PATH_INDEX")):
        if name in environment:
            value = environment[name]
            control |= (2 if value else 1) << shift
            if value:
                pieces.append(value)
    control |= ZONES.index(environment.get("TZ")) << 4
    return bytes([control]) + b"\0".join(pieces + list(words))


def parse_cli_line(line):
    words = shlex.split(line)
    environment = {}
    while words and "=" in words[0] and words[0].split("=")[0].isupper():
        name, value = words.pop(0).split("=", 1)
        environment[name] = value.encode()
    if "TZ" in environment:
        environment["TZ"] = environment["TZ"].decode()
    return cli_input(environment, [w.encode() for w in words])


def cli_from_url(i, url):
    forms = [
        ({}, [b"linkpeel", b"--url", url]),
        ({"LINKPEEL_URL": url}, [b"linkpeel", b"s"]),
        ({}, [b"linkpeel", b"path", b"--path-index", b"1", b"--url", url]),
        ({"LINKPEEL_URL": url}, [b"linkpeel", b"user"]),
        ({}, [b"linkpeel", b"password", b"--url=" + url]),
    ]
    environment, words = forms[i % len(forms)]
    return cli_input(environment, words)


# A few installed zones, each behind the 8-byte instant the zone fuzzer
# reads first: 2026-12-20T00:00:00Z, and the far ends of the range.
ZONE_FILES = ("UTC", "Europe/Dublin", "America/New_York",
              "Australia/Lord_Howe", "Asia/Kolkata", "Africa/Casablanca",
              "Antarctica/Troll")
INSTANTS = (1797724800, -(2**63), 2**63 - 1)


def tzif(footer):
    """A version 2 TZif file whose two transitions are in the past (one
    before 1901, out of 32-bit reach), so that the footer's rule holds from
    1990 on."""
    times = (-(2**40), 631152000)
    types = (1, 2)
    offsets = (0, 3600, -18000)

    def block(time_format, kept):
        counts = (0, 0, 0, len(kept), len(offsets), 4)
        out = b"TZif2" + bytes(15) + struct.pack(">6L", *counts)
        out += b"".join(struct.pack(time_format, times[i]) for i in kept)
        out += bytes(types[i] for i in kept)
        out += b"".join(struct.pack(">lBB", o, 0, 0) for o in offsets)
        return out + b"AAA\0"

    return block(">l", [1]) + block(">q", [0, 1]) + b"\n" + footer + b"\n"


def footer_rules():
    lines = (HERE / "seeds" / "zone_footers.txt").read_bytes().split(b"\n")
    return [line for line in lines if line and not line.startswith(b"#")]


def zone_inputs(zoneinfo=pathlib.Path("/usr/share/zoneinfo")):
    files = [(zoneinfo / name).read_bytes() for name in ZONE_FILES
             if (zoneinfo / name).is_file()]
    files += [tzif(rule) for rule in footer_rules()]
    return [struct.pack("<q", instant) + data
            for data in files for instant in INSTANTS]


def write_all(directory, inputs):
    if directory.exists():
        shutil.rmtree(directory)
    directory.mkdir(parents=True)
    for data in inputs:
        (directory / hashlib.sha1(data).hexdigest()).write_bytes(data)
    return len(set(inputs))


def seed_lines(name):
    """The lines of fuzz/seeds/NAME, without comments and empty lines."""
    lines = (HERE / "seeds" / name).read_bytes().split(b"\n")
    return [line for line in lines if line and not line.startswith(b"# ")]


def resolve_inputs(urls):
    """A base, a NUL byte and a reference; a reference alone is resolved
    against the base of RFC 3986's examples."""
    inputs = [b""] + [line.replace(b"\t", b"\0", 1)
                      for line in seed_lines("resolve.txt")]
    inputs += urls
    inputs += [base + b"\0" + reference
               for base, reference in zip(urls[::7], urls[3::7])]
    return inputs


def query_inputs(urls):
    queries = seed_lines("query.txt")
    for url in urls:
        query = url.split(b"#", 1)[0].partition(b"?")[2]
        if query:
            queries.append(query)
    return queries


# RFC 3986 appendix B: scheme, authority, path, query and fragment.
URI_PARTS = re.compile(
    rb"^(?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)(\?([^#]*))?(?:#(.*))?$",
    re.DOTALL)


def parts_input(flags, fields):
    control = (("u" in flags) * 1 | ("p" in flags) * 2 | ("q" in flags) * 4)
    return bytes([control]) + b"\0".join(fields)


def parts_of_url(url):
    """The parts of a URL, roughly as the parser reads them: good seeds,
    whether fromParts takes them or not."""
    match = URI_PARTS.match(url)
    if not match:
        return None
    scheme, authority, path, query, raw_query, fragment = match.groups()
    scheme, path = scheme or b"", path or b""
    flags, user, password, host, opaque = "", b"", b"", b"", b""
    if authority is not None:
        userinfo, at, host = authority.rpartition(b"@")
        if at:
            flags += "u"
            user, colon, password = userinfo.partition(b":")
            flags += "p" if colon else ""
    if scheme and authority is None and not path.startswith(b"/"):
        opaque, path = path, b""
    if query == b"?":
        flags += "q"
    decode = urllib.parse.unquote_to_bytes
    return parts_input(flags, [scheme, opaque, decode(user), decode(password),
                               decode(host), decode(path), path,
                               raw_query or b"", decode(fragment or b"")])


def parts_inputs(urls):
    inputs = []
    for line in seed_lines("parts.txt"):
        flags, *fields = line.split(b"\t")
        inputs.append(parts_input(flags.decode(), fields))
    inputs += [p for p in map(parts_of_url, urls) if p is not None]
    return inputs


def long_urls():
    """URLs of 4 KiB and more, past where a URL is parsed where it stands,
    each family with a few endings."""
    n = 5000
    bodies = [
        b"http://h/" + b"a" * n,
        b"http://h/" + b"a" * (4096 - 9),
        b"http://h/" + b"a" * (4095 - 9),
        b"http://h/" + b"%41" * (n // 3),
        b"http://h/" + b"a b/" * (n // 4),
        b"ftp://h/" + b"%2F" * (n // 3) + b"x y",
        b"http://h/" + b"\xc3\xa9" * (n // 2),
        b"https://example.com/p?" + b"q=1&" * (n // 4),
        b"https://example.com/p#" + b"f g" * (n // 3),
        b"http://" + b"h" * n + b"/",
        b"ssh://" + b"u" * n + b"@h/",
        b"urn:" + b"x:" * (n // 2),
        b"/" + b"a/" * (n // 2),
        b"http://h/" + b"a" * (128 * 1024 - 9),
    ]
    endings = [b"", b"%", b"%4", b"#", b"?", b"\xff", b"/..", b"%2F"]
    return [body + ending for body in bodies for ending in endings[:3]] + [
        bodies[0] + ending for ending in endings[3:]]


def sink_inputs(urls):
    sizes = (0, 1, 2, 3, 15, 16, 17, 63, 64, 65, 100, 255, 4095, 4096, 8191)
    held = (0, 1, 7, 64, 255)
    inputs = []
    for i, url in enumerate(urls + long_urls()):
        size = sizes[i % len(sizes)]
        inputs.append(struct.pack("<HB", size, held[i % len(held)]) + url)
    return inputs


def page_end_inputs(urls):
    """A count byte and a fill byte, then the text; a NUL in the text stands
    for 64 times the count of the fill byte."""
    stretched = [
        (64, b"a", b"http://h/", b""),
        (63, b"a", b"http://h/", b"%"),
        (65, b"%", b"ftp://h/", b"41"),
        (64, b"/", b"http://h", b"/%4"),
        (255, b"b", b"https://u:p@h:80/", b"?q#f"),
        (64, b" ", b"http://h/", b"x"),
        (64, b"a", b"http://[", b"]"),
        (64, b"\xc3", b"http://h/", b"\xa9"),
        (64, b"=", b"", b"&a=%zz"),
        (64, b".", b"/a/", b"/.."),
        (1, b"a", b"", b""),
        (2, b"%", b"", b""),
    ]
    inputs = [b"\0\0" + text for text in urls + long_urls()]
    inputs += [bytes([count]) + fill + head + b"\0" + tail
               for count, fill, head, tail in stretched]
    return inputs


# Must match kEdits in edit_fuzzer.cc: an edit's number is its place here.
EDITS = ["setScheme", "setUserName", "setPassword", "removePassword",
         "removeUser", "setHost", "setPort", "removePort", "setPath",
         "setEscapedPath", "setRawQuery", "removeQuery", "setFragment",
         "pushSegment", "popSegment", "insertSegment", "replaceSegment",
         "eraseSegment", "appendPair", "setPair", "erasePair", "normalize"]
INDEXED = ("insertSegment", "replaceSegment", "eraseSegment")
PAIRS = ("appendPair", "setPair", "erasePair")

# Runs of edits for the URLs of the lists, written as in edit.txt.
EDIT_RUNS = [
    [b"setHost example.com", b"setPort 8080", b"pushSegment a/b c",
     b"normalize"],
    [b"setScheme https", b"removePort", b"insertSegment 0 x",
     b"eraseSegment 1"],
    [b"appendPair q=a b", b"setPair q=1", b"erasePair q"],
    [b"setEscapedPath@5", b"popSegment", b"replaceSegment 0 %",
     b"setFragment@6"],
    [b"setUserName ann", b"setPassword p:w", b"removePassword",
     b"removeUser"],
    [b"setRawQuery a#b", b"appendPair@4 =", b"normalize", b"setPath /a b"],
]


def edit_piece(edit):
    """One edit of edit.txt as the fuzzer reads it: the selector byte (the
    edit's number, and the source in the high three bits), then what the
    edit takes."""
    head, _, rest = edit.partition(b" ")
    name, _, source = head.decode().partition("@")
    selector = EDITS.index(name) | (int(source) if source else 0) << 5
    if name == "setPort":
        rest = struct.pack("<H", int(rest))
    elif name in INDEXED:
        index, _, rest = rest.partition(b" ")
        rest = bytes([int(index)]) + rest
    elif name in PAIRS:
        pair_name, _, value = rest.partition(b"=")
        rest = bytes([len(pair_name)]) + pair_name + value
    return bytes([selector]) + rest


def edit_input(url, edits):
    return b"\0".join([url] + [edit_piece(e) for e in edits])


def edit_inputs(urls):
    inputs = []
    for line in seed_lines("edit.txt"):
        url, *edits = line.split(b"\t")
        inputs.append(edit_input(url, edits))
    inputs += [edit_input(url, EDIT_RUNS[i % len(EDIT_RUNS)])
               for i, url in enumerate(urls[::2])]
    return inputs


def normalize_inputs(urls):
    """A control byte, then a URL, and a second one after a NUL byte."""
    inputs = []
    for line in seed_lines("normalize.txt"):
        texts = line.replace(b"\t", b"\0", 1)
        inputs += [bytes([control]) + texts for control in (0, 0x55, 0xAA, 0xFF)]
    inputs += [bytes([i % 256]) + url for i, url in enumerate(urls)]
    inputs += [bytes([i % 256]) + a + b"\0" + b
               for i, (a, b) in enumerate(zip(urls[::7], urls[3::7]))]
    return inputs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, required=True)
    parser.add_argument("--data", type=pathlib.Path)
    args = parser.parse_args()

    urls = seed_lines("url.txt") + data_urls(args.data)
    cli_lines = (HERE / "seeds" / "cli.txt").read_text().splitlines()
    cli = [parse_cli_line(line) for line in cli_lines if line.strip()]
    cli += [cli_from_url(i, url) for i, url in enumerate(urls[::10])]

    targets = {
        "url": urls,
        "percent": urls,
        "cli": cli,
        "zone": zone_inputs(),
        "resolve": resolve_inputs(urls),
        "query": query_inputs(urls),
        "segments": urls,
        "port": urls + seed_lines("port.txt"),
        "views": urls,
        "parts": parts_inputs(urls),
        "sink": sink_inputs(urls),
        "page_end": page_end_inputs(urls),
        "edit": edit_inputs(urls),
        "normalize": normalize_inputs(urls),
    }
    for target, inputs in targets.items():
        count = write_all(args.out / target, inputs)
        print(f"{target}: {count} seeds in {args.out / target}")


if __name__ == "__main__":
    main()
