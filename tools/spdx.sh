#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence's SPDX line at the head of every source file that lacks
# it; with --check, only lists those files and fails if there are any.
# Running it again changes nothing.
#
# Source files are the files git tracks that are C or C++ (*.c, *.cpp, *.h,
# *.hpp, *.def, *.rc), CMake (CMakeLists.txt, *.cmake, *.cmake.in), linker
# lists (*.dynamic-list), JavaScript and web pages (*.js, *.mjs, *.ts,
# *.html, *.css), Python (*.py), shell (*.sh), manual pages (*.1, *.1.in)
# and scripts (a first line starting with "#!"). Data, JSON and Markdown
# files carry no comments and are left alone.
#
# The line goes first, or second after a "#!" line, a troff preprocessor
# line ('\" ...) or an HTML <!DOCTYPE>.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly identifier='SPDX-License-Identifier: MIT'
check_only=false
if [[ ${1:-} == --check ]]; then
  check_only=true
fi

# Sets line to the comment that carries the identifier in a file of this
# name and first line, or to nothing when the file is not a source file.
choose_line() {
  local file=$1 first=$2
  line=''
  case $file in
    *.c | *.cpp | *.h | *.hpp | *.def | *.rc | *.js | *.mjs | *.ts) line="// $identifier" ;;
    *.css) line="/* $identifier */" ;;
    *.html) line="<!-- $identifier -->" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.cmake.in | *.dynamic-list | *.py | *.sh)
      line="# $identifier" ;;
    *.1 | *.1.in) line=".\\\" $identifier" ;;
    *) if [[ $first == '#!'* ]]; then line="# $identifier"; fi ;;
  esac
}

missing=()
while IFS= read -r -d '' file; do
  [[ -f $file && ! -L $file ]] || continue
  head1='' head2='' head3=''
  { IFS= read -r head1 || true; IFS= read -r head2 || true; IFS= read -r head3 || true; } <"$file"
  choose_line "$file" "$head1"
  [[ -n $line ]] || continue
  if [[ "$head1"$'\n'"$head2"$'\n'"$head3" == *"$identifier"* ]]; then
    continue
  fi
  missing+=("$file")
  if $check_only; then
    continue
  fi
  case $head1 in
    '#!'* | "'\\\""* | '<!DOCTYPE'* | '<!doctype'*) after_first=1 ;;
    *) after_first=0 ;;
  esac
  # A C-style comment stands apart from the code below it by an empty line;
  # troff would print an empty line, and scripts read fine without one.
  case $line in
    //* | /\**) gap=1 ;;
    *) gap=0 ;;
  esac
  edited=$(mktemp)
  # The line goes through the environment: awk -v would read its backslash.
  SPDX_LINE=$line awk -v after_first="$after_first" -v gap="$gap" '
    BEGIN { line = ENVIRON["SPDX_LINE"] }
    function put() { print line; if (gap && $0 != "") print "" }
    NR == 1 && !after_first { put() }
    { print }
    NR == 1 && after_first { if ((getline) > 0) { put(); print } else { print line } }
    END { if (NR == 0) print line }
  ' "$file" >"$edited"
  cat "$edited" >"$file"  # keeps the file's mode
  rm -f "$edited"
done < <(git ls-files -z)

if $check_only; then
  if ((${#missing[@]})); then
    echo "These source files have no '$identifier' line at their head" \
      "(tools/spdx.sh adds it):" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
  fi
  echo "spdx: every source file carries '$identifier'"
else
  echo "spdx: added the line to ${#missing[@]} file(s)"
fi
