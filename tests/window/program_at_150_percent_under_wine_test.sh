#!/usr/bin/env bash
# The shipped valmoro.exe at 150 % (LogPixels 144) under the confined Wine, driven from the
# keyboard as a user would (Tab, Space, Return), so no spot in the window is assumed:
#   1. a path typed into the field, where nothing exists: the question shows it as typed, and
#      after yes the result area turns red and the path stays;
#   2. the folder button, its dialog answered with a folder: the question shows the chosen
#      folder, and after yes the folder is gone, the file beside it stays, the result area is
#      green and the field empty.
# The outcome is read from the screen: the colour of the result area's text. With
# VALMORO_SCREENSHOTS=<folder> it also saves the window as screenshot-wine-150.png (just
# opened) and screenshot-wine-150-deleted.png (after step 2).
# Usage: program_at_150_percent_under_wine_test.sh <dpi-wine-root> <exe> <box-probe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_dpi_prefix.sh"
root=$1
exe=$2
probe=$3
prepare_dpi_prefix "$root"
bash "$wine_prefix" dpi "$root" 144
export DISPLAY
DISPLAY=$(cat "$root/display")

name=path-$$
work=$root/t/work/$name
rm -rf "$work"
mkdir -p "$work/target/inner"
echo "inside" >"$work/target/inner/file.txt"
chmod a-w "$work/target/inner/file.txt"
echo "stays" >"$work/keep.txt"
shot=$root/shot-$$.png

made+=("$work" "$shot")

bash "$wine_prefix" run "$root" "$exe" &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
sleep 2  # Tk draws the widgets after the window is mapped
window_area
echo "window: ${width}x${height}"
[ "$width" = 840 ] && [ "$height" = 630 ] || fail "the window is ${width}x${height}, not 840x630"
if [ -n "${VALMORO_SCREENSHOTS:-}" ]; then
  capture "$VALMORO_SCREENSHOTS/screenshot-wine-150.png"
fi

# 1. Typed: the window takes the focus, Tab reaches the field first (no widget has the focus
#    on opening), then the two browse buttons and the delete button.
xdo mousemove --window "$window" $((width / 2)) 5 click 1
sleep 0.3
typed="T:\\work\\$name\\missing.txt"
xdotool key Tab
xdotool type --delay 10 "$typed"
xdotool key Tab Tab Tab space
question=$(box_text 确认删除)
case "$question" in
  *"$typed"*) ;;
  *) fail "the question does not show the typed path: $question" ;;
esac
xdotool key Return  # yes is the default button
expect_outcome red
echo "typed path: asked for $typed, result in red"

# 2. Browsed: back to the folder button, answer its dialog with the folder.
xdotool key shift+Tab space
wait_for_window '^选择要删除的文件夹$' 30 >/dev/null
sleep 1
xdotool type --delay 10 "T:\\work\\$name\\target"
xdotool key Return
wait_for_no_window '^选择要删除的文件夹$' 10 || fail "the folder dialog stays open"
sleep 0.5
xdotool key Tab space
question=$(box_text 确认删除)
case "$question" in
  *"T:/work/$name/target"*) ;;  # Tk gives the chosen folder with forward slashes
  *) fail "the question does not show the chosen folder: $question" ;;
esac
xdotool key Return
for _ in $(seq 100); do
  [ -e "$work/target" ] || break
  sleep 0.1
done
[ ! -e "$work/target" ] || fail "the chosen folder is still there"
[ -e "$work/keep.txt" ] || fail "the file beside it went too"
expect_outcome green
echo "browsed folder: deleted, result in green"
if [ -n "${VALMORO_SCREENSHOTS:-}" ]; then
  capture "$VALMORO_SCREENSHOTS/screenshot-wine-150-deleted.png"
fi
echo "PASS: typed, browsed, deleted and read the outcome at 150 %"
