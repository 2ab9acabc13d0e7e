#!/usr/bin/env python3
"""Writes unicode_tables.inc, the two tables HeadingAnchor reads: which code
points past ASCII are letters or numbers, and each one's lower case.

    python3 helpdoc/make_unicode_tables.py > helpdoc/unicode_tables.inc

The tables follow the Unicode version of the Python that runs this; the
file names it. Lower case is the simple, one-for-one mapping, as QString's
toLower gives it (U+0130, whose full mapping adds a dot above, becomes i).
"""
import sys
import unicodedata

LAST = 0x10FFFF


def letter_or_number_ranges():
    ranges = []
    for c in range(0x80, LAST + 1):
        if unicodedata.category(chr(c))[0] in "LN":
            if ranges and ranges[-1][1] == c - 1:
                ranges[-1][1] = c
            else:
                ranges.append([c, c])
    return ranges


def lower_runs():
    """Runs of code points, every one or every other, whose lower case lies
    the same distance off: [first, last, step, offset]."""
    lower = {}
    for c in range(0x80, LAST + 1):
        mapped = chr(c).lower()
        if len(mapped) == 1 and mapped != chr(c):
            lower[c] = ord(mapped)
        elif len(mapped) > 1 and mapped[0] != chr(c):
            lower[c] = ord(mapped[0])
    runs = []
    for c in sorted(lower):
        offset = lower[c] - c
        if runs:
            first, last, step, run_offset = runs[-1]
            if run_offset == offset and (c - last == step or (first == last and c - last in (1, 2))):
                runs[-1] = [first, c, c - last, offset]
                continue
        runs.append([c, c, 1, offset])
    return runs


def rows(items, per_line):
    for i in range(0, len(items), per_line):
        yield "    " + " ".join(items[i:i + per_line])


def main():
    out = sys.stdout
    out.write("// Written by make_unicode_tables.py from Unicode %s; do not edit.\n"
              % unicodedata.unidata_version)
    out.write("// clang-format off\n")
    out.write("const CodeRange LETTERS_AND_NUMBERS[] = {\n")
    items = ["{0x%X, 0x%X}," % (a, b) for a, b in letter_or_number_ranges()]
    out.write("\n".join(rows(items, 5)) + "\n};\n")
    out.write("const LowerRun LOWER_CASE[] = {\n")
    items = ["{0x%X, 0x%X, %d, %d}," % tuple(r) for r in lower_runs()]
    out.write("\n".join(rows(items, 4)) + "\n};\n")
    out.write("// clang-format on\n")


main()
