#!/usr/bin/env bash
# The shipped program under the confined Wine (scripts/wine-prefix.sh), unpacked from its zip:
# a file named "　" (one U+3000, the blank a Chinese input method types in full-width mode)
# beside 相册.jpg and 报告.docx, named through the window and confirmed.
#   - Typed as T:\work\<name>\typed\　: the confirmation shows exactly that path, the outcome is
#     green, that file is gone, and its folder stays with both other files.
#   - Dropped onto the window: the field and the confirmation hold T:/work/<name>/dropped/　,
#     and only that file is deleted; its folder and the other files stay. tkdnd hands over
#     forward slashes, which Wine's del does not take (program_drop_wine_test.sh); Valmoro's
#     own removal, the last attempt, takes the file then.
#   - Dropped, a folder named "　" holding a file: rd takes forward slashes, so it goes, alone.
# Since it moves the pointer and reads the clipboard, ctest runs it alone (RUN_SERIAL).
# Usage: program_trimmed_names_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
#        <xdnd_drag_source> <unicode_input.exe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
drag_source=$(realpath "$4")
unicode_input=$(realpath "$5")
start_program_test trimmed

blank=$(printf '\xe3\x80\x80')

# The target beside the two files that must stay; as a folder holding a file where asked.
lay_out() { # folder [folder]
  mkdir -p "$1"
  echo photo >"$1/相册.jpg"
  echo report >"$1/报告.docx"
  if [ "${2:-}" = folder ]; then
    mkdir "$1/$blank"
    echo inner >"$1/$blank/inner.txt"
  else
    echo blank >"$1/$blank"
  fi
}

# The folder and its other files are all there, unchanged.
expect_others_stay() { # folder
  [ -d "$1" ] || fail "the folder $1 is gone"
  [ "$(cat "$1/相册.jpg" 2>/dev/null)" = photo ] || fail "$1/相册.jpg is gone or changed"
  [ "$(cat "$1/报告.docx" 2>/dev/null)" = report ] || fail "$1/报告.docx is gone or changed"
}

# Presses the delete button, checks that the confirmation shows `shown`, answers yes and waits
# up to 30 s for `path` to go; returns 1 when it is still there.
confirm_deletion() { # shown path
  local confirmation
  press_delete
  confirmation=$(box_text 确认删除)
  [ "$(tr -s ' ' <<<"$confirmation")" = "确定要强制删除吗？ $1 此操作不可恢复！" ] ||
    fail "the confirmation shows: $confirmation"
  answer 确认删除 yes
  wait_box_gone
  for _ in $(seq 300); do
    [ -e "$2" ] || return 0
    sleep 0.1
  done
  return 1
}

# Every check is reported, and the test fails at its end if any did.
count_failures

# Types `text` into the path field, then one U+3000 as an input method hands it over
# (unicode_input_win.cpp); the field must then hold both.
type_with_blank() { # text
  local x y got
  read -r x y <<<"$(spot_in "$window" entry)"
  xdo mousemove --window "$window" "$x" "$y" click 1
  sleep 0.2
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$1"
  bash "$wine_prefix" run "$root" "$unicode_input" 3000 >/dev/null 2>&1 ||
    fail "unicode_input could not type U+3000"
  got=$(field_of "$window")
  [ "$got" = "$1$blank" ] || fail "the field holds '$got', not the typed $1$blank"
}

# Drops `path` onto the window; the field must then hold `shown`.
drop_path() { # path shown
  local got
  drop "$window" label "$1" >/dev/null
  got=$(field_of "$window")
  [ "$got" = "$2" ] || fail "the drop of $2 put '$got' in the field"
}

start_window 'Valmoro v2\.0' "$win_work\\package\\valmoro.exe"
[ -n "$window" ] || { fail "the program's window did not open"; exit 1; }

# Typed: the file goes alone.
before=$failures
lay_out "$work/typed"
typed="$win_work\\typed\\$blank"
type_with_blank "$win_work\\typed\\"
confirm_deletion "$typed" "$work/typed/$blank" || fail "the typed $typed is still there"
expect_outcome green
expect_others_stay "$work/typed"
[ "$failures" -eq "$before" ] &&
  echo "typed $typed: deleted, green; its folder and both other files stay"

# Dropped, a file: Wine's del refuses forward slashes, and Valmoro's own removal, the last
# attempt, takes that file alone; nothing else goes.
before=$failures
lay_out "$work/dropped"
dropped="T:/work/$name/dropped/$blank"
drop_path "$work/dropped/$blank" "$dropped"
confirm_deletion "$dropped" "$work/dropped/$blank" || fail "the dropped $dropped is still there"
expect_outcome green
expect_others_stay "$work/dropped"
[ "$failures" -eq "$before" ] &&
  echo "dropped $dropped: deleted, green; its folder and both other files stay"

# Dropped, a folder: rd takes forward slashes, so it goes alone.
before=$failures
lay_out "$work/dropped_folder" folder
dropped="T:/work/$name/dropped_folder/$blank"
drop_path "$work/dropped_folder/$blank" "$dropped"
confirm_deletion "$dropped" "$work/dropped_folder/$blank" ||
  fail "the dropped $dropped is still there"
expect_outcome green
expect_others_stay "$work/dropped_folder"
[ "$failures" -eq "$before" ] &&
  echo "dropped folder $dropped: deleted, green; its folder and both other files stay"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: names of trimmed characters through the window under Wine"
