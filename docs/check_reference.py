#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_reference.py XML_DIR: whether the reference documents the interface.

Reads the XML that Doxygen wrote beside the HTML reference, with every
declaration of the installed public headers extracted (EXTRACT_ALL), and
fails, naming each, when:
- a public or protected declaration (function, variable, type, enumerator,
  macro other than an include guard) has no documentation;
- a class or struct has no brief description;
- a header (file page) or a namespace has no description;
- a class's include line is not the one a user writes,
  #include "linkpeel/<library>/<header>.h";
- there is no main page.
Private members, friends and what lies in an internal namespace are not
the interface and are not checked.
"""
import os
import sys
import xml.etree.ElementTree as ET

PUBLIC_NAMESPACES = ("linkpeel::urltext", "linkpeel::base")


def text_of(element):
    return "" if element is None else "".join(element.itertext()).strip()


def documented(element):
    return bool(text_of(element.find("briefdescription")) or
                text_of(element.find("detaileddescription")))


def is_interface(name):
    """Whether a qualified name belongs to the documented interface."""
    if "::internal" in name:
        return False
    return (name in PUBLIC_NAMESPACES or
            name.startswith(tuple(n + "::" for n in PUBLIC_NAMESPACES)) or
            name.startswith("std::hash< linkpeel::"))


def member_problems(compound, where):
    problems = []
    for section in compound.findall("sectiondef"):
        for member in section.findall("memberdef"):
            kind = member.get("kind")
            name = member.findtext("name")
            if member.get("prot") not in ("public", "protected"):
                continue
            if kind == "friend":
                continue
            if kind == "define" and name.endswith("_H_"):
                continue  # an include guard
            location = member.find("location").get("file")
            label = f"{where}: {kind} {name} ({location}:{member.find('location').get('line')})"
            if not documented(member):
                problems.append(f"{label} is not documented")
            if kind == "enum":
                for value in member.findall("enumvalue"):
                    if not documented(value):
                        problems.append(f"{label}: enumerator {value.findtext('name')} "
                                        "is not documented")
    return problems


def private_inner_classes(compound):
    return {inner.get("refid") for inner in compound.findall("innerclass")
            if inner.get("prot") == "private"}


def main():
    directory = sys.argv[1]
    index = ET.parse(os.path.join(directory, "index.xml")).getroot()
    compounds = {}
    for entry in index.findall("compound"):
        path = os.path.join(directory, entry.get("refid") + ".xml")
        compounds[entry.get("refid")] = ET.parse(path).getroot().find("compounddef")

    hidden = set()
    for compound in compounds.values():
        hidden |= private_inner_classes(compound)

    problems = []
    has_main_page = False
    for refid, compound in sorted(compounds.items()):
        kind = compound.get("kind")
        name = compound.findtext("compoundname")
        if kind == "page" and refid == "indexpage":
            has_main_page = documented(compound)
            continue
        if kind in ("class", "struct", "union"):
            if refid in hidden or not is_interface(name):
                continue
            if not text_of(compound.find("briefdescription")):
                problems.append(f"{kind} {name} has no brief description")
            includes = compound.find("includes")
            if (includes is None or includes.get("local") != "yes" or
                    not text_of(includes).startswith("linkpeel/")):
                problems.append(f"{kind} {name}: the include line is not "
                                f"#include \"linkpeel/...\" but {text_of(includes)!r}"
                                f" (local={None if includes is None else includes.get('local')})")
            problems += member_problems(compound, f"{kind} {name}")
        elif kind == "namespace":
            if not is_interface(name):
                continue
            if not documented(compound):
                problems.append(f"namespace {name} is not documented")
            problems += member_problems(compound, f"namespace {name}")
        elif kind == "file" and compound.findtext("compoundname").endswith(".h"):
            location = compound.find("location").get("file")
            if not documented(compound):
                problems.append(f"header {location} is not documented")
            # Namespace members are checked with their namespace; what only
            # a file holds is its macros.
            for section in compound.findall("sectiondef"):
                if section.get("kind") == "define":
                    problems += member_problems(_only(section), f"header {location}")
    if not has_main_page:
        problems.append("the reference has no main page")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s): the reference leaves out part of the interface")
        return 1
    print("every public declaration of the headers is documented")
    return 0


def _only(section):
    """A compound holding just section, for member_problems."""
    holder = ET.Element("compounddef")
    holder.append(section)
    return holder


if __name__ == "__main__":
    sys.exit(main())
