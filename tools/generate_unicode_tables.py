#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
"""Writes src/text/unicode_tables.h from the Unicode Character Database.

The program's two Unicode tables come from here, so that a build needs no
data package and both tables follow one release of the data:

- the characters a quoted text writes as \\u{...}: the general categories
  Cc, Cf, Cs, Co and Cn (unassigned), the separators Zl, Zp and Zs other than
  U+0020, and every character with the Grapheme_Extend property;
- the White_Space characters that replies and system texts are trimmed of.

Usage:
  python3 tools/generate_unicode_tables.py            # rewrite the table file
  python3 tools/generate_unicode_tables.py --check    # compare, change nothing

The data is read from /usr/share/unicode (Debian's unicode-data package)
unless --data names another folder. --check exits with 0 when the table file
is what the data gives, 1 when it differs, and 77 (skipped) when the data is
absent or of another Unicode version; with QUORVANE_REQUIRE_UNICODE_DATA=1 in
the environment, as in CI, that last case is a failure too.
"""

import argparse
import difflib
import os
import pathlib
import re
import sys

REPOSITORY = pathlib.Path(__file__).resolve().parent.parent
TABLE_FILE = REPOSITORY / "src" / "text" / "unicode_tables.h"
DEFAULT_DATA = pathlib.Path("/usr/share/unicode")
DATA_FILES = ("UnicodeData.txt", "DerivedCoreProperties.txt", "PropList.txt")
REGENERATE = "python3 tools/generate_unicode_tables.py"

CODE_POINTS = 0x110000
NOT_PRINTABLE = {"Cc", "Cf", "Cs", "Co", "Zl", "Zp", "Zs"}
SPACE = 0x20
EXIT_SKIPPED = 77


def lines_without_comments(path):
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if line:
                yield line


def general_category_escapes(path):
    """Flags, one per code point, for Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs but U+0020."""
    # Every code point that UnicodeData.txt leaves out is unassigned (Cn).
    escaped = bytearray(b"\x01") * CODE_POINTS
    range_start = None
    for line in lines_without_comments(path):
        fields = line.split(";")
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        # Large blocks (CJK, Hangul, Tangut, surrogates, private use) are one
        # First/Last pair of lines, not one line per code point.
        if name.endswith(", First>"):
            range_start = code
            continue
        first = code
        if name.endswith(", Last>"):
            if range_start is None:
                sys.exit(f"{path}: {code:04X} ends a range that never began")
            first, range_start = range_start, None
        flag = category in NOT_PRINTABLE and code != SPACE
        escaped[first : code + 1] = (b"\x01" if flag else b"\x00") * (code + 1 - first)
    if range_start is not None:
        sys.exit(f"{path}: the range from {range_start:04X} never ends")
    return escaped


def property_code_points(path, wanted):
    """The code points that `path` gives the property `wanted`."""
    for line in lines_without_comments(path):
        codes, name = (field.strip() for field in line.split(";")[:2])
        if name != wanted:
            continue
        first, _, last = codes.partition("..")
        yield from range(int(first, 16), int(last or first, 16) + 1)


def ranges_of(flags):
    """The runs of set flags, as (first, last) pairs in ascending order."""
    ranges = []
    start = None
    for code in range(CODE_POINTS + 1):
        flag = code < CODE_POINTS and flags[code]
        if flag and start is None:
            start = code
        elif not flag and start is not None:
            ranges.append((start, code - 1))
            start = None
    return ranges


def version_of(path):
    """The Unicode version named on the first line, e.g. '# PropList-15.0.0.txt'."""
    with open(path, encoding="utf-8") as data:
        match = re.match(r"# \w+-(\d+\.\d+\.\d+)\.txt", data.readline())
    if not match:
        sys.exit(f"{path}: no version on the first line")
    return match.group(1)


def render_table(name, comment, ranges):
    count = sum(last - first + 1 for first, last in ranges)
    entries = [f"{{0x{first:04X}, 0x{last:04X}}}," for first, last in ranges]
    width = max(len(entry) for entry in entries) + 1
    per_line = max(1, (100 - 4) // width)
    rows = []
    for i in range(0, len(entries), per_line):
        row = "".join(entry.ljust(width) for entry in entries[i : i + per_line])
        rows.append("    " + row.rstrip())
    return (
        f"// {comment}\n"
        f"// {count:,} code points in {len(ranges):,} ranges.\n"
        f"inline constexpr CodePointRange {name}[] = {{\n" + "\n".join(rows) + "\n};\n"
    )


def leb128(number):
    """`number` as unsigned LEB128: seven bits a byte, the lowest first."""
    out = []
    while True:
        low, number = number & 0x7F, number >> 7
        if not number:
            return out + [low]
        out.append(low | 0x80)


def render_packed_table(name, comment, ranges):
    """The ranges as text/code_point_ranges.h's PackedRanges unpacks them."""
    count = sum(last - first + 1 for first, last in ranges)
    packed = []
    earliest = 0
    for first, last in ranges:
        packed += leb128(first - earliest) + leb128(last - first)
        earliest = last + 2
    per_line = (100 - 4) // len("0x00, ")
    rows = [
        "    " + " ".join(f"0x{byte:02X}," for byte in packed[i : i + per_line])
        for i in range(0, len(packed), per_line)
    ]
    return (
        f"// {comment}\n"
        f"// {count:,} code points in {len(ranges):,} ranges, packed in {len(packed):,} bytes.\n"
        f"inline constexpr PackedRanges<{len(ranges)}, {len(packed)}> {name}{{{{{{\n"
        + "\n".join(rows)
        + f"\n}}}}, {count}}};\n"
    )


def generate(data):
    versions = {version_of(data / file) for file in DATA_FILES[1:]}
    if len(versions) != 1:
        sys.exit(f"{data}: files of different Unicode versions: {sorted(versions)}")
    (version,) = versions

    escaped = general_category_escapes(data / "UnicodeData.txt")
    for code in property_code_points(data / "DerivedCoreProperties.txt", "Grapheme_Extend"):
        escaped[code] = 1
    white_space = bytearray(CODE_POINTS)
    for code in property_code_points(data / "PropList.txt", "White_Space"):
        white_space[code] = 1

    return (
        "// SPDX-License-Identifier: MIT\n"
        "// SPDX-FileCopyrightText: 2026 The Quorvane developers\n"
        "\n"
        f"// The program's Unicode tables, from the Unicode Character Database {version}\n"
        "// (UnicodeData.txt, DerivedCoreProperties.txt, PropList.txt).\n"
        "// Generated by tools/generate_unicode_tables.py: do not edit, regenerate with\n"
        f"//   {REGENERATE}\n"
        "#pragma once\n"
        "\n"
        '#include "text/code_point_ranges.h"\n'
        "\n"
        "namespace quorvane::unicode {\n"
        "\n"
        "// clang-format off\n"
        + render_packed_table(
            "kEscapedInQuotedText",
            "Written as \\u{...} in a quoted text: the general categories Cc, Cf, Cs, Co\n"
            "// and Cn, Zl, Zp and Zs other than U+0020, and the Grapheme_Extend characters.",
            ranges_of(escaped),
        )
        + "\n"
        + render_table(
            "kWhiteSpace",
            "The White_Space characters, trimmed from replies and system texts.",
            ranges_of(white_space),
        )
        + "// clang-format on\n"
        "\n"
        "}  // namespace quorvane::unicode\n"
    )


def version_in_table_file():
    match = re.search(r"Unicode Character Database (\S+)", TABLE_FILE.read_text(encoding="utf-8"))
    return match.group(1) if match else None


def regenerate_command(data):
    return REGENERATE if data == DEFAULT_DATA else f"{REGENERATE} --data {data}"


def check(data):
    """Compares the table file with what `data` gives; returns the exit status."""
    missing = [file for file in DATA_FILES if not (data / file).is_file()]
    checked_in = version_in_table_file()
    reason = None
    if missing:
        reason = f"no {', '.join(missing)} in {data} (Debian: apt-get install unicode-data)"
    elif version_of(data / "PropList.txt") != checked_in:
        reason = (
            f"{data} holds Unicode {version_of(data / 'PropList.txt')}, the tables are from "
            f"{checked_in}; moving to it is a change of the program: {regenerate_command(data)}"
        )
    if reason:
        if os.environ.get("QUORVANE_REQUIRE_UNICODE_DATA") == "1":
            print(f"cannot check {TABLE_FILE.name}: {reason}")
            return 1
        print(f"skipped: {reason}")
        return EXIT_SKIPPED

    expected = generate(data)
    actual = TABLE_FILE.read_text(encoding="utf-8")
    if actual == expected:
        print(f"{TABLE_FILE.name} matches the Unicode {checked_in} data in {data}")
        return 0
    diff = difflib.unified_diff(
        actual.splitlines(keepends=True),
        expected.splitlines(keepends=True),
        "src/text/unicode_tables.h (checked in)",
        f"generated from {data}",
    )
    sys.stdout.writelines(list(diff)[:60])
    print(f"\n{TABLE_FILE.name} differs from the Unicode data; regenerate it with\n  {regenerate_command(data)}")
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data", type=pathlib.Path, default=DEFAULT_DATA,
                        help="folder holding the UCD files (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="compare the table file with the data instead of writing it")
    arguments = parser.parse_args()
    if arguments.check:
        return check(arguments.data)
    TABLE_FILE.write_text(generate(arguments.data), encoding="utf-8")
    print(f"wrote {TABLE_FILE.relative_to(REPOSITORY)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
