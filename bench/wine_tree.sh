#!/usr/bin/env bash
# wine_tree.sh <bench_delete_tree.exe> <results.json>: under Wine, in a confined prefix of our
# own (no Z:, T: its own folder), deletes a tree of 20,000 files in 200 folders four ways:
# the same tools force_delete runs, by hand from one batch file; force_delete itself; `rd /s
# /q` alone; and an empty cmd, which is what every one of them pays for starting Wine.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:?exe}")
out=$(realpath -m "${2:?results file}")
root=$repo/build/bench-windows/wine
prefix_script=$repo/scripts/wine-prefix.sh
bash "$prefix_script" ensure "$root"
# force_delete's own sequence for a folder; takeown does not exist under Wine, in both cases.
printf '%s\r\n' '@echo off' \
  'attrib -R -S -H T:\tree /S /D' \
  'takeown /F T:\tree /R /A /D Y' \
  'icacls T:\tree /grant Administrators:F /T /C /Q' \
  'cmd /c rd /s /q "T:\tree"' >"$root/t/by_hand.cmd"
# Copy the exe into T:\bin once, outside the timing.
bash "$prefix_script" run "$root" "$exe" >/dev/null 2>&1 || true
run="bash $prefix_script run $root"
cmd="'C:\\windows\\system32\\cmd.exe'"
# Each way must really remove the tree, or its time means nothing.
for way in "$cmd /c 'T:\\by_hand.cmd'" "'T:\\bin\\$(basename "$exe")' 'T:\\tree'" "$cmd /c 'rd /s /q T:\\tree'"; do
  bash "$repo/bench/make_tree.sh" "$root"
  eval "$run $way" >/dev/null 2>&1 || true
  if [ -e "$root/t/tree" ]; then
    echo "wine_tree: $way left T:\\tree in place" >&2
    exit 1
  fi
done
hyperfine -N --style none -w 1 -r "${WINE_TREE_RUNS:-5}" \
  --prepare "bash $repo/bench/make_tree.sh $root" --export-json "$out" \
  "$run $cmd /c 'T:\\by_hand.cmd'" \
  "$run 'T:\\bin\\$(basename "$exe")' 'T:\\tree'" \
  "$run $cmd /c 'rd /s /q T:\\tree'" \
  "$run $cmd /c exit" >/dev/null
