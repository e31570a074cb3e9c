#!/usr/bin/env bash
# wine_tree.sh <bench_delete_tree.exe> <results-folder>: under Wine, in a confined prefix of
# our own (no Z:, T: its own folder), deletes a tree of 20,000 files in 200 folders four
# ways: the tools force_delete runs, by hand from one batch file; force_delete itself;
# `rd /s /q` alone; and Valmoro's own removal alone (bench_own_removal_tree.exe beside the first
# exe, which also prints its own milliseconds); plus an empty cmd, which is what each of them
# pays for starting Wine.
# Each round also times force_delete's walk of the tree's links alone, inside the process
# (bench_link_walk_tree.exe beside the first exe), on a fresh tree that it must leave whole.
# Wine's deletion of a big tree varies by seconds from run to run on a busy machine, so the
# ways take turns within each round, and each round gives a ratio of its own.
# WINE_TREE_BEFORE=<bench_delete_tree.exe of another build> adds that build's force_delete as
# one more way (wine-before.txt), to set two builds side by side in the same rounds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:?exe}")
out=$(realpath -m "${2:?results folder}")
root=$repo/build/bench-windows/wine
prefix_script=$repo/scripts/wine-prefix.sh
bash "$prefix_script" ensure "$root"
# force_delete's own sequence for a folder; takeown does not exist under Wine, in both cases.
printf '%s\r\n' '@echo off' \
  'attrib -R -S -H T:\tree /S /D' \
  'takeown /F T:\tree /R /A /D Y' \
  'icacls T:\tree /grant *S-1-5-32-544:F /T /C /Q' \
  'cmd /c rd /s /q "T:\tree"' >"$root/t/by_hand.cmd"
walk_exe=$(dirname "$exe")/bench_link_walk_tree.exe
own_exe=$(dirname "$exe")/bench_own_removal_tree.exe
# Copies the exes into T:\bin, outside the timing.
for copied in "$exe" "$walk_exe" "$own_exe"; do
  bash "$prefix_script" run "$root" "$copied" >/dev/null 2>&1 || true
done

cmd_exe='C:\windows\system32\cmd.exe'
declare -A words=(
  [by_hand]="$cmd_exe /c T:\\by_hand.cmd"
  [ours]="T:\\bin\\$(basename "$exe") T:\\tree"
  [rd_only]="$cmd_exe /c rd /s /q T:\\tree"
  [own_removal]="T:\\bin\\$(basename "$own_exe") T:\\tree"
  [empty]="$cmd_exe /c exit"
)
ways=(by_hand ours rd_only own_removal)
if [ -n "${WINE_TREE_BEFORE:-}" ]; then
  mkdir -p "$root/t/bin/before"
  cp "$(realpath "$WINE_TREE_BEFORE")" "$root/t/bin/before/"
  words[before]="T:\\bin\\before\\$(basename "$WINE_TREE_BEFORE") T:\\tree"
  ways+=(before)
fi

# delete_once WAY [FILE]: a fresh tree, then WAY timed (seconds appended to FILE); the tree
# must be gone afterwards, or the time means nothing. What the own removal prints goes to
# FILE with -ms before its .txt (its in-process milliseconds).
delete_once() {
  local way=$1 file=${2:-/dev/null} start end printed
  local -a argv
  read -r -a argv <<<"${words[$way]}"
  [ "$way" = empty ] || bash "$repo/bench/make_tree.sh" "$root"
  start=$EPOCHREALTIME
  printed=$(bash "$prefix_script" run "$root" "${argv[@]}" 2>/dev/null | tr -d '\r' || true)
  end=$EPOCHREALTIME
  if [ "$way" = own_removal ] && [ "$file" != /dev/null ]; then
    echo "$printed" >>"${file%.txt}-ms.txt"
  fi
  if [ -e "$root/t/tree" ]; then
    echo "wine_tree: $way left T:\\tree in place" >&2
    exit 1
  fi
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }' >>"$file"
}

# walk_once FILE: a fresh tree, the walk alone; its own milliseconds appended to FILE.
walk_once() {
  local ms
  bash "$repo/bench/make_tree.sh" "$root"
  ms=$(bash "$prefix_script" run "$root" "T:\\bin\\$(basename "$walk_exe")" 'T:\tree' 2>/dev/null |
    tr -d '\r' || true)
  if [ -z "$ms" ] || [ ! -d "$root/t/tree/d199" ]; then
    echo "wine_tree: the walk alone failed or changed T:\tree" >&2
    exit 1
  fi
  echo "$ms" >>"$1"
}

mkdir -p "$out"
rm -f "$out"/wine-*.txt
for way in "${ways[@]}"; do delete_once "$way"; done  # a round to warm up, not kept
for ((r = 0; r < ${WINE_TREE_ROUNDS:-7}; r++)); do
  for ((k = 0; k < ${#ways[@]}; k++)); do
    way=${ways[$(((k + r) % ${#ways[@]}))]}
    delete_once "$way" "$out/wine-$way.txt"
  done
  delete_once empty "$out/wine-empty.txt"
  walk_once "$out/wine-walk-ms.txt"
done
rm -rf "$root/t/tree"
