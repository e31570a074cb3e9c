#!/usr/bin/env bash
# wine_holders.sh <bench_held_file_deletion.exe> <valmoro_win_holder.exe> <results-folder>: under
# Wine, in the benchmarks' confined prefix (no Z:, T: its own folder), a helper holds 10,000
# files and the target; each round times one holder lookup and the tool runs of one failed
# deletion of that target (bench/held_file_deletion.cpp). Writes wine-holders.txt, one round a line.
# HOLDER_FILES sets another number of held files (then wine-holders-<n>.txt), HOLDER_ROUNDS
# the rounds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:?bench exe}")
helper=$(realpath "${2:?holder exe}")
out=$(realpath -m "${3:?results folder}")
root=$repo/build/bench-windows/wine
prefix_script=$repo/scripts/wine-prefix.sh
bash "$prefix_script" ensure "$root"
# The helper is started from beside the benchmark, in T:\bin.
cp "$helper" "$root/t/bin/"
mkdir -p "$out"
files=${HOLDER_FILES:-10000}
name=wine-holders.txt
[ "$files" = 10000 ] || name=wine-holders-$files.txt
bash "$prefix_script" run "$root" "$exe" "${HOLDER_ROUNDS:-7}" "$files" >"$out/$name"
