#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Builds one commit twice, in two temporary folders of different names and
# depths, with the same SOURCE_DATE_EPOCH (the commit's time), and checks
# that the executables and the packages of the two builds are byte for byte
# the same: the Linux release build with its .deb and .tar.gz, the
# Windows build with its .zip, and the web page's build with its .zip.
# Where two files differ, diffoscope says what differs in them.
#
# The first build runs with umask 022, the second with umask 027; run as
# root, it makes the second build as another user too (nobody), so that
# the comparison covers the building user.
# Either way it then reads the archives' listings: every entry owned by
# user and group 0 (where a .zip records an owner) and the names in sorted
# order, which is what makes them the same for any user.
#
#   tools/check_reproducible.sh [--keep FOLDER] [commit]     (default: HEAD)
#
# With --keep, the builds are made in FOLDER (new), which stays: the first
# build's packages are then there to be checked further, in
# FOLDER/first/build/<preset>, as CI's package stage does.
#
# Only what is committed is built (git archive), so run it after a commit.
set -euo pipefail
cd "$(dirname "$0")/.."

keep=
if [[ ${1:-} == --keep ]]; then
  keep=${2:?"--keep needs a folder"}
  shift 2
fi
revision=${1:-HEAD}
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$revision")
export SOURCE_DATE_EPOCH
if [[ -n $keep ]]; then
  mkdir "$keep"
  scratch=$(realpath "$keep")
else
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-reproducible.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
fi
folders=("$scratch/first" "$scratch/second/a-longer-folder-name")

# preset, then the files it makes, relative to its build folder.
builds=(
  "release quorvane *.deb *.tar.gz"
  "windows quorvane.exe *.zip"
  "windows-i686 quorvane.exe *.zip"
  "web site/quorvane.wasm site/page.js quorvane-web-*.zip"
)

# How each folder's build is run: the second one as another user when
# this script may switch users.
second_user=()
if [[ $(id -u) -eq 0 ]]; then
  other_uid=65534 # nobody
  second_user=(setpriv --reuid="$other_uid" --regid="$other_uid" --clear-groups --reset-env
    env SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" HOME="$scratch/second"
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL})
  chmod 755 "$scratch"
  echo "the second build runs as user $other_uid, with umask 027 where the first has 022"
else
  echo "not root: both builds run as $(id -un), the second with umask 027 where the first" \
    "has 022; the archives' listings below show the owner"
fi

# build_in FOLDER UMASK [COMMAND...]: the builds of the commit in FOLDER,
# run through COMMAND.
build_in() {
  local folder=$1 mask=$2 preset
  shift 2
  mkdir -p "$folder"
  git archive "$revision" | tar -x -C "$folder"
  [[ $# -eq 0 ]] || chown -R "$other_uid:$other_uid" "$(dirname "$folder")"
  for build in "${builds[@]}"; do
    read -r preset _ <<<"$build"
    echo "== $preset in $folder"
    # The page's build makes its own .zip; cpack is for the programs.
    # shellcheck disable=SC2016 # the inner shell expands its arguments
    "$@" bash -c 'umask "$3"; cd "$1" && cmake --preset "$2" >/dev/null &&
      cmake --build --preset "$2" >/dev/null && cd "build/$2" &&
      { [[ $2 == web ]] || cpack >/dev/null; }' \
      build "$folder" "$preset" "$mask"
  done
}

build_in "${folders[0]}" 022
build_in "${folders[1]}" 027 "${second_user[@]}"

status=0
for build in "${builds[@]}"; do
  read -r preset patterns <<<"$build"
  for pattern in $patterns; do
    # shellcheck disable=SC2206 # the pattern is a glob, to be expanded
    first=("${folders[0]}/build/$preset/"$pattern)
    # shellcheck disable=SC2206
    second=("${folders[1]}/build/$preset/"$pattern)
    if [[ ${#first[@]} -ne 1 || ! -f ${first[0]} || ! -f ${second[0]} ]]; then
      echo "missing: build/$preset/$pattern" >&2
      status=1
    elif diffoscope --text - "${first[0]}" "${second[0]}" >"$scratch/differences" 2>&1; then
      echo "the same: build/$preset/$(basename "${first[0]}")"
    else
      echo "DIFFERENT: build/$preset/$(basename "${first[0]}"), in diffoscope's words:" >&2
      head -n 200 "$scratch/differences" >&2
      status=1
    fi
  done
done
rm -f "$scratch/differences"

# The archives' listings, from the first build.
for archive in "${folders[0]}"/build/*/*.tar.gz "${folders[0]}"/build/*/*.zip; do
  if python3 - "$archive" <<'PY'; then
import sys, tarfile, zipfile
path = sys.argv[1]
def owners(extra):
    """The uid and gid of a zip entry's Info-ZIP Unix field (0x7875)."""
    while len(extra) >= 4:
        tag, size = int.from_bytes(extra[0:2], "little"), int.from_bytes(extra[2:4], "little")
        field, extra = extra[4:4 + size], extra[4 + size:]
        if tag == 0x7875:
            uid_size = field[1]
            gid_size = field[2 + uid_size]
            yield int.from_bytes(field[2:2 + uid_size], "little")
            yield int.from_bytes(field[3 + uid_size:3 + uid_size + gid_size], "little")
if path.endswith(".zip"):
    entries = zipfile.ZipFile(path).infolist()
    names = [entry.filename for entry in entries]
    owned = [entry.filename for entry in entries if any(owners(entry.extra))]
else:
    members = tarfile.open(path).getmembers()
    names = [member.name for member in members]
    owned = [member.name for member in members
             if (member.uid, member.gid, member.uname, member.gname) != (0, 0, "root", "root")]
for name in owned:
    print(f"  not owned by root: {name}", file=sys.stderr)
if names != sorted(names):
    print("  names not in sorted order", file=sys.stderr)
sys.exit(1 if owned or names != sorted(names) else 0)
PY
    echo "owner 0/0, names sorted: $(basename "$archive")"
  else
    echo "NOT NORMALISED: $(basename "$archive")" >&2
    status=1
  fi
done
exit $status
