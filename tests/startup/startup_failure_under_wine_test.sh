#!/usr/bin/env bash
# A start that fails as valmoro.exe's does when Tcl/Tk cannot start (startup_failure_probe),
# under the confined Wine: the reason shows in a message box, and the program ends, with a
# non-zero status, once the box has been closed.
# Usage: startup_failure_under_wine_test.sh <wine-root> <failure-probe-exe> <box-probe-exe>
# It presses keys on the shared display, so ctest runs it alone (RUN_SERIAL).
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
wine_prefix=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-prefix.sh
root=$1
exe=$2
probe=$3
bash "$wine_prefix" ensure "$root"
export DISPLAY
DISPLAY=$(cat "$root/display")

reason="Can't find a usable init.tcl"
bash "$wine_prefix" run "$root" "$exe" "$reason" &
app=$!
started+=("$app")
title='Valmoro v2.0 无法启动'
box=
for _ in $(seq 300); do
  probe_boxes || true
  box=$(grep -F "$title" <<<"$boxes" || true)
  [ -n "$box" ] && break
  kill -0 "$app" 2>/dev/null || fail "the program ended without a box"
  sleep 0.2
done
[ -n "$box" ] || fail "no box titled $title ($(probe_story))"
echo "box: $box"
case "$box" in
  *"$reason"*) ;;
  *) fail "the box does not give the reason" ;;
esac
kill -0 "$app" 2>/dev/null || fail "the program did not wait for the box to be closed"

# Closing it: the box is in front and OK is its default button.
window=$(wait_for_window "^$title\$" 10) || fail "the box is not on the display"
xdo mousemove --window "$window" 10 10 click 1 key Return
status=
for _ in $(seq 150); do
  if ! kill -0 "$app" 2>/dev/null; then
    status=0
    wait "$app" || status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the program is still running after the box was closed ($app)"
[ "$status" -ne 0 ] || fail "the program ended with status 0"
echo "PASS: the box gave the reason; the program ended with status $status once it was closed"
