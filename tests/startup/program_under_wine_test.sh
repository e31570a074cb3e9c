#!/usr/bin/env bash
# The shipped valmoro.exe under the confined Wine (scripts/wine-prefix.sh): a read-only file
# whose path is typed into the window is gone once the question is answered yes, removed by
# Wine's own cmd; the file beside it stays. Usage: program_under_wine_test.sh <wine-root> <exe>
# It clicks at places in the window, so ctest runs it alone (RUN_SERIAL).
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
wine_prefix=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-prefix.sh
root=$1
exe=$2
bash "$wine_prefix" ensure "$root"
export DISPLAY
DISPLAY=$(cat "$root/display")

name=program-$$
work=$root/t/work/$name
rm -rf "$work"
mkdir -p "$work"
made+=("$work")
echo "read-only" >"$work/readonly.txt"
chmod a-w "$work/readonly.txt"
echo "stays" >"$work/keep.txt"

bash "$wine_prefix" run "$root" "$exe" &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
sleep 2  # Tk draws the widgets after the window is mapped
type_path_and_delete "$window" "T:\\work\\$name\\readonly.txt"
if ! confirm_and_wait_gone "$work/readonly.txt"; then
  echo "FAIL: the typed file is still there" >&2
  exit 1
fi
if [ ! -e "$work/keep.txt" ]; then
  echo "FAIL: the file beside it went too" >&2
  exit 1
fi
echo "PASS: deleted through the window"
