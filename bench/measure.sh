#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Measures the release build of quorvane side by side with its floors:
# throughput against cat, start-up against a one-line C program, peak
# memory, and the write calls of one assessment. Prints Markdown tables;
# `bench/measure.sh memory` measures the peak memory alone.
# Needs hyperfine, strace and GNU time (installed when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in hyperfine strace; do
  command -v "$tool" >/dev/null || { apt-get update -qq && apt-get install -y -qq "$tool"; }
done
[ -x /usr/bin/time ] || { apt-get update -qq && apt-get install -y -qq time; }

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
binary=$PWD/build/release/quorvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/hello" bench/hello.c

one_assessment='Tester\ny\n3\nn\nn\ny\n2\n'
session="$work/session.txt"
printf "${one_assessment}n\n" > "$session"

# Memory: peak resident size of a normal session, and of sessions whose
# name is one long line, read from a file in whole 12288-byte blocks. A
# reply line grows by doubling from 12288 bytes, so a name just past
# 12288 x 2^k is where a growth that copies would hold the old and the new
# block at once; the round sizes are the ones people try. The last session
# has two long names, the shorter first: the second must grow as the first
# did, not find the first one's freed memory in its way.
peak() { /usr/bin/time -v "$binary" < "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
measure_memory() {
  memory_rows="$work/memory_rows.txt"
  : > "$memory_rows"
  rss_normal=$(peak "$session")
  local length
  for length in 12582913 25165825 50331649 100663297 10000000 100000000 104857600; do
    python3 -c "import sys; sys.stdout.write('n' * $length + '\nn\nn\nn\nn\nn\n')" > "$work/long.txt"
    echo "one name $length $(peak "$work/long.txt")" >> "$memory_rows"
  done
  python3 -c "import sys; sys.stdout.write('n' * 20_000_000 + '\n' + 'n\n' * 4 + 'y\n' + 'n' * 30_000_000 + '\n' + 'n\n' * 5)" > "$work/long.txt"
  echo "two names 30000000 $(peak "$work/long.txt")" >> "$memory_rows"
  rm -f "$work/long.txt"
}

print_memory_table() {
  python3 - "$rss_normal" "$memory_rows" <<'PY'
import sys
normal_kib, rows = int(sys.argv[1]), sys.argv[2]
mib = 1024 * 1024
print(f"Peak resident size of a normal session: {normal_kib / 1024:.1f} MiB.")
print()
print("| session | longest name | peak resident size | peak / name | peak - name | within 1.1x + 4 MiB |")
print("|---|---|---|---|---|---|")
for row in open(rows):
    first, second, length, peak_kib = row.split()
    length, peak = int(length), int(peak_kib) * 1024
    boundary = ""
    for k in range(30):
        if length == 12288 * 2**k + 1:
            boundary = f" (12288 x 2^{k} + 1)"
    within = "yes" if peak <= 1.1 * length + 4 * mib else "NO"
    print(f"| {first} {second} | {length:,} bytes{boundary} | {peak / mib:.1f} MiB "
          f"| {peak / length:.3f}x | {(peak - length) / mib:.1f} MiB | {within} |")
PY
}
# The memory table alone: bench/measure.sh memory
if [ "${1:-}" = memory ]; then
  measure_memory
  print_memory_table
  exit 0
fi
# Throughput: 100,000 assessments, each answered yes to the next; the input
# then ends at a name, so the run stops there without the farewell's pause.
count=100000
many="$work/many.txt"
python3 - "$count" "$many" <<'PY'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w") as f:
    f.write("Tester\ny\n3\nn\nn\ny\n2\ny\n" * count)
PY
"$binary" < "$many" > "$work/expected.txt" 2>/dev/null || true
hyperfine --warmup 1 --runs 5 -i --style none --export-json "$work/throughput.json" \
  -n quorvane "$binary < $many > /dev/null 2>&1" \
  -n cat "cat $work/expected.txt > /dev/null" > /dev/null
read -r quorvane_s cat_s < <(python3 -c "import json,sys; r=json.load(open('$work/throughput.json'))['results']; print(r[0]['mean'], r[1]['mean'])")

measure_memory

# Start-up: from fork to the first byte of the banner, standard input empty.
cc -O2 -o "$work/first_output" bench/first_output.c
start_q=$("$work/first_output" 500 "$binary")
start_h=$("$work/first_output" 500 "$work/hello")

# Transfers: write calls to standard output for one whole assessment,
# farewell included.
strace -f -e trace=write -o "$work/strace.txt" "$binary" < "$session" > /dev/null
writes=$(grep -c '^[0-9]* *write(1,' "$work/strace.txt" || true)
allowed=22  # the sequence the line-buffer rules give, pinned in tests/console/console_out_test.cpp

python3 - "$count" "$quorvane_s" "$cat_s" "$start_q" "$start_h" "$writes" "$allowed" "$(wc -c < "$work/expected.txt")" <<'PY'
import sys
count, q, c, sq, sh, w, a, volume = sys.argv[1:]
count, q, c, sq, sh, volume = int(count), float(q), float(c), float(sq), float(sh), int(volume)
print("| measure | quorvane | floor | ratio |")
print("|---|---|---|---|")
print(f"| throughput, {count:,} assessments ({volume/1e6:.0f} MB out) | {q:.2f} s, {count/q:,.0f} assessments/s | cat: {c:.3f} s | {q/c:.1f}x |")
print(f"| start-up to the first banner (median of 500) | {sq:.3f} ms | one-line C program: {sh:.3f} ms | {sq/sh:.2f}x |")
print(f"| write calls, one assessment | {w} | allowed by the line-buffer rules: {a} | |")
PY
echo
print_memory_table
