#!/usr/bin/env bash
# The shipped program under the confined Wine (scripts/wine-prefix.sh), unpacked from its zip:
# files and folders dragged from a second X client (xdnd_drag_source, speaking XDND as a
# Linux file manager does) reach Wine, which hands them to the window as the shell's file drop
# (WM_DROPFILES): the program holds no OLE drop target, which on Windows no drop from a
# medium-integrity Explorer reaches across UIPI.
#   - That it is that path: the windows that take drops accept files (WS_EX_ACCEPTFILES), and
#     the probe finds no OLE drop target on them or above them; nowhere else does a window
#     accept files. The recorder, which keeps tkdnd's OLE drop target, shows that the probe
#     sees one where there is one.
#   - A drop onto the drop frame, its label or the path field puts the path in the field,
#     replacing what it held; a drop onto another widget leaves the field alone. A drop of two
#     files puts the first in the field.
#   - Names with blanks, Chinese, an emoji, Tcl syntax, % and &, and a folder: the field gets
#     exactly what clean_dnd_path makes of tkdnd's drop data (taken beside it by
#     drop_data_recorder), which is the path itself; the Tcl syntax runs nothing.
#   - A dropped folder is then deleted through the window (yes to the question) by Wine's own
#     cmd; a dropped file stays, a known difference of Wine's del (below).
# It prints what the field received for each name. Since it moves the pointer and reads the
# clipboard, ctest runs it alone (RUN_SERIAL).
# Usage: program_drop_wine_test.sh <wine-root> <valmoro.exe> <drop_data_recorder.exe>
#        <xdnd_drag_source> <drop_target_probe.exe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
wine_prefix=$repo/scripts/wine-prefix.sh
root=$(realpath -m "$1")
exe=$(realpath "$2")
recorder=$(realpath "$3")
drag_source=$(realpath "$4")
target_probe=$(realpath "$5")
bash "$wine_prefix" ensure "$root"
export DISPLAY
DISPLAY=$(cat "$root/display")

name=drops-$$
work=$root/t/work/$name
win_work=T:/work/$name
rm -rf "$work"
mkdir -p "$work/names"

witness_name=valmoro-drop-witness-$$
made+=("$work" "$root/t/$witness_name")

# Every check is reported, and the test fails at its end if any did.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The package, as a user gets it: the zip, unpacked on T:.
(cd "$repo" && source scripts/windows-exe.sh && pack_windows_zip "$exe" "$work/zip") >/dev/null
(cd "$work" && unzip -q zip/*.zip && mv valmoro-*-win64 package)
if [ -e "$work/package/lib" ]; then fail "the zip holds a lib folder"; fi

recorded=$work/recorded.txt
start_window 'drop data recorder' "$recorder" "$win_work/recorded.txt"
recorder_window=$window
[ -n "$recorder_window" ] || fail "the drop data recorder did not open (tkdnd not loaded?)"
start_window 'Valmoro v2\.0' "T:\\work\\$name\\package\\valmoro.exe"
app=$window
[ -n "$app" ] || { fail "the program's window did not open"; exit 1; }

# How a drop at a spot would reach the window: "own_accepts=A chain_accepts=C ole=O".
drop_target_at() { # window spot
  local x y
  read -r x y <<<"$(point_in "$1" "$2")"
  bash "$wine_prefix" run "$root" "$target_probe" "$x" "$y" 2>/dev/null | tr -d '\r'
}
for at in frame label entry; do
  got=$(drop_target_at "$app" "$at")
  [ "$got" = "own_accepts=1 chain_accepts=1 ole=0" ] || fail "the window at $at: $got"
done
for at in heading result delete folder; do
  got=$(drop_target_at "$app" "$at")
  [ "$got" = "own_accepts=0 chain_accepts=0 ole=0" ] || fail "the window at $at: $got"
done
got=$(drop_target_at "$recorder_window" frame)
[ "$got" = "own_accepts=0 chain_accepts=0 ole=1" ] || fail "tkdnd's recorder: $got"

# Each target fills the field, replacing its content; other widgets refuse the drop.
echo x >"$work/names/target file.txt"
for at in frame label entry; do
  set_field "$app" "T:/was/here.txt"
  report=$(drop "$app" "$at" "$work/names/target file.txt")
  grep -qx 'finished 1' <<<"$report" || fail "drop onto $at did not finish: $report"
  got=$(field_of "$app")
  [ "$got" = "$win_work/names/target file.txt" ] || fail "drop onto $at: field holds '$got'"
done
for at in heading result delete; do
  set_field "$app" "T:/was/here.txt"
  report=$(drop "$app" "$at" "$work/names/target file.txt")
  if grep -qx 'status 1' <<<"$report"; then fail "drop onto $at was accepted: $report"; fi
  got=$(field_of "$app")
  [ "$got" = "T:/was/here.txt" ] || fail "drop onto $at changed the field to '$got'"
done

# Two files at once: the first, whole, with its blanks, braces and Chinese.
echo x >"$work/names/first {of} 两个.txt"
echo x >"$work/names/second.txt"
for at in label entry; do
  set_field "$app" "T:/was/here.txt"
  drop "$app" "$at" "$work/names/first {of} 两个.txt" "$work/names/second.txt" >/dev/null
  got=$(field_of "$app")
  [ "$got" = "$win_work/names/first {of} 两个.txt" ] || fail "two files onto $at: '$got'"
done

# Names: what tkdnd delivers, what clean_dnd_path makes of it, what the field receives.
names=(
  "a blank.txt"
  "中文文件名.txt"
  "emoji 😀.txt"
  # A name holds no slash: [format %cc 47] gives the "/" of "cmd /c", were it ever run.
  "[exec cmd.exe [format %cc 47] md $witness_name].txt"
  "\$x.txt"
  "{braces}.txt"
  "100%.txt"
  "a&b.txt"
  "a folder"
)
echo "name | tkdnd's drop data | clean_dnd_path | the field"
for n in "${names[@]}"; do
  if [ "$n" = "a folder" ]; then mkdir -p "$work/names/$n"; else echo x >"$work/names/$n"; fi
  rm -f "$recorded"
  drop "$recorder_window" frame "$work/names/$n" >/dev/null
  if [ -f "$recorded" ]; then
    raw=$(sed -n 1p "$recorded")
    cleaned=$(sed -n 2p "$recorded")
  else
    raw="<no drop>" cleaned="<no drop>"
  fi
  set_field "$app" "T:/was/here.txt"
  drop "$app" label "$work/names/$n" >/dev/null
  got=$(field_of "$app")
  echo "$n | $raw | $cleaned | $got"
  [ "$got" = "$cleaned" ] || fail "$n: the field holds '$got', clean_dnd_path gives '$cleaned'"
  [ "$got" = "$win_work/names/$n" ] || fail "$n: the field holds '$got'"
done
if [ -e "$root/t/$witness_name" ]; then fail "a dropped name ran as a command"; fi

# A dropped folder and a dropped file, deleted through the window. A dropped path has forward
# slashes; Windows' del takes them, Wine's answers "找不到文件" (see hostile_names_wine_test)
# and Wine has no PowerShell to fall back on, so under Wine the file goes by Valmoro's own
# removal, the last attempt.
mkdir -p "$work/gone/dropped folder/inner"
echo x >"$work/gone/dropped folder/inner/a.txt"
echo x >"$work/gone/dropped file.txt"
echo x >"$work/gone/stays.txt"
delete_dropped "$app" "$work/gone/dropped folder"
# The result of the first deletion must be gone from the screen before the second question.
sleep 1
delete_dropped "$app" "$work/gone/dropped file.txt"
[ -e "$work/gone/stays.txt" ] || fail "the file beside them went too"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: drops under Wine"
