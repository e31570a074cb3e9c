#!/usr/bin/env bash
# The shipped valmoro.exe under the confined Wine (scripts/wine-prefix.sh): a read-only file
# whose path is typed into the window is gone once the question is answered yes, removed by
# Wine's own cmd; the file beside it stays. Usage: program_under_wine_test.sh <wine-root> <exe>
# It clicks at places in the window, so ctest runs it alone (RUN_SERIAL).
set -euo pipefail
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
echo "read-only" >"$work/readonly.txt"
chmod a-w "$work/readonly.txt"
echo "stays" >"$work/keep.txt"

app=
cleanup() {
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

bash "$wine_prefix" run "$root" "$exe" &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Valmoro v2\.0$' | head -n 1)
sleep 2  # Tk draws the widgets after the window is mapped
# Spots in the 560x420 window: the path field, then the delete button.
xdotool mousemove --window "$window" 200 185 click 1
xdotool type --delay 10 "T:\\work\\$name\\readonly.txt"
xdotool mousemove --window "$window" 280 223 click 1
timeout 30 xdotool search --sync --name '^确认删除$' >/dev/null
sleep 0.5
xdotool key Return  # yes is the default button

for _ in $(seq 300); do
  [ -e "$work/readonly.txt" ] || break
  sleep 0.1
done
if [ -e "$work/readonly.txt" ]; then
  echo "FAIL: the typed file is still there" >&2
  exit 1
fi
if [ ! -e "$work/keep.txt" ]; then
  echo "FAIL: the file beside it went too" >&2
  exit 1
fi
echo "PASS: deleted through the window"
