#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# wine_or_skip.sh WINE PROGRAM [ARGUMENT...]: runs a Windows program under
# Wine's loader, or, on a machine that cannot start that loader (a kernel
# without 32-bit x86 programs cannot start wine32's), says so in the
# loader's own words and exits 77, ctest's skip.
wine=$1
shift
if ! answer=$("$wine" --version 2>&1); then
  echo "skipped: requires a machine that starts Wine's loader; '$wine --version' said: $answer"
  exit 77
fi
exec "$wine" "$@"
