#!/usr/bin/env bash
# wine_walk_compare.sh <before.exe> <after.exe> <results-folder> [rounds] [walks]: two builds
# of bench_link_walk_tree.exe (bench/link_walk_tree.cpp), built from two commits, walk the same
# tree of 20,000 files in 200 folders (bench/make_tree.sh) under the confined Wine of
# build/bench-windows/wine. They take turns, `walks` walks in each process, for `rounds` rounds;
# each round's ratio is after's median over before's, so the machine's load, which moves both
# alike within a round, cancels. Writes walk-before-ms.txt, walk-after-ms.txt and
# walk-ratios.txt, and prints the medians and the median ratio. The walk changes nothing in a
# tree without links, so one tree serves every walk.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
before=$(realpath "${1:?before exe}")
after=$(realpath "${2:?after exe}")
out=$(realpath -m "${3:?results folder}")
rounds=${4:-15}
walks=${5:-9}
root=$repo/build/bench-windows/wine
prefix_script=$repo/scripts/wine-prefix.sh
bash "$prefix_script" ensure "$root"
bash "$repo/bench/make_tree.sh" "$root"
cp "$before" "$root/t/bin/walk_before.exe"
cp "$after" "$root/t/bin/walk_after.exe"
mkdir -p "$out"
rm -f "$out"/walk-*.txt

walk() { # which
  local ms
  ms=$(bash "$prefix_script" run "$root" "T:\\bin\\walk_$1.exe" 'T:\tree' "$walks" 2>/dev/null |
    tr -d '\r' || true)
  if [ -z "$ms" ] || [ ! -d "$root/t/tree/d199" ]; then
    echo "wine_walk_compare: the $1 walk failed or changed T:\\tree" >&2
    exit 1
  fi
  echo "$ms"
}

walk before >/dev/null  # warms the tree and Wine, not kept
walk after >/dev/null
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then
    b=$(walk before)
    a=$(walk after)
  else
    a=$(walk after)
    b=$(walk before)
  fi
  echo "$b" >>"$out/walk-before-ms.txt"
  echo "$a" >>"$out/walk-after-ms.txt"
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", a / b }' >>"$out/walk-ratios.txt"
done
rm -rf "$root/t/tree"
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "before: median $(median "$out/walk-before-ms.txt") ms; after: median $(median "$out/walk-after-ms.txt") ms; ratio after/before: median $(median "$out/walk-ratios.txt") over $rounds rounds of $walks walks"
