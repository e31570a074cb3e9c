#!/usr/bin/env bash
# The shipped program under the confined Wine (scripts/wine-prefix.sh), unpacked from its zip,
# through its window: a path on Q:, which is no drive in the prefix (its drives are C: and T:).
#   - With HKCU\Network\Q\RemotePath set to \\nas\共享, as a drive mapped in the user's own
#     session leaves it: Q:\报告.docx, typed and confirmed, is red with "找不到目标:", the path,
#     and the line that names the share and the path in its UNC form.
#   - Without that key: the line that says what to do instead.
#   - A missing file on T:, which is a drive, is "找不到目标:" and its path alone.
# In each case no tool starts (Wine's trace of the processes the program starts) and no
# question follows. The key is removed again whichever way the test ends. Since it types into
# the window, ctest runs it alone (RUN_SERIAL).
# Usage: program_mapped_drive_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
#        <unicode_input.exe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
unicode_input=$(realpath "$4")
start_program_test mapped-drive
trace=$work/trace.txt

reg() { bash "$wine_prefix" run "$root" 'C:\windows\system32\reg.exe' "$@" >/dev/null 2>&1; }
trap 'reg delete "HKCU\\Network\\Q" /f || true; end_test' EXIT

# Every check is reported, and the test fails at its end if any did.
count_failures

expect_result() { # text
  result_reads "$1" || fail "the result area reads \"$shown\", not \"$1\""
}

# Confirms the path in the field and checks the red outcome, with no tool and no question.
delete_and_expect() { # what result
  local mark tools
  mark=$(($(wc -l <"$trace") + 1))
  press_delete
  answer 确认删除 yes
  wait_box_gone
  expect_result "$2"
  expect_outcome red
  sleep 1
  probe_boxes || probe_boxes || fail "the box probe did not answer after $1"
  [ -z "$boxes" ] || fail "a question came after $1: $boxes"
  tools=$(started_tools "$mark")
  [ -z "$tools" ] || fail "tools started for $1:
$tools"
  echo "$1: red, no tool, no question"
}

reg add 'HKCU\Network\Q' /v RemotePath /t REG_SZ /d '\\nas\共享' /f ||
  fail "could not set HKCU\\Network\\Q"

WINEDEBUG=+process bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" \
  >/dev/null 2>"$trace" &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$') || fail "the program's window did not open"
sleep 2 # Tk draws the widgets after the window is mapped

type_into_field 'Q:\报告.docx'
delete_and_expect "Q: mapped to a share" "找不到目标:
Q:\\报告.docx
Q: 是映射到 \\\\nas\\共享 的网络驱动器，以管理员身份运行的程序看不到它。请改用: \\\\nas\\共享\\报告.docx"

reg delete 'HKCU\Network\Q' /f || fail "could not remove HKCU\\Network\\Q"
type_into_field 'Q:\报告.docx'
delete_and_expect "Q: named by no share" "找不到目标:
Q:\\报告.docx
Q: 不是此程序能看到的驱动器。映射的网络驱动器在以管理员身份运行的程序中不可见，请改用 \\\\服务器\\共享\\… 形式的路径。"

type_into_field "$win_work\\missing.docx"
delete_and_expect "a missing file on T:" "找不到目标:
$win_work\\missing.docx"

close_windows '^Valmoro v2\.0$'
started=()
[ "$failures" -eq 0 ] || exit 1
echo "PASS: a path on an unseen drive says why and what to type, with no tool; T: as before"
