#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under the confined Wine: a folder of 8,000 files
# deleted through the window, which stays alive while the tools run.
#   - The delete button's label appears and changes while the deletion runs (pictures of the
#     button, taken from the screen, differ from the idle one and from each other; "正在检查…"
#     and "正在删除…" are as wide as each other, so the pictures are told apart by their
#     pixels, not by their width alone).
#   - Another program's window moved over part of Valmoro's and away again while the deletion
#     runs: the covered part is drawn again, every pixel as before.
#   - Typing into the field while it runs shows at once.
#   - The outcome is green, the folder is gone, the file beside it stays.
# Under Wine 8 a covered window is drawn again from its last picture even while its thread does
# not serve messages, so the repaint alone tells nothing here; typing does. It moves windows and
# the pointer on the shared display, so ctest runs it alone (RUN_SERIAL). With
# VALMORO_TEST_KEEP=<folder> a failing check leaves its picture there.
# Usage: program_progress_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
program_test_args "$1" "$2" "$3"
start_program_test progress
mkdir -p "$work/tree"
for d in $(seq 0 39); do
  mkdir "$work/tree/d$d"
  (cd "$work/tree/d$d" && touch $(seq -f "f%g.txt" 0 199))
done
echo "stays" >"$work/beside.txt"


bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" >/dev/null 2>&1 &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
sleep 2 # Tk draws the widgets after the window is mapped

# Spots of the 560x420 window at 96 DPI: the delete button's label, inside the focus ring the
# button may have after a box; the text inside the path field; the part above the field
# (heading and drop area), which nothing changes while the deletion runs (the field's cursor
# blinks).
label_spot=204x13+178+216
field_spot=300x12+60+180
upper_part() { capture "$shot" && convert "$shot" -crop 560x165+0+0 +repage rgb:- | md5sum; }
# How wide the dark pixels (text) of a spot of the last capture are; 1 when there are none.
ink_width() {
  convert "$shot" -crop "$1" +repage -colorspace gray -threshold 80% -negate \
    -bordercolor black -border 1 -trim \
    -format '%w' info: 2>/dev/null || echo 1
}
label_width() { capture "$shot" && ink_width "$label_spot"; }
# The label's text in the last capture as "<width> <digest of its dark pixels>", so that two
# labels of one width still differ.
label_picture() {
  local digest
  digest=$(convert "$shot" -crop "$label_spot" +repage -colorspace gray -threshold 80% -negate \
    -bordercolor black -border 1 -trim +repage gray:- 2>/dev/null | md5sum | cut -c1-8)
  echo "$(ink_width "$label_spot") $digest"
}

# The pointer stays off the button, so that no picture of it shows it hovered.
away() { xdo mousemove --window "$window" 20 20; sleep 0.3; }
away
idle_label=$(label_width)

xdo mousemove --window "$window" 200 185 click 1
xdotool type --delay 10 "$win_work\\tree"
upper_before=$(upper_part)
xdo mousemove --window "$window" 280 223 click 1
away
box_text 确认删除 >/dev/null
answer 确认删除 yes
wait_for_no_window '^确认删除$'

# The labels while it runs: a watcher beside the steps below writes down each picture of the
# label whose text is not as wide as the idle label's and fits the button (a box's remains on a
# window that does not paint do not). A capture that fails under load is taken again.
pictures_file=$root/pictures-$$.txt
made+=("$pictures_file")
: >"$pictures_file"
(
  shot=$root/watch-$$.png
  made=("$shot")
  started=()
  trap end_test EXIT
  while [ -d "$work/tree" ]; do
    capture "$shot" || continue
    read -r now digest <<<"$(label_picture)"
    if [ "$((now - idle_label))" -gt 2 ] || [ "$((idle_label - now))" -gt 2 ]; then
      if [ "$now" -gt 1 ] && [ "$now" -lt 190 ]; then echo "$now:$digest" >>"$pictures_file"; fi
    fi
  done
) &
started+=($!)
# The pictures seen in two captures in a row: one caught while the label was being drawn
# again does not count as a label of its own.
pictures() { uniq -d "$pictures_file" | sort -u | tr '\n' ' '; }
for _ in $(seq 100); do
  [ -s "$pictures_file" ] && break
  sleep 0.1
done
[ -s "$pictures_file" ] || fail "no label appeared on the button"

# Typing into the field while the deletion runs shows at once.
capture "$shot"
field_before=$(ink_width "$field_spot")
xdo windowfocus "$window"
xdo mousemove --window "$window" 380 185 click 1
sleep 0.3 # Wine gives the field the keyboard
xdotool type --delay 10 "xyz"
typed=
for _ in $(seq 20); do
  capture "$shot"
  [ "$(ink_width "$field_spot")" -gt "$((field_before + 10))" ] && typed=yes && break
  sleep 0.1
done
[ -d "$work/tree" ] || fail "the deletion ended before typing could be seen; the tree is too small"
if [ -z "$typed" ]; then
  [ -z "${VALMORO_TEST_KEEP:-}" ] || cp "$shot" "$VALMORO_TEST_KEEP/not-typed.png"
  fail "what was typed did not show while the deletion ran (text $field_before px wide)"
fi
away
echo "typing showed while the deletion ran"

# Covered and uncovered while the deletion runs, by another program's window: Wine's notepad,
# moved over the upper part and away again.
bash "$wine_prefix" run "$root" 'C:\windows\notepad.exe' >/dev/null 2>&1 &
started+=($!)
notepad=$(wait_for_window 'Notepad|记事本' 30)
window_area
xdo windowsize "$notepad" "$((width / 2))" 100
xdo windowmove "$notepad" "$((left + width / 4))" "$((top + 30))"
covered=
for _ in $(seq 50); do
  [ "$(upper_part)" != "$upper_before" ] && covered=yes && break
  sleep 0.1
done
[ -n "$covered" ] || fail "notepad never showed over the window"
xdo windowmove "$notepad" "$((left + width + 40))" "$((top + height + 40))"
repainted=
for _ in $(seq 30); do
  [ "$(upper_part)" = "$upper_before" ] && repainted=yes && break
  sleep 0.1
done
[ -d "$work/tree" ] || fail "the deletion ended before the repaint could be seen; the tree is too small"
if [ -z "$repainted" ]; then
  [ -z "${VALMORO_TEST_KEEP:-}" ] || cp "$shot" "$VALMORO_TEST_KEEP/not-repainted.png"
  fail "the covered part was not drawn again while the deletion ran"
fi
[ -d "$work/tree" ] || fail "the deletion ended before the repaint could be seen"
echo "repainted while the deletion ran (under Wine 8 an unresponsive window is repainted too)"

for _ in $(seq 600); do
  [ -d "$work/tree" ] || break
  sleep 0.1
done
[ ! -d "$work/tree" ] || fail "the folder is still there after 60 s"
labels=$(pictures)
[ "$(wc -w <<<"$labels")" -ge 2 ] || fail "the label did not change while the deletion ran ($labels)"
expect_outcome green
[ -e "$work/beside.txt" ] || fail "the file beside the folder went too"
for _ in $(seq 50); do
  [ "$(label_width)" = "$idle_label" ] && break
  sleep 0.1
done
[ "$(label_width)" = "$idle_label" ] || fail "the button's label is not the idle one again"
echo "PASS: labels $labels (width:pixels) seen on the button (idle $idle_label px wide), typing shown, repainted, green, the folder gone"
