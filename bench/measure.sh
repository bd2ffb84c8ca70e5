#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the release build of quorvane side by side with its floors:
# throughput against cat, start-up against a one-line C program, peak
# memory, and the write calls of one assessment. Prints a Markdown table.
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

# Start-up: from fork to the first byte of the banner, standard input empty.
cc -O2 -o "$work/first_output" bench/first_output.c
start_q=$("$work/first_output" 500 "$binary")
start_h=$("$work/first_output" 500 "$work/hello")

# Memory: peak resident size of a normal session, and of one whose name is 100 MB.
peak() { /usr/bin/time -v "$binary" < "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
big="$work/big_name.txt"
python3 -c "import sys; sys.stdout.write('n' * 100_000_000 + '\nn\nn\nn\nn\nn\n')" > "$big"
rss_normal=$(peak "$session")
rss_big=$(peak "$big")

# Transfers: write calls to standard output for one whole assessment,
# farewell included.
strace -f -e trace=write -o "$work/strace.txt" "$binary" < "$session" > /dev/null
writes=$(grep -c '^[0-9]* *write(1,' "$work/strace.txt" || true)
allowed=22  # the sequence the line-buffer rules give, pinned in tests/console/console_out_test.cpp

python3 - "$count" "$quorvane_s" "$cat_s" "$start_q" "$start_h" "$rss_normal" "$rss_big" "$writes" "$allowed" "$(wc -c < "$work/expected.txt")" <<'PY'
import sys
count, q, c, sq, sh, rn, rb, w, a, volume = sys.argv[1:]
count, q, c, sq, sh, volume = int(count), float(q), float(c), float(sq), float(sh), int(volume)
print("| measure | quorvane | floor | ratio |")
print("|---|---|---|---|")
print(f"| throughput, {count:,} assessments ({volume/1e6:.0f} MB out) | {q:.2f} s, {count/q:,.0f} assessments/s | cat: {c:.3f} s | {q/c:.1f}x |")
print(f"| start-up to the first banner (median of 500) | {sq:.3f} ms | one-line C program: {sh:.3f} ms | {sq/sh:.2f}x |")
print(f"| peak resident size, normal session | {int(rn)/1024:.1f} MiB | | |")
print(f"| peak resident size, 100 MB name | {int(rb)/1024:.1f} MiB | one copy of the line: 95.4 MiB | {int(rb)/1024/95.37:.2f}x |")
print(f"| write calls, one assessment | {w} | allowed by the line-buffer rules: {a} | |")
PY
