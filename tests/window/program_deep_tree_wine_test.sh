#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under the confined Wine: a folder of the user's
# whose tree lies well past 260 characters, with a read-only file at the bottom, typed into the
# window and deleted.
#   - The outcome is green and the folder is gone: Wine's rd and del fail on such a tree (and
#     print "Success."), and Valmoro's own removal, the last attempt, takes it.
#   - The files beside the folder, every file of the program's own folder and the prefix's
#     system folder are as they were.
# Under Wine 8, rd /s /q of such a tree also empties its current folder, and the tools run in
# Valmoro's: the program is started in a throwaway folder of the test's own (cmd's start /d),
# never in its own folder, and the test says what became of that folder.
# Usage: program_deep_tree_wine_test.sh <wine-root> <valmoro.exe> <box-probe> [levels]
# With `levels` the tree is instead a chain of that many folders named d (2,000 make a path of
# about 4,000 characters), waited for up to a second a level: bench/wine_deep_window.sh runs it
# so, since under Wine that takes minutes, too long for the test suite.
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
program_test_args "$1" "$2" "$3"
levels=${4:-}
start_program_test deep-tree
mkdir -p "$work/user" "$work/throwaway"

# The user's folder: the deep tree, a file and a folder beside it (the folder's name starts
# with the tree's).
tree=$work/user/node_modules
deep=$tree
if [ -n "$levels" ]; then
  # One folder at a time, relative to the last: the whole path is past what one call may take.
  mkdir -p "$tree"
  (cd "$tree" && for ((i = 0; i < levels; i++)); do mkdir d && cd d; done)
  for ((i = 0; i < levels; i++)); do deep=$deep/d; done
else
  for c in a b c d; do deep=$deep/$(printf "$c%.0s" $(seq 100)); done
  mkdir -p "$deep"
fi
# Written relative to the chain's bottom for the same reason.
(cd "$tree" && cd "${deep#"$tree"/}" && echo bottom >read-only.txt && chmod 444 read-only.txt)
echo "shallow" >"$tree/package.json"
echo "the user's" >"$work/user/beside.txt"
mkdir -p "$work/user/node_modules2"
echo "the user's too" >"$work/user/node_modules2/kept.txt"
deep_windows="$win_work\\user\\node_modules${deep#"$tree"}"
[ "${#deep_windows}" -gt 400 ] || fail "the tree is only ${#deep_windows} characters deep"
echo "x" >"$work/throwaway/marker.txt"

# What must stay as it was: every file of the program's folder and of the prefix's system
# folder, by name, size and content or time of change.
package_files() { (cd "$work/package" && find . -type f -exec md5sum {} + | sort); }
system_files() {
  (cd "$root/prefix/drive_c/windows/system32" && find . -printf '%P %y %s %T@\n' | sort)
}
beside_files() { (cd "$work/user" && find . -path ./node_modules -prune -o -type f -print | sort); }
package_before=$(package_files)
system_before=$(system_files)
beside_before=$(beside_files)
[ -n "$package_before" ] && [ -n "$system_before" ] || fail "nothing to compare against"

# Started in the throwaway folder; the window's process is the program (cmd ends at once).
bash "$wine_prefix" run "$root" 'C:\windows\system32\cmd.exe' /c start "" /d \
  "$win_work\\throwaway" "$win_work\\package\\valmoro.exe" >/dev/null 2>&1
window=$(wait_for_window '^Valmoro v2\.0$')
program=$(xdo getwindowpid "$window")
started+=("$program")
[ "$(readlink "/proc/$program/cwd")" = "$work/throwaway" ] ||
  fail "the program runs in $(readlink "/proc/$program/cwd"), not in the throwaway folder"
sleep 2 # Tk draws the widgets after the window is mapped

type_path_and_delete "$window" "$win_work\\user\\node_modules"
box_text 确认删除 >/dev/null
answer 确认删除 yes
wait_s=${levels:-60}
for _ in $(seq $((wait_s * 10))); do
  [ -e "$tree" ] || break
  sleep 0.1
done
[ ! -e "$tree" ] || fail "the folder is still there after $wait_s s"
expect_outcome green

[ "$(beside_files)" = "$beside_before" ] || fail "the files beside the folder changed:
$(diff <(echo "$beside_before") <(beside_files))"
[ "$(cat "$work/user/beside.txt")" = "the user's" ] || fail "beside.txt changed"
[ "$(package_files)" = "$package_before" ] || fail "the program's folder changed:
$(diff <(echo "$package_before") <(package_files))"
[ "$(system_files)" = "$system_before" ] || fail "the prefix's system folder changed:
$(diff <(echo "$system_before") <(system_files) | head -20)"
if [ -e "$work/throwaway/marker.txt" ]; then
  echo "the throwaway current folder kept its file"
else
  echo "the throwaway current folder lost its file (Wine's rd /s /q of a deep tree empties its current folder)"
fi
echo "PASS: green, the deep tree gone, the files beside it, the program's folder and the system folder as they were"
