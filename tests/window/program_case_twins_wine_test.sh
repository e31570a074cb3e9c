#!/usr/bin/env bash
# The shipped program under the confined Wine (scripts/wine-prefix.sh), unpacked from its zip,
# with names that differ only in case. Wine finds a name case-blind where the exact one is
# missing, and T: is a Linux folder, so Linux makes the twins there and Wine sees them.
#   - A folder T:\work\<name>\proj\build beside its twin Build, which holds 论文.docx and
#     数据.csv: typed, confirmed, green; build alone is gone, Build keeps both files.
#   - A file src\README.txt beside Readme.txt and readme.TXT: green, the file alone is gone,
#     both twins keep their content.
#   - src\README.TXT then, where only the two twins are left and neither has that exact name:
#     red, and both stay.
#   - proj\build\.. is asked as proj, the folder that would go; answered no, nothing changes.
# Since it types into the window, ctest runs it alone (RUN_SERIAL).
# Usage: program_case_twins_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
start_program_test case-twins

mkdir -p "$work/proj/build" "$work/proj/Build" "$work/proj/src" "$work/src"
echo object >"$work/proj/build/obj.o"
echo thesis >"$work/proj/Build/论文.docx"
echo data >"$work/proj/Build/数据.csv"
echo code >"$work/proj/src/main.c"
echo upper >"$work/src/README.txt"
echo mixed >"$work/src/Readme.txt"
echo lower >"$work/src/readme.TXT"

# Every check is reported, and the test fails at its end if any did.
count_failures

# The file holds exactly `content`.
expect_content() { # file content
  [ "$(cat "$1" 2>/dev/null)" = "$2" ] || fail "$1 is gone or changed"
}

# Replaces the path field's text with `text`, checked by reading the field back.
type_path() { # text
  local x y got
  read -r x y <<<"$(spot_in "$window" entry)"
  xdo mousemove --window "$window" "$x" "$y" click 1
  sleep 0.2
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$1"
  got=$(field_of "$window")
  [ "$got" = "$1" ] || fail "the field holds '$got', not the typed $1"
}

# Presses the delete button and checks that the confirmation names `shown`; answers it.
confirm() { # shown yes|no
  local confirmation
  press_delete
  confirmation=$(box_text 确认删除)
  [ "$(tr -s ' ' <<<"$confirmation")" = "确定要强制删除吗？ $1 此操作不可恢复！" ] ||
    fail "the confirmation shows: $confirmation"
  answer 确认删除 "$2"
  wait_box_gone
}

# Waits up to 30 s for the path to go; returns 1 when it is still there.
wait_gone() { # path
  for _ in $(seq 300); do
    [ -e "$1" ] || return 0
    sleep 0.1
  done
  return 1
}

start_window 'Valmoro v2\.0' "$win_work\\package\\valmoro.exe"
[ -n "$window" ] || { fail "the program's window did not open"; exit 1; }

# The folder beside its twin.
before=$failures
type_path "$win_work\\proj\\build"
confirm "$win_work\\proj\\build" yes
wait_gone "$work/proj/build" || fail "proj/build is still there"
expect_outcome green
[ -d "$work/proj/Build" ] || fail "the twin folder Build is gone"
expect_content "$work/proj/Build/论文.docx" thesis
expect_content "$work/proj/Build/数据.csv" data
expect_content "$work/proj/src/main.c" code
[ "$failures" -eq "$before" ] && echo "proj\\build: gone alone, green; Build keeps 论文.docx and 数据.csv"

# The file beside two twins.
before=$failures
type_path "$win_work\\src\\README.txt"
confirm "$win_work\\src\\README.txt" yes
wait_gone "$work/src/README.txt" || fail "src/README.txt is still there"
expect_outcome green
expect_content "$work/src/Readme.txt" mixed
expect_content "$work/src/readme.TXT" lower
[ "$failures" -eq "$before" ] && echo "src\\README.txt: gone alone, green; both twins keep their content"

# A name that only case-blind matches, twice: nothing is touched.
before=$failures
type_path "$win_work\\src\\README.TXT"
confirm "$win_work\\src\\README.TXT" yes
expect_outcome red
expect_content "$work/src/Readme.txt" mixed
expect_content "$work/src/readme.TXT" lower
[ "$failures" -eq "$before" ] && echo "src\\README.TXT beside two twins: red, both stay"

# The question names the folder that .. leads to.
before=$failures
type_path "$win_work\\proj\\build\\.."
confirm "$win_work\\proj" no
expect_content "$work/proj/src/main.c" code
expect_content "$work/proj/Build/论文.docx" thesis
[ "$failures" -eq "$before" ] && echo "proj\\build\\..: asked as $win_work\\proj; answered no, all stays"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: only the confirmed entry goes beside its case twins, through the window under Wine"
