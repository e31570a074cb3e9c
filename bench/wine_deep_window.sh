#!/usr/bin/env bash
# wine_deep_window.sh <valmoro.exe> <box-probe.exe> [levels]: the shipped program, unpacked from
# its zip, deletes a chain of `levels` folders (2,000 by default, a path of about 4,000
# characters) through the window under the Windows build's confined Wine
# (tests/window/program_deep_tree_wine_test.sh with the chain): green, the chain gone, nothing
# beside it, in the program's folder or in the system folder changed. Prints the seconds the
# whole run took, Wine's and the window's start included. Under Wine this takes minutes, too
# long for the test suite, which runs the same script on a shallower tree.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:?valmoro.exe}")
probe=$(realpath "${2:?box probe}")
levels=${3:-2000}
root=$repo/build/windows/wine
start=$EPOCHREALTIME
bash "$repo/tests/window/program_deep_tree_wine_test.sh" "$root" "$exe" "$probe" "$levels"
end=$EPOCHREALTIME
awk -v a="$start" -v b="$end" -v n="$levels" 'BEGIN { printf "%d levels through the window: %.1f s\n", n, b - a }'
