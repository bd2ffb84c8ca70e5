#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Packs the page's files into a .zip for any static host.

    make_web_zip.py OUTPUT.zip FOLDER [SOURCE_TREE]

Every file of FOLDER goes in at the top of the archive, in name order, as
an ordinary file (mode 0644) dated SOURCE_DATE_EPOCH, or else the time of
SOURCE_TREE's last commit, as the other packages are (1980-01-01, the
earliest a .zip can hold, when neither is there), with no owner and no
extra fields, so that two builds of one commit, by anyone and anywhere,
make the same bytes.
"""

import os
import subprocess
import sys
import time
import zipfile

EARLIEST = 315532800  # 1980-01-01T00:00:00Z


def source_date(tree):
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    if tree:
        found = subprocess.run(["git", "-C", tree, "log", "-1", "--format=%ct"],
                               capture_output=True, text=True, check=False)
        if found.returncode == 0 and found.stdout.strip().isdigit():
            return int(found.stdout)
    return EARLIEST


def main(output, folder, tree=None):
    epoch = max(source_date(tree), EARLIEST)
    date = time.gmtime(epoch)[:6]
    names = sorted(name for name in os.listdir(folder)
                   if os.path.isfile(os.path.join(folder, name)))
    with zipfile.ZipFile(output + ".part", "w") as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, date_time=date)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = 0o100644 << 16
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(*sys.argv[1:])
