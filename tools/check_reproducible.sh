#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds one commit twice, in two temporary folders of different names and
# depths, with the same SOURCE_DATE_EPOCH (the commit's time), and checks
# that the executables and the packages of the two builds are byte for byte
# the same: the Linux release build with its .deb and .tar.gz, and the
# Windows build with its .zip.
#
#   tools/check_reproducible.sh [commit]     (default: HEAD)
#
# Only what is committed is built (git archive), so run it after a commit.
set -euo pipefail
cd "$(dirname "$0")/.."

revision=${1:-HEAD}
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$revision")
export SOURCE_DATE_EPOCH
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
folders=("$scratch/first" "$scratch/second/a-longer-folder-name")

# preset, then the files it makes, relative to its build folder.
builds=(
  "release quorvane *.deb *.tar.gz"
  "windows quorvane.exe *.zip"
)

for folder in "${folders[@]}"; do
  mkdir -p "$folder"
  git archive "$revision" | tar -x -C "$folder"
  for build in "${builds[@]}"; do
    read -r preset _ <<<"$build"
    echo "== $preset in $folder"
    (cd "$folder" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" >/dev/null &&
      cd "build/$preset" && cpack >/dev/null)
  done
done

status=0
for build in "${builds[@]}"; do
  read -r preset patterns <<<"$build"
  for pattern in $patterns; do
    first=("${folders[0]}/build/$preset/"$pattern)
    second=("${folders[1]}/build/$preset/"$pattern)
    if [[ ${#first[@]} -ne 1 || ! -f ${first[0]} || ! -f ${second[0]} ]]; then
      echo "missing: build/$preset/$pattern" >&2
      status=1
    elif cmp "${first[0]}" "${second[0]}"; then
      echo "the same: build/$preset/$(basename "${first[0]}")"
    else
      echo "DIFFERENT: build/$preset/$(basename "${first[0]}")" >&2
      status=1
    fi
  done
done
exit $status
