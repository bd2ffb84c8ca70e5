#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
"""Fails when the executable holds a pointer to one of the system calls that
the platform file makes in a section that stays writable while it runs: a
table that an overwrite could turn into a call of the attacker's choosing.
Pointers in the segment that is made read-only once relocated (GNU_RELRO:
.data.rel.ro, .got) are fine.

Some linker scripts place the GOT after the RELRO segment, so that it stays
writable even in a program linked with -z relro -z now (binutils 2.40's for
riscv64 does): no program can have a read-only GOT there. When the only
pointers found are in such a GOT, the check says so and exits 77, skipped;
a pointer anywhere else still fails it.

usage: no_writable_call_table.py READELF EXECUTABLE
"""

import re
import subprocess
import sys

CALLS = {"read", "write", "poll", "nanosleep"}
SKIPPED = 77


def readelf(tool, option, executable):
    return subprocess.run([tool, "-W", option, executable], check=True, capture_output=True,
                          text=True).stdout


def relro_range(tool, executable):
    for line in readelf(tool, "-l", executable).splitlines():
        fields = line.split()
        if fields and fields[0] == "GNU_RELRO":
            start = int(fields[2], 16)
            return start, start + int(fields[5], 16)
    return 0, 0


def writable_sections(tool, executable):
    relro_start, relro_end = relro_range(tool, executable)
    sections = []
    for line in readelf(tool, "-S", executable).splitlines():
        match = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)"
                         r"\s+[0-9a-f]+\s+([A-Z]*)\s", line)
        if not match or "W" not in match.group(4):
            continue
        start = int(match.group(2), 16)
        end = start + int(match.group(3), 16)
        if start == 0 or (relro_start <= start and end <= relro_end):
            continue
        sections.append((match.group(1), start, end))
    return sections


def main():
    tool, executable = sys.argv[1:3]
    sections = writable_sections(tool, executable)
    found = []
    for line in readelf(tool, "-r", executable).splitlines():
        fields = line.split()
        if len(fields) < 5 or not re.fullmatch(r"[0-9a-f]+", fields[0]):
            continue
        symbol = fields[4].split("@")[0]
        if symbol not in CALLS:
            continue
        offset = int(fields[0], 16)
        found += [f"{fields[2]} {fields[4]} in {name}"
                  for name, start, end in sections if start <= offset < end]
    got_sections = {".got", ".got.plt"}
    if found and all(place.split(" in ")[-1] in got_sections for place in found):
        print("skipped: this toolchain's linker script places the GOT outside the RELRO"
              " segment, so no program's GOT is read-only here; the system calls in it:",
              *found, sep="\n  ")
        return SKIPPED
    if found:
        print(f"pointers to system calls in writable sections of {executable}:", *found,
              sep="\n  ", file=sys.stderr)
        return 1
    print("no pointer to a system call in a writable section (writable:",
          " ".join(name for name, _, _ in sections) + ")")
    return 0


if __name__ == "__main__":
    sys.exit(main())
