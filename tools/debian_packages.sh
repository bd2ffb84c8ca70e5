#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Prints, one a line, the Debian packages of packaging/debian-packages.txt
# that any of the names given needs (a preset, a workflow, a CI stage,
# browser-tests or debian), and every package when no name is given. A
# name that nothing in the list needs is an error.
#
#   apt-get install --no-install-recommends $(tools/debian_packages.sh web)
set -euo pipefail
list="$(dirname "$0")/../packaging/debian-packages.txt"
awk -v wanted="$*" '
  BEGIN { for (i = split(wanted, names, " "); i > 0; i--) asked[names[i]] = 1 }
  /^#/ || NF == 0 { next }
  {
    if (wanted == "") { print $1; next }
    for (i = 2; i <= NF; i++) if ($i in asked) { found[$i] = 1; if (!shown[$1]++) print $1 }
  }
  END {
    for (name in asked) if (!(name in found)) {
      print "debian_packages.sh: nothing in " FILENAME " is needed by \"" name "\"" > "/dev/stderr"
      failed = 1
    }
    exit failed
  }
' "$list"
