#!/usr/bin/env bash
# The shipped program, unpacked from its zip, through its window, in a throwaway copy of a
# confined Wine prefix: the system's own folders, the driver store and the package root (made
# in the copy, since Wine has none), the prefix user's profile and its Desktop and Documents,
# and a second profile the copy's registry lists, typed and confirmed, are refused in red with
# their texts, no tool starts (Wine's trace of the processes the program starts), no question
# follows, and the copy's drive_c keeps every entry; a file in C:\windows\temp, one in the
# user's Documents and a WindowsApps on T: are still deleted, green; a stream of a file on T: is
# refused in red, and the file keeps its mode and content.
#
# A guard rail that gave way here would run rd /s /q on C:\windows or C:\users. Wine links the
# user folders under C:\users to HOME and shows those links as folders, so before anything is
# aimed at C: the test makes sure the copy leads nowhere else: every link under its drive_c
# is made a plain folder, and it refuses to run if any link there still leads out of the
# copy's prefix, or if the program's HOME lies outside the copy.
# Usage: program_system_folders_wine_test.sh <folder> <valmoro.exe> <box-probe> <unicode_input.exe>
#   <folder> holds the template prefix (made once, kept) and each run's copy (removed).
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
wine_prefix=$repo/scripts/wine-prefix.sh
base=$(realpath -m "$1")
exe=$(realpath "$2")
probe=$(realpath "$3")
unicode_input=$(realpath "$4")
template=$base/template
root=$base/copy-$$
[ -n "$base" ] && [ "$root" != / ] || fail "no folder for the copy"

# The template: a confined prefix of its own, whose servers are ended before it is copied.
if [ ! -f "$template/prefix/.valmoro-confined" ]; then
  bash "$wine_prefix" ensure "$template"
fi
bash "$wine_prefix" stop "$template"
WINEPREFIX=$template/prefix wineserver -w 2>/dev/null || true

# A copy left by a run that was cut off goes first (ctest runs one at a time).
for stale in "$base"/copy-*; do
  [ -d "$stale" ] || continue
  bash "$wine_prefix" stop "$stale" >/dev/null 2>&1 || true
  chmod -R u+w "$stale" 2>/dev/null || true
  rm -rf "$stale"
done
mkdir -p "$root/t/bin" "$root/t/tmp" "$root/home"
trap 'bash "$wine_prefix" stop "$root" >/dev/null 2>&1 || true; end_test' EXIT
made+=("$root")
cp -a "$template/prefix" "$template/locale" "$root/"
drive_c=$root/prefix/drive_c
# The copy's T: is its own; its user folders lead to the template's HOME: plain folders now.
ln -sfn "$root/t" "$root/prefix/dosdevices/t:"
while IFS= read -r -d '' link; do
  rm -f "$link" && mkdir -p "$link"
done < <(find "$drive_c" -type l -print0)

# Refuses to go on unless every link under drive_c stays inside the copy's prefix.
check_no_way_out() {
  local link target
  while IFS= read -r -d '' link; do
    target=$(realpath -m "$link")
    case "$target" in
      "$root/prefix"/*) ;;
      *) fail "refusing to run: $link leads out of the copy, to $target" ;;
    esac
  done < <(find "$drive_c" -type l -print0)
}
check_no_way_out

# Wine names its one account's profile after the Unix user.
user=$(id -un)
[ -d "$drive_c/users/$user/Documents" ] || fail "the copy has no C:\\users\\$user\\Documents"
mkdir -p "$drive_c/windows/system32/DriverStore/FileRepository"
# Wine names no package root and lists one profile: the copy's registry gets a package root and
# a second account, whose profile is named through a variable, as Windows' own accounts are.
mkdir -p "$drive_c/Program Files/WindowsApps/Microsoft.WindowsNotepad_11.0_x64__8wekyb3d8bbwe" \
  "$drive_c/users/ana/Documents"
# A WindowsApps on another drive, left after Windows moved away from it: still a target.
mkdir -p "$root/t/WindowsApps/Microsoft.WindowsNotepad_10.0_x64__8wekyb3d8bbwe"
# A file whose stream is typed: its mode and content must stay.
mkdir -p "$root/t/文档"
printf '机密\n' >"$root/t/文档/合同.txt"
chmod 0640 "$root/t/文档/合同.txt"
contract_before=$(stat -c '%a %s' "$root/t/文档/合同.txt")

bash "$wine_prefix" ensure "$root"
registry_add() { # key value type data
  bash "$wine_prefix" run "$root" 'C:\windows\system32\reg.exe' add "$1" /v "$2" /t "$3" \
    /d "$4" /f >/dev/null 2>&1 || fail "reg add $1 $2 failed"
}
registry_add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Appx' PackageRoot REG_SZ \
  'C:\Program Files\WindowsApps'
registry_add 'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList\S-1-5-21-1-2-3-1001' \
  ProfileImagePath REG_EXPAND_SZ '%SystemDrive%\users\ana'
export DISPLAY
DISPLAY=$(cat "$root/display")

work=$root/t/work
win_work='T:\work'
mkdir -p "$work"
trace=$root/trace.txt
shot=$root/shot.png
unpack_package "$exe" "$work"

WINEDEBUG=+process bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" \
  >/dev/null 2>"$trace" &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
sleep 2 # Tk draws the widgets after the window is mapped

# With Wine running in the copy: still no way out, and the program's HOME lies inside.
check_no_way_out
program=$(xdo getwindowpid "$window")
program_home=$(tr '\0' '\n' <"/proc/$program/environ" | sed -n 's/^HOME=//p')
case "$(realpath -m "$program_home")" in
  "$root"/*) ;;
  *) fail "refusing to run: the program's HOME is $program_home, outside the copy" ;;
esac

# Every entry of drive_c by its kind, mode and size.
listing() { (cd "$drive_c" && find . -mindepth 1 -printf '%p %y %m %s\n' | LC_ALL=C sort); }
drive_c_before=$(listing)
[ "$(wc -l <<<"$drive_c_before")" -gt 500 ] || fail "drive_c holds almost nothing to compare"

# A check that fails is reported and the test goes on, so that one run shows every case.
failures=0
report() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Deletes the path through the window, answering the confirmation yes; sets `mark` to the
# trace's line before it.
delete_through_window() {
  mark=$(($(wc -l <"$trace") + 1))
  type_into_field "$1"
  press_delete
  answer 确认删除 yes
  wait_box_gone
}

expect_result() { # text
  result_reads "$1" || report "the result area reads \"$shown\", not \"$1\""
}

system_text="不能强制删除系统文件夹:"
profile_text="不能强制删除用户的配置文件夹:"
user_text="不能强制删除用户文件夹:"
stream_text="不能强制删除文件的数据流:"
refusals=(
  "$system_text" 'C:\windows\system32'
  "$system_text" 'C:\windows'
  "$system_text" 'C:\users'
  "$system_text" 'C:\ProgramData'
  "$system_text" 'c:\WINDOWS\WinSxS\'
  "$system_text" 'C:\windows\system32\DriverStore'
  "$system_text" 'C:\Program Files\WindowsApps'
  "$profile_text" 'C:\users\ana'
  "$profile_text" "C:\\users\\$user"
  "$user_text" "C:\\users\\$user\\Desktop"
  "$user_text" "C:\\users\\$user\\Documents"
  "$stream_text" 'T:\文档\合同.txt:密文'
)
for ((i = 0; i < ${#refusals[@]}; i += 2)); do
  text=${refusals[i]}
  target=${refusals[i + 1]}
  delete_through_window "$target"
  expect_result "$text
$target"
  expect_outcome red
  # The outcome is shown once the deletion has ended: any question would be up by now.
  sleep 1
  probe_boxes || probe_boxes || report "the box probe did not answer after $target"
  [ -z "$boxes" ] || report "a question came after $target: $boxes"
  tools=$(started_tools "$mark")
  [ -z "$tools" ] || report "tools started for $target:
$tools"
  echo "$target: red, no tool, no question"
done
[ "$(listing)" = "$drive_c_before" ] || report "drive_c changed:
$(diff <(echo "$drive_c_before") <(listing) | head -20)"
[ "$(stat -c '%a %s' "$root/t/文档/合同.txt")" = "$contract_before" ] &&
  [ "$(cat "$root/t/文档/合同.txt")" = "机密" ] ||
  report "合同.txt changed: $(stat -c '%a %s' "$root/t/文档/合同.txt" 2>&1)"

# Inside the Windows folder and inside the user's Documents, a file is still a target.
deletes_green() { # Linux path, Windows path
  echo "made by the test" >"$1"
  delete_through_window "$2"
  for _ in $(seq 300); do
    [ -e "$1" ] || break
    sleep 0.2
  done
  if [ -e "$1" ]; then
    report "$2 is still there"
  else
    expect_result "删除成功！"
    expect_outcome green
    echo "$2: green, gone"
  fi
}
deletes_green "$drive_c/windows/temp/valmoro-system-folders.txt" \
  'C:\windows\temp\valmoro-system-folders.txt'
deletes_green "$drive_c/users/$user/Documents/valmoro-user-folders.txt" \
  "C:\\users\\$user\\Documents\\valmoro-user-folders.txt"
delete_through_window 'T:\WindowsApps'
for _ in $(seq 300); do
  [ -e "$root/t/WindowsApps" ] || break
  sleep 0.2
done
if [ -e "$root/t/WindowsApps" ]; then
  report "T:\\WindowsApps is still there"
else
  expect_result "删除成功！"
  expect_outcome green
  echo 'T:\WindowsApps: green, gone'
fi
[ "$(listing)" = "$drive_c_before" ] || report "beside the files, drive_c changed:
$(diff <(echo "$drive_c_before") <(listing) | head -20)"

close_windows '^Valmoro v2\.0$'
started=()
[ "$failures" -eq 0 ] || exit 1
echo "PASS: every system and user folder and the stream red with no tool and no question," \
  "drive_c and 合同.txt whole, the files in C:\\windows\\temp and Documents and T:\\WindowsApps" \
  "deleted"
