#!/usr/bin/env bash
# wine_window_start.sh <bench_window_first_idle.exe> <results-folder> [<lib-folder>]: under
# Wine, in the confined prefix of the Windows benchmarks (no Z:, T: its own folder), the
# window's start-up to its first idle point: the program's own start-up
# (bench_window_first_idle, window_first_idle.cpp) against Tk's own static wish86s.exe running
# bench/window_widgets.tcl, which builds the same widgets. Each copy sits in a folder of its
# own; wish86s.exe has the script folders of Tcl/Tk in lib\ above it, as installed. With
# <lib-folder> given (a build from before the scripts were embedded), it is copied beside the
# program's exe as lib\. The two take turns within each round; an empty `cmd /c exit` gives
# what starting Wine costs both. Times in seconds, one per line, in
# <results-folder>/wine-start-{ours,wish,empty}.txt.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:?exe}")
out=$(realpath -m "${2:?results folder}")
lib=${3:+$(realpath "$3")}
root=$repo/build/bench-windows/wine
prefix_script=$repo/scripts/wine-prefix.sh
tcltk=$repo/build/tcltk-win/prefix
bash "$prefix_script" ensure "$root"

stage=$root/t/start
rm -rf "$stage"
mkdir -p "$stage/ours" "$stage/wish/bin" "$stage/wish/lib"
cp "$exe" "$stage/ours/bench_window_first_idle.exe"
[ -z "$lib" ] || cp -r "$lib" "$stage/ours/lib"
cp "$tcltk/bin/wish86s.exe" "$stage/wish/bin/"
cp -r "$tcltk/lib/tcl8.6" "$tcltk/lib/tk8.6" "$stage/wish/lib/"
cp "$repo/bench/window_widgets.tcl" "$stage/"

declare -A words=(
  [ours]='T:\start\ours\bench_window_first_idle.exe'
  [wish]='T:\start\wish\bin\wish86s.exe T:/start/window_widgets.tcl'
  [empty]='C:\windows\system32\cmd.exe /c exit'
)
ways=(ours wish)

start_once() { # way [file]
  local way=$1 file=${2:-/dev/null} start end status=0
  local -a argv
  read -r -a argv <<<"${words[$way]}"
  start=$EPOCHREALTIME
  bash "$prefix_script" run "$root" "${argv[@]}" >/dev/null 2>&1 || status=$?
  end=$EPOCHREALTIME
  if [ "$status" -ne 0 ]; then
    echo "wine_window_start: $way ended with status $status" >&2
    exit 1
  fi
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$file"
}

mkdir -p "$out"
rm -f "$out"/wine-start-*.txt
for way in "${ways[@]}"; do start_once "$way"; done # warm-up, not kept
for ((r = 0; r < ${WINE_START_ROUNDS:-20}; r++)); do
  for ((k = 0; k < ${#ways[@]}; k++)); do
    way=${ways[$(((k + r) % ${#ways[@]}))]}
    start_once "$way" "$out/wine-start-$way.txt"
  done
  start_once empty "$out/wine-start-empty.txt"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "medians (s): ours $(median "$out/wine-start-ours.txt")," \
  "wish86s $(median "$out/wine-start-wish.txt"), empty cmd $(median "$out/wine-start-empty.txt")"
