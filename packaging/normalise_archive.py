#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Rewrites a .tar.gz or .zip that cpack made so that it is the same for
any user who builds it: entries in name order, every one owned by root
(user and group 0), and nothing of the builder's own (no user or group
name but root's, no access or change time, no extra fields). Contents,
modes and modification times stay as cpack wrote them.

A .deb's own members (debian-binary, control.tar.gz, data.tar.gz) are
already in their fixed order and their contents owned by root; only the
ar archive's headers carry the mode that the builder's umask gave the
files cpack wrote, and that is set to 0644, owner 0.

    normalise_archive.py <archive>...
"""

import gzip
import io
import sys
import tarfile
import zipfile

# A zip entry records the system it was made on; 3 is Unix, whose mode
# bits then sit in the high half of the external attributes.
ZIP_UNIX = 3


def normalise_tar_gz(path):
    with tarfile.open(path, "r:gz") as original:
        members = sorted(original.getmembers(), key=lambda member: member.name)
        contents = {
            member.name: original.extractfile(member).read() if member.isfile() else None
            for member in members
        }
    packed = io.BytesIO()
    with tarfile.open(fileobj=packed, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for member in members:
            entry = tarfile.TarInfo(member.name)
            entry.type = member.type
            entry.mode = member.mode
            entry.mtime = int(member.mtime)
            entry.linkname = member.linkname
            entry.uid = entry.gid = 0
            entry.uname = entry.gname = "root"
            data = contents[member.name]
            if data is None:
                archive.addfile(entry)
            else:
                entry.size = len(data)
                archive.addfile(entry, io.BytesIO(data))
    # gzip -9n: no file name and no time in the gzip header.
    with open(path, "wb") as out, gzip.GzipFile(
        filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0
    ) as compressed:
        compressed.write(packed.getvalue())


def normalise_zip(path):
    with zipfile.ZipFile(path) as original:
        entries = sorted(original.infolist(), key=lambda info: info.filename)
        contents = {info.filename: original.read(info) for info in entries}
    with zipfile.ZipFile(path, "w") as archive:
        for info in entries:
            entry = zipfile.ZipInfo(info.filename, date_time=info.date_time)
            entry.create_system = ZIP_UNIX
            entry.external_attr = info.external_attr
            entry.compress_type = zipfile.ZIP_STORED if info.is_dir() else zipfile.ZIP_DEFLATED
            archive.writestr(entry, contents[info.filename], compresslevel=9)


# An ar member's header: name, mtime, uid, gid, mode, size, then a fixed
# two-byte end; each field a space-padded text.
AR_MAGIC = b"!<arch>\n"
AR_HEADER = 60
AR_OWNER = slice(28, 40)
AR_MODE = slice(40, 48)
AR_SIZE = slice(48, 58)


def normalise_deb(path):
    with open(path, "rb") as original:
        data = bytearray(original.read())
    if not data.startswith(AR_MAGIC):
        sys.exit(f"{path}: not an ar archive")
    at = len(AR_MAGIC)
    while at + AR_HEADER <= len(data):
        header = data[at:at + AR_HEADER]
        header[AR_OWNER] = b"0".ljust(6) + b"0".ljust(6)
        header[AR_MODE] = b"100644".ljust(8)
        data[at:at + AR_HEADER] = header
        size = int(header[AR_SIZE].decode())
        at += AR_HEADER + size + size % 2  # members are padded to an even size
    with open(path, "wb") as out:
        out.write(data)


def main(paths):
    for path in paths:
        if path.endswith(".tar.gz"):
            normalise_tar_gz(path)
        elif path.endswith(".zip"):
            normalise_zip(path)
        elif path.endswith(".deb"):
            normalise_deb(path)
        else:
            sys.exit(f"{path}: neither a .tar.gz, a .zip nor a .deb")


if __name__ == "__main__":
    main(sys.argv[1:])
