#!/usr/bin/env bash
# wine_deep_tree.sh <before-bench-folder> <after-bench-folder> <results-folder> <levels> [rounds]:
# the bench programs of two builds (bench_delete_tree.exe, bench_link_walk_tree.exe and
# bench_own_removal_tree.exe in each folder, built from two commits) on a chain of `levels`
# folders (bench/make_deep_tree.sh) under the confined Wine of build/bench-windows/wine. Each
# round runs, for before and after in turns, each on a fresh tree: the walk alone (its own
# milliseconds), Valmoro's own removal alone (its own milliseconds) and the whole deletion as
# the window runs it (seconds, Wine's start included). Writes deep-<levels>-<which>-<part>.txt
# and the whole deletion's ratio after/before per round, and prints the medians. A file and a
# folder beside T:\deep (T:\deep-beside.txt, T:\deep2\kept.txt) must be as they were after every
# run, or the script stops.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
before=$(realpath "${1:?before folder}")
after=$(realpath "${2:?after folder}")
out=$(realpath -m "${3:?results folder}")
levels=${4:?levels}
rounds=${5:-3}
root=$repo/build/bench-windows/wine
prefix_script=$repo/scripts/wine-prefix.sh
bash "$prefix_script" ensure "$root"
mkdir -p "$root/t/bin/before" "$root/t/bin/after" "$out"
for exe in bench_delete_tree bench_link_walk_tree bench_own_removal_tree; do
  cp "$before/$exe.exe" "$root/t/bin/before/"
  cp "$after/$exe.exe" "$root/t/bin/after/"
done
rm -f "$out/deep-$levels-"*.txt

# run_once WHICH PART: a fresh tree, then PART of WHICH; prints what it prints, or the seconds
# it took for the whole deletion. The tree must be whole after the walk and gone after the
# others, or the time means nothing.
run_once() {
  local which=$1 part=$2 start end printed exe
  case "$part" in
    walk) exe=bench_link_walk_tree ;;
    own) exe=bench_own_removal_tree ;;
    whole) exe=bench_delete_tree ;;
  esac
  bash "$repo/bench/make_deep_tree.sh" "$root" "$levels"
  printf 'beside\n' >"$root/t/deep-beside.txt"
  mkdir -p "$root/t/deep2"
  printf 'kept\n' >"$root/t/deep2/kept.txt"
  start=$EPOCHREALTIME
  printed=$(bash "$prefix_script" run "$root" "T:\\bin\\$which\\$exe.exe" 'T:\deep' 2>/dev/null |
    tr -d '\r' || true)
  end=$EPOCHREALTIME
  [ "$(cat "$root/t/deep-beside.txt" "$root/t/deep2/kept.txt" 2>/dev/null)" = "beside
kept" ] || { echo "the $which $part changed what lies beside T:\\deep" >&2; exit 1; }
  if [ "$part" = walk ]; then
    [ -n "$printed" ] && [ -d "$root/t/deep/d" ] || { echo "the $which walk failed" >&2; exit 1; }
    echo "$printed"
    return
  fi
  [ ! -e "$root/t/deep" ] || { echo "the $which $part left T:\\deep" >&2; exit 1; }
  if [ "$part" = own ]; then echo "$printed"; return; fi
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

for ((r = 0; r < rounds; r++)); do
  order=(before after)
  ((r % 2 == 0)) || order=(after before)
  for part in walk own whole; do
    for which in "${order[@]}"; do
      run_once "$which" "$part" >>"$out/deep-$levels-$which-$part.txt"
    done
  done
  b=$(tail -1 "$out/deep-$levels-before-whole.txt")
  a=$(tail -1 "$out/deep-$levels-after-whole.txt")
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", a / b }' >>"$out/deep-$levels-ratios.txt"
done
rm -rf "$root/t/deep" "$root/t/deep-beside.txt" "$root/t/deep2"
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for which in before after; do
  echo "$levels levels, $which: walk $(median "$out/deep-$levels-$which-walk.txt") ms, own removal $(median "$out/deep-$levels-$which-own.txt") ms, whole deletion $(median "$out/deep-$levels-$which-whole.txt") s"
done
echo "$levels levels: whole deletion after/before, median of $rounds rounds: $(median "$out/deep-$levels-ratios.txt")"
