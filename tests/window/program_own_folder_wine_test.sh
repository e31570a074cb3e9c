#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under a confined Wine prefix of its own, in the
# way of its own target: its current folder, and the folder it runs from.
#   current: 1. started with its current folder at the target T:\work\<name>\proj: green and
#               the target gone. Wine, as Windows, keeps a process's current folder open, so
#               without the move first the folder stays (red, "Sharing violation").
#            2. started in a folder below the target: green, the target gone.
#            3. the folder picked in "选文件夹" (its path typed into the dialog), then deleted:
#               green, the folder gone. Windows' dialog, not told FOS_NOCHANGEDIR, moves the
#               current folder there; Wine 8's leaves it where it was, so under Wine this case
#               passes without the move too, and 1 and 2 are what prove it.
#   own:     4. started from its own unpacked folder, that folder is the target: everything but
#               valmoro.exe goes; no close question comes; the restart question names
#               "valmoro.exe（进程 N，Valmoro 本身）"; Valmoro keeps running, and yes records the
#               program and then its folder for the next restart. The prefix is then restarted
#               (wineboot -r): the folder goes and nothing stays pending.
# Beside each target a file and a folder whose name starts the same stay.
# Usage: program_own_folder_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
#        <pending_renames_probe.exe> current|own
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
pending_probe=$(realpath "$4")
cases=$5
# A session of its own: Wine carries out what is pending whenever one starts, and case 4 leaves
# something pending until it restarts the prefix itself.
bash "$wine_prefix" stop "$root"
trap 'end_test; bash "$wine_prefix" stop "$root"' EXIT
start_program_test own

# The operations pending for the next start, one a line: source, tab, new name. The probe
# always ends with 0; any other status is Wine's, from a probe that did not run.
pending() {
  local out status try
  for try in 1 2 3; do
    status=0
    out=$(bash "$wine_prefix" run "$root" "$pending_probe" 2>/dev/null) || status=$?
    [ "$status" = 0 ] && break
  done
  [ "$status" = 0 ] || fail "the pending probe did not run: exit $status"
  printf '%s' "${out//$'\r'/}"
}

# Starts the program from the package, in `folder` (a Linux path below T:), and waits for its
# window; `program` is its process.
start_program_in() {
  VALMORO_WINE_CWD=$1 bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" \
    >/dev/null 2>&1 &
  program=$!
  started+=("$program")
  window=$(wait_for_window '^Valmoro v2\.0$')
  [ -n "$window" ] || fail "no window"
  sleep 2 # Tk draws the widgets after the window is mapped
}

end_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  wait_for_no_window '^Valmoro v2\.0$' 10 || true
}

# Presses the delete button and answers the confirmation yes once it shows `shown`.
confirm_deletion() {
  local shown=$1 confirmation
  press_delete
  confirmation=$(box_text 确认删除 | tr -s ' ')
  [ "$confirmation" = "确定要强制删除吗？ $shown 此操作不可恢复！" ] ||
    fail "the confirmation is not about $shown: $confirmation"
  answer 确认删除 yes
}

# A target folder with a file and a folder inside, and beside it a file and a folder whose
# names start the same.
make_target() {
  mkdir -p "$1/src/deep" "${1}2"
  echo inside >"$1/src/a.txt"
  echo beside >"${1}.txt"
}

expect_gone_and_beside_kept() {
  [ ! -e "$1" ] || fail "$1 is still there: $(ls -R "$1")"
  [ -d "${1}2" ] && [ -e "${1}.txt" ] || fail "something beside $1 went too"
}

if [ "$cases" = current ]; then
  # 1. Started in the target itself.
  make_target "$work/proj"
  start_program_in "$work/proj"
  set_field "$window" "$win_work\\proj"
  confirm_deletion "$win_work\\proj"
  expect_outcome green
  expect_gone_and_beside_kept "$work/proj"
  end_program
  echo "1. started in the target: green, the target gone"

  # 2. Started in a folder below it.
  make_target "$work/below"
  start_program_in "$work/below/src/deep"
  set_field "$window" "$win_work\\below"
  confirm_deletion "$win_work\\below"
  expect_outcome green
  expect_gone_and_beside_kept "$work/below"
  end_program
  echo "2. started below the target: green, the target gone"

  # 3. Picked in the folder dialog, its path typed into the dialog's name field.
  make_target "$work/picked"
  start_program_in "$work"
  read -r x y <<<"$(spot_in "$window" folder)"
  xdo mousemove --window "$window" "$x" "$y" click 1
  dialog=$(wait_for_window '^选择要删除的文件夹$')
  [ -n "$dialog" ] || fail "no folder dialog"
  sleep 1
  read -r x y <<<"$(xdo getwindowgeometry --shell "$dialog" | sed -n 's/^WIDTH=//p;s/^HEIGHT=//p' | tr '\n' ' ')"
  # The dialog's name field lies across its foot, above the buttons.
  xdo mousemove --window "$dialog" $((x * 2 / 3)) $((y - 47)) click 1
  sleep 0.3
  xdotool type --delay 20 "$win_work\\picked"
  xdotool key Return
  wait_for_no_window '^选择要删除的文件夹$' 10 || fail "the folder dialog stays open"
  picked="T:/work/$name/picked"
  [ "$(field_of "$window")" = "$picked" ] || fail "the field does not hold $picked: $(field_of "$window")"
  confirm_deletion "$picked"
  expect_outcome green
  expect_gone_and_beside_kept "$work/picked"
  end_program
  echo "3. picked in the folder dialog: green, the folder gone"
else
  # 4. Its own folder, started from there.
  package="$win_work\\package"
  before=$(pending)
  [ -z "$before" ] || fail "operations pending before the test: $before"
  mkdir -p "$work/package2"
  echo beside >"$work/package.txt"
  start_program_in "$work/package"
  set_field "$window" "$package"
  confirm_deletion "$package"
  # The restart question is the first box: box_text fails on any other, the close question
  # among them.
  question=$(box_text 重启时删除 | tr -s ' ')
  own_line="valmoro\.exe（进程 [0-9]+，Valmoro 本身）"
  [[ "$question" =~ ^"现在无法删除: $package 正在使用它的程序: "$own_line" 是否在下次重启电脑时删除它？"$ ]] ||
    fail "the restart question does not name Valmoro itself alone: $question"
  left=$(cd "$work/package" && ls -A)
  [ "$left" = valmoro.exe ] || fail "more than the program stayed: $left"
  answer 重启时删除 yes
  wait_box_gone
  expect_outcome red
  kill -0 "$program" 2>/dev/null || fail "Valmoro did not keep running"
  [ -n "$(xdotool_once search --onlyvisible --name '^Valmoro v2\.0$')" ] || fail "its window went"
  expected="\\??\\$package\\valmoro.exe"$'\t'$'\n'"\\??\\$package"$'\t'
  after=$(pending)
  for _ in $(seq 30); do
    [ "$after" != "$before" ] && break
    sleep 0.5
    after=$(pending)
  done
  [ "$after" = "$expected" ] || fail "yes did not record the program and then its folder: $after"
  echo "4. its own folder: all but valmoro.exe gone, named as itself, no close question, still running, the program and its folder pending"

  # The restart carries them out.
  bash "$wine_prefix" stop "$root"
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  started=()
  timeout 120 bash "$wine_prefix" run "$root" 'C:\windows\system32\wineboot.exe' -r \
    >/dev/null 2>&1 </dev/null || fail "wineboot -r failed"
  [ ! -e "$work/package" ] || fail "the package folder is still there after the restart"
  [ -d "$work/package2" ] && [ -e "$work/package.txt" ] || fail "something beside it went too"
  [ -z "$(pending)" ] || fail "operations left after the restart: $(pending)"
  echo "   after the restart: the folder gone, nothing beside it, nothing pending"
fi
echo "PASS: $cases"
