#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under the confined Wine, started from a folder of
# the user's (its current folder holds a README.txt and a licenses\ of the user's own):
#   - a folder whose tree lies past MAX_PATH, with a read-only file at the bottom. Wine's rd
#     fails on it, says "Success." and empties its current folder; the tools start in a folder
#     of the deletion's own, so nothing of the user's goes. (Whether the tree goes is not asked
#     here: Wine's rd cannot remove it.)
#   - a folder holding names that Win32 rewrites (nul, con.txt, a., "b ", files and folders
#     among them): green, gone, at the first delete command, every tool given the folder's
#     \\?\ form.
# In both the files beside the targets, every file in the exe's folder, the prefix's system
# folder and its Windows\Temp are as they were. The tools' command lines come from Wine's own
# trace of the processes the program starts (WINEDEBUG=+process), so the tools are the
# prefix's own and nothing stands in for them. It moves the pointer and types, so ctest runs it
# alone (RUN_SERIAL), which also keeps other tests' files out of Windows\Temp.
# Usage: program_inside_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
start_program_test inside
mkdir -p "$work/case"
trace=$root/trace-$$.txt
made+=("$trace")
system_folder=$root/prefix/drive_c/windows/system32
windows_temp=$root/prefix/drive_c/windows/temp


# The folder the program is started from, with the user's files.
started_from=$work/started-from
mkdir -p "$started_from/licenses"
echo "the user's own" >"$started_from/README.txt"
echo "the user's licence" >"$started_from/licenses/mine.txt"
echo "用户的文件" >"$started_from/用户.txt"

# Beside the targets.
echo "beside" >"$work/case/beside.txt"
mkdir -p "$work/case/other"
echo "other" >"$work/case/other/f.txt"
echo "a rewritten a. would name this" >"$work/case/a"

# A tree whose deepest file lies about 300 characters down, read-only at the bottom.
deep=$work/case/deep
bottom=$deep
for _ in 1 2 3 4 5 6 7; do bottom=$bottom/$(printf 'd%.0s' $(seq 40)); done
mkdir -p "$bottom"
echo "deep" >"$bottom/f.txt"
echo "read-only" >"$bottom/ro.txt"
chmod a-w "$bottom/ro.txt"
deep_depth=$((${#win_work} + ${#bottom} - ${#work} + 7)) # and \ro.txt
[ "$deep_depth" -gt 300 ] || fail "the deep tree is only $deep_depth characters deep"

# Names a Linux program leaves, which Win32 rewrites.
names=$work/case/names
mkdir -p "$names/x." "$names/aux" "$names/c " "$names/plain"
for f in nul con.txt a. "b " plain.txt; do echo "$f" >"$names/$f"; done
for d in x. aux "c " plain; do echo "in $d" >"$names/$d/in.txt"; done

# Every entry under a folder with its kind, mode and size, and every file's content, leaving out
# the paths given.
snapshot() { # folder [left-out path...]
  local dir=$1 p
  shift
  local -a skip=()
  for p in "$@"; do skip+=(-path "$p" -prune -o); done
  (cd "$dir" && find . "${skip[@]}" -printf '%p %y %m %s\n' | LC_ALL=C sort &&
    find . "${skip[@]}" -type f -print0 | LC_ALL=C sort -z | xargs -0r md5sum)
}
# The system folder by each entry's kind, mode, size and time of change: reading all its
# bytes would take longer than the test.
listing() { (cd "$1" && find . -mindepth 1 -printf '%p %y %m %s %T@\n' | LC_ALL=C sort); }
work_before=$(snapshot "$work" ./case/deep ./case/names)
system_before=$(listing "$system_folder")
temp_before=$(listing "$windows_temp")

VALMORO_WINE_CWD=$started_from WINEDEBUG=+process \
  bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" >/dev/null 2>"$trace" &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
sleep 2 # Tk draws the widgets after the window is mapped

# A check that fails is reported and the test goes on, so that one run shows every case.
failures=0
report() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Deletes `path` (its Windows form) through the window, answering the confirmation yes; sets
# `mark` to the trace's line before it, and `outcome` to "gone" once `target` (its Linux form)
# is, or to "stays" once the offer to delete it at the next restart comes, which is refused.
delete_through_window() { # windows-path target
  mark=$(($(wc -l <"$trace") + 1))
  set_field "$window" "$1"
  press_delete
  answer 确认删除 yes
  wait_box_gone
  outcome=
  for _ in $(seq 600); do
    if [ ! -e "$2" ]; then
      outcome=gone
      return 0
    fi
    if bash "$wine_prefix" run "$root" "$probe" 2>/dev/null | tr -d '\r' | grep -q '^重启时删除'; then
      answer 重启时删除 no
      wait_box_gone
      outcome=stays
      return 0
    fi
    sleep 0.2
  done
  fail "the deletion of $1 did not end within 120 s"
}

# The deep tree: whatever becomes of it, nothing beside it changes.
delete_through_window "$win_work\\case\\deep" "$deep"
deep_tools=$(started_tools "$mark")
echo "the deep tree: $outcome; the tools started:"
printf '%s\n' "$deep_tools"
grep -qF "attrib -R -S -H \\\\?\\$win_work\\case\\deep /S /D" <<<"$deep_tools" ||
  report "attrib did not get the deep tree's \\\\?\\ form"
work_after=$(snapshot "$work" ./case/deep ./case/names)
[ "$work_after" = "$work_before" ] ||
  report "beside the deep tree, the folder started from or the exe's folder changed:
$(diff <(echo "$work_before") <(echo "$work_after") | head -20)"

# The names: green at the first delete command, every tool given the \\?\ form.
delete_through_window "$win_work\\case\\names" "$names"
if [ "$outcome" = gone ]; then
  expect_outcome green
else
  report "the folder of names is still there: $(ls -A "$names" | tr '\n' '|')"
fi
names_tools=$(started_tools "$mark")
extended="\\\\?\\$win_work\\case\\names"
tools='C:\windows\system32'
expected="$tools\\attrib.exe	attrib -R -S -H $extended /S /D
$tools\\takeown.exe	takeown /F $extended /R /A /D Y
$tools\\icacls.exe	icacls $extended /grant *S-1-5-32-544:F /T /C /Q
$tools\\cmd.exe	cmd /d /e:on /v:off /c rd /s /q \"$extended\""
[ "$names_tools" = "$expected" ] || report "the tools started for the names:
$names_tools
expected:
$expected"

close_windows '^Valmoro v2\.0$'
started=()

work_after=$(snapshot "$work" ./case/deep ./case/names)
[ "$work_after" = "$work_before" ] ||
  report "beside the targets, the folder started from or the exe's folder changed:
$(diff <(echo "$work_before") <(echo "$work_after") | head -20)"
[ "$(listing "$system_folder")" = "$system_before" ] || report "the prefix's system folder changed:
$(diff <(echo "$system_before") <(listing "$system_folder") | head -20)"
[ "$(listing "$windows_temp")" = "$temp_before" ] || report "Windows\\Temp changed:
$(diff <(echo "$temp_before") <(listing "$windows_temp") | head -20)"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: nothing beside the deep tree changed; the names went at the first command, every" \
  "tool given $extended"
