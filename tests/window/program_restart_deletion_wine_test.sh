#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under a confined Wine prefix of its own: a file in
# use, deleted at the next restart.
#   - A helper (valmoro_win_holder) keeps T:\work\<name>\locked.txt and folder\inner.txt open without
#     FILE_SHARE_DELETE, as an editor does. Deleting either through the window gives red, and
#     the question "重启时删除" shows the path as typed.
#   - No: PendingFileRenameOperations stays as it was.
#   - Yes: the file goes in; for the folder, what is left inside and then the folder itself.
#   - A copy of the helper runs from inside T:\work\<name>\program, with no window and no file
#     open, as a leftover program's updater does: the question names it, no question about
#     closing it comes first, and yes adds the folder.
#   - The helpers and the program are ended (wineserver -k) and the prefix restarted
#     (wineboot -r): the three targets are gone, the files beside them stay, and the value is
#     cleared.
# The restart runs the prefix's pending operations, so no other test may share this prefix
# while it runs (ctest: RESOURCE_LOCK). With VALMORO_SCREENSHOTS=<folder> it saves the window
# with the question over it as screenshot-wine-restart-question.png.
# Usage: program_restart_deletion_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
#        <valmoro_win_holder.exe> <pending_renames_probe.exe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
program_test_args "$1" "$2" "$3"
holder=$(realpath "$4")
pending_probe=$(realpath "$5")
# Wine carries out the pending operations whenever a session of the prefix starts: this test
# begins in a session of its own, with nothing pending, and ends it.
bash "$wine_prefix" stop "$root"
trap 'end_test; bash "$wine_prefix" stop "$root"' EXIT
start_program_test restart
mkdir -p "$work/folder" "$work/program"
echo "locked" >"$work/locked.txt"
echo "held inside" >"$work/folder/inner.txt"
echo "not held" >"$work/folder/other.txt"
echo "stays" >"$work/keep.txt"
echo "stays too" >"$work/keep-folder.txt"

# The package, as a user gets it: the zip, unpacked on T:.

# The operations pending for the next start, one a line: source, tab, new name. The probe
# always ends with 0; any other status is Wine's, from a probe that did not run, and never an
# empty list.
pending() {
  local out err status try
  err=$(mktemp "${TMPDIR:-/tmp}/pending-stderr.XXXXXX")
  for try in 1 2 3; do
    status=0
    out=$(bash "$wine_prefix" run "$root" "$pending_probe" 2>"$err") || status=$?
    [ "$status" = 0 ] && break
  done
  [ "$status" = 0 ] || fail "the pending probe did not run: exit $status, $(tr '\r\n' '  ' <"$err")"
  rm -f "$err"
  printf '%s' "${out//$'\r'/}"
}

# The pending operations once they differ from `earlier` (the window schedules after its box
# has gone), or as they are after 15 s.
pending_after() {
  local earlier=$1 now
  for _ in $(seq 30); do
    now=$(pending)
    [ "$now" != "$earlier" ] && break
    sleep 0.5
  done
  printf '%s' "$now"
}

start_helper "$holder" open "$win_work\\locked.txt" "$win_work\\folder\\inner.txt"
holder_pid=$helper_pid

# The second helper, a copy started from the folder it lies in.
cp "$holder" "$work/program/updater.exe"
start_helper "$win_work\\program\\updater.exe" run
runner=$helper
runner_pid=$helper_pid

bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" >/dev/null 2>&1 &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
sleep 2 # Tk draws the widgets after the window is mapped
before=$(pending)
[ -z "$before" ] || fail "operations pending before the test: $before"

# Types the path into the field and presses the delete button, at their spots in the 560x420
# window, answers the confirmation yes, waits for the red outcome and prints the question
# that follows it.
delete_in_use() {
  local typed=$1
  xdo mousemove --window "$window" 200 185 click 1
  sleep 0.2
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$typed"
  press_delete
  box_text 确认删除 >/dev/null
  answer 确认删除 yes
  box_text 重启时删除
}

# The question, its line ends read as blanks: the path as typed, the block that names the
# helper (`holder` as its program and `pid`; the helper is a console program, and is named as
# one), and the question.
expect_question() {
  local question=$1 typed=$2 holder_image=${3:-valmoro_win_holder.exe} pid=${4:-$holder_pid} text
  text=$(tr -s ' ' <<<"$question")
  case "$text" in
    "现在无法删除: $typed 正在使用它的程序: "*" 是否在下次重启电脑时删除它？")
      case "$text" in
        *"$holder_image（进程 $pid，命令行程序）"*) ;;
        *) fail "the question does not name $holder_image (process $pid): $question" ;;
      esac
      ;;
    *) fail "the question is not about $typed, or names no holder: $question" ;;
  esac
}

# 1. The file, answered no: nothing is added.
file="$win_work\\locked.txt"
question=$(delete_in_use "$file")
expect_question "$question" "$file"
if [ -n "${VALMORO_SCREENSHOTS:-}" ]; then
  capture "$VALMORO_SCREENSHOTS/screenshot-wine-restart-question.png"
fi
answer 重启时删除 no
wait_box_gone
sleep 2 # a yes shows in the value well within this
expect_outcome red
[ "$(pending)" = "$before" ] || fail "no changed the pending operations: $(pending)"
[ -e "$work/locked.txt" ] || fail "the file went although it is held"
echo "file, no: red, asked, nothing pending"

# 2. The file again, answered yes.
question=$(delete_in_use "$file")
expect_question "$question" "$file"
answer 重启时删除 yes
wait_box_gone
expect_outcome red
expected_file="\\??\\$file"$'\t'
after_file=$(pending_after "$before")
[ "$after_file" = "$expected_file" ] ||
  fail "yes did not add the file alone: $after_file"
echo "file, yes: red, $expected_file pending"

# 3. The folder, answered yes: what the delete attempts left inside goes in (the held file at
#    least), then the folder itself, last.
folder="$win_work\\folder"
question=$(delete_in_use "$folder")
expect_question "$question" "$folder"
[ -e "$work/folder/inner.txt" ] || fail "the held file inside the folder went"
left_inside=$(cd "$work/folder" && for entry in *; do printf '%s\n' "\\??\\$folder\\$entry"$'\t'; done |
  sort)
answer 重启时删除 yes
wait_box_gone
expect_outcome red
after_folder=$(pending_after "$after_file")
added=${after_folder#"$after_file"$'\n'}
[ "$added" != "$after_folder" ] || fail "the earlier operations changed: $after_folder"
[ "$(tail -n 1 <<<"$added")" = "\\??\\$folder"$'\t' ] || fail "the folder is not last: $added"
[ "$(head -n -1 <<<"$added" | sort)" = "$left_inside" ] ||
  fail "the entries before the folder are not what is left inside it: $added"
echo "folder, yes: red, $(($(wc -l <<<"$added") - 1)) entries inside and then the folder pending"

# 4. The folder a program runs from, with no window: it is named, not asked to close, and yes
#    adds the folder.
program="$win_work\\program"
question=$(delete_in_use "$program")
expect_question "$question" "$program" updater.exe "$runner_pid"
probe_boxes || fail "the probe did not answer ($(probe_story))"
if grep -q '^关闭占用程序' <<<"$boxes"; then
  fail "a program with no window was asked to close"
fi
answer 重启时删除 yes
wait_box_gone
expect_outcome red
after_program=$(pending_after "$after_folder")
[ "$(tail -n 1 <<<"$after_program")" = "\\??\\$program"$'\t' ] ||
  fail "the program's folder is not last: $after_program"
kill -0 "$runner" 2>/dev/null || fail "the program in the folder was ended"
echo "program folder, yes: named updater.exe, not asked to close, the folder pending"

# 5. End the helpers and the program, then restart the prefix: its pending operations run.
bash "$wine_prefix" stop "$root"
for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
started=()
[ -e "$work/locked.txt" ] && [ -e "$work/folder/inner.txt" ] && [ -e "$work/program/updater.exe" ] ||
  fail "gone before the restart"
timeout 120 bash "$wine_prefix" run "$root" 'C:\windows\system32\wineboot.exe' -r \
  >/dev/null 2>&1 </dev/null || fail "wineboot -r failed"
[ ! -e "$work/locked.txt" ] || fail "the file is still there after the restart"
[ ! -e "$work/folder" ] || fail "the folder is still there after the restart"
[ ! -e "$work/program" ] || fail "the program's folder is still there after the restart"
[ -e "$work/keep.txt" ] && [ -e "$work/keep-folder.txt" ] && [ -e "$work/package/valmoro.exe" ] ||
  fail "a file beside the targets went too"
left=$(pending)
[ -z "$left" ] || fail "operations left after the restart: $left"
echo "PASS: the restart removed the three targets, kept what lies beside them, cleared the value"
