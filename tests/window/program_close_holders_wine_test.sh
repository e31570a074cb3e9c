#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under a confined Wine prefix of its own: holders
# with a window (valmoro_win_window_holder) asked to close before the restart question.
#   file:   1. a helper that closes on WM_CLOSE holds T:\work\<name>\one\held.txt; yes to
#              "关闭占用程序": the helper ends, the outcome turns green, the file is gone and the
#              file beside it stays; no restart question comes.
#           2. the same helper, answered no: it is still running and "重启时删除" follows.
#           3. a helper that ignores WM_CLOSE, answered yes: after the wait (the program's
#              60 s, which the shipped exe does not let a test shorten) the outcome is red,
#              "重启时删除" follows and the helper is still running: it was never ended.
#   folder: 5. a helper with a window started from inside a folder target (its own exe lies
#              there; it holds nothing else): asked and answered yes, it closes and the folder
#              goes at once. The lookup names such a process by its program file, so this case
#              passes only with that source of the lookup.
# Every restart question is answered no, so nothing is left pending in the prefix. With
# VALMORO_SCREENSHOTS=<folder> case 1 saves the window with the question over it as
# screenshot-wine-close-question.png.
# Usage: program_close_holders_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
#        <valmoro_win_window_holder.exe> file|folder
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
window_holder=$(realpath "$4")
cases=$5
# A session of its own: nothing else's windows or handles in the prefix.
bash "$wine_prefix" stop "$root"
trap 'end_test; bash "$wine_prefix" stop "$root"' EXIT
start_program_test close

cp "$window_holder" "$work/window_holder.exe"

running() { kill -0 "$1" 2>/dev/null; }

# Whether the helper ends within `seconds`.
ends_within() {
  local seconds=$1
  for _ in $(seq $((seconds * 5))); do
    running "$helper" || return 0
    sleep 0.2
  done
  return 1
}

# The close question, its line ends read as blanks: the path as typed, the helper alone, the
# question.
expect_close_question() {
  local typed=$1 text expected
  text=$(box_text 关闭占用程序 | tr -s ' ')
  expected="现在无法删除: $typed 正在使用它的程序: $(basename "$helper_exe_name")（进程 $helper_pid） 是否让这些程序关闭，然后再删除？关闭前它们可以保存未保存的内容。"
  [ "$text" = "$expected" ] || fail "the close question is not as expected:
  got:      $text
  expected: $expected"
}

bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" >/dev/null 2>&1 &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
[ -n "$window" ] || fail "no window"
sleep 2 # Tk draws the widgets after the window is mapped

if [ "$cases" = file ]; then
  helper_exe_name=window_holder.exe
  for n in one two three; do
    mkdir -p "$work/$n"
    echo held >"$work/$n/held.txt"
    echo beside >"$work/$n/beside.txt"
  done

  # 1. Closes on WM_CLOSE, answered yes.
  start_helper "$win_work\\window_holder.exe" close "$win_work\\one\\held.txt"
  typed="$win_work\\one\\held.txt"
  delete_path "$typed"
  expect_close_question "$typed"
  if [ -n "${VALMORO_SCREENSHOTS:-}" ]; then
    capture "$VALMORO_SCREENSHOTS/screenshot-wine-close-question.png"
  fi
  answer 关闭占用程序 yes
  ends_within 30 || fail "the helper did not end after yes"
  expect_outcome green
  [ ! -e "$work/one/held.txt" ] || fail "the file is still there"
  [ -e "$work/one/beside.txt" ] || fail "the file beside it went too"
  expect_no_box
  echo "1. closes, yes: the helper ended, green, the file gone, the one beside it kept"

  # 2. The same helper, answered no.
  start_helper "$win_work\\window_holder.exe" close "$win_work\\two\\held.txt"
  typed="$win_work\\two\\held.txt"
  delete_path "$typed"
  expect_close_question "$typed"
  answer 关闭占用程序 no
  box_text 重启时删除 >/dev/null
  running "$helper" || fail "the helper ended although no was answered"
  answer 重启时删除 no
  wait_box_gone
  expect_outcome red
  running "$helper" || fail "the helper ended although no was answered"
  [ -e "$work/two/held.txt" ] || fail "the file went although it is held"
  echo "2. closes, no: the restart question followed, the helper still runs"

  # 3. Ignores WM_CLOSE, answered yes: the whole wait, then red and the restart question.
  start_helper "$win_work\\window_holder.exe" ignore "$win_work\\three\\held.txt"
  typed="$win_work\\three\\held.txt"
  delete_path "$typed"
  expect_close_question "$typed"
  answer 关闭占用程序 yes
  asked_at=$SECONDS
  # The wait's bound is 60 s; then the deletion runs again and asks.
  restart_question=$(box_text 重启时删除 240)
  waited=$((SECONDS - asked_at))
  [ "$waited" -ge 55 ] || fail "the restart question came after $waited s, before the wait ended"
  case "$restart_question" in
    *"window_holder.exe（进程 $helper_pid）"*) ;;
    *) fail "the restart question does not name the helper: $restart_question" ;;
  esac
  running "$helper" || fail "the helper that ignores WM_CLOSE was ended"
  answer 重启时删除 no
  wait_box_gone
  expect_outcome red
  running "$helper" || fail "the helper that ignores WM_CLOSE was ended"
  [ -e "$work/three/held.txt" ] || fail "the file went although it is held"
  echo "3. ignores, yes: after ${waited} s red and the restart question, the helper still runs"
else
  # 5. A windowed helper run from inside the folder target, answered yes.
  helper_exe_name=window_holder.exe
  mkdir -p "$work/five/app"
  cp "$work/window_holder.exe" "$work/five/app/window_holder.exe"
  echo inner >"$work/five/inner.txt"
  start_helper "$win_work\\five\\app\\window_holder.exe" close
  typed="$win_work\\five"
  delete_path "$typed"
  expect_close_question "$typed"
  answer 关闭占用程序 yes
  ends_within 30 || fail "the helper did not end after yes"
  expect_outcome green
  [ ! -e "$work/five" ] || fail "the folder is still there"
  [ -e "$work/window_holder.exe" ] || fail "the file beside the folder went too"
  expect_no_box
  echo "5. run from inside the folder, yes: it closed, green, the folder gone"
fi
echo "PASS: $cases"
