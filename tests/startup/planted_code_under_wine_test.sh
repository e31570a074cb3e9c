#!/usr/bin/env bash
# Nothing planted in a folder the user can write to runs in the program. The shipped program,
# unpacked from its zip into a folder of its own on the confined drive T: (as a user unpacks
# it into Downloads), is started under the confined Wine (scripts/wine-prefix.sh) with one
# case's plant in place; its window must open, a read-only file typed into it must be deleted
# through it (the question answered yes), the file beside it must stay, and no witness of the
# plant may appear anywhere in the case's folder.
#
# Cases, one ctest test each (tests/startup/CMakeLists.txt lists them):
#   dll:<name>   the witness DLL as <name>.dll beside valmoro.exe, with Wine told to prefer it
#                (WINEDLLOVERRIDES=<name>=n,b): Windows looks in the exe's own folder first
#                for a DLL that is not a KnownDLL, Wine only when so told. The witness is
#                <name>.dll.witness beside it.
#   tools        the fake tool as attrib, takeown, icacls, cmd and powershell .exe in a folder
#                that goes first on the search path (WINEPATH). A fake that runs leaves
#                command_lines.log beside it.
#   tcltk:<dir>  Tcl's and Tk's start scripts and package indexes in the folders that Tcl's
#                pkgconfig names for the install prefix <dir> (the one Tcl/Tk is built for,
#                a fixed path that any user could make), at the root of C: and of T:. Each
#                script, if it runs, leaves a witness in the case's folder.
# A new case of a known kind is one more name in that list; a new kind is one more
# plant_<kind> function below, which plants and sets the variables to start with.
#
# Usage: planted_code_under_wine_test.sh <wine-root> <valmoro.exe> <witness.dll> <fake-tool.exe>
#        <case>
# It types and clicks in the window, so ctest runs it alone (RUN_SERIAL).
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
wine_prefix=$repo/scripts/wine-prefix.sh
root=$(realpath -m "$1")
exe=$(realpath "$2")
witness_dll=$(realpath "$3")
fake_tool=$(realpath "$4")
case_name=$5
bash "$wine_prefix" ensure "$root"
export DISPLAY
DISPLAY=$(cat "$root/display")

name=planted-${case_name//[^a-z0-9]/-}-$$
work=$root/t/work/$name
win_work="T:\\work\\$name"
rm -rf "$work"
mkdir -p "$work"
made+=("$work")

# The package as a user gets it: the zip, unpacked on T:.
(cd "$repo" && source scripts/windows-exe.sh && pack_windows_zip "$exe" "$work/zip") >/dev/null
(cd "$work" && unzip -q zip/*.zip && mv valmoro-*-win64 package && rm -rf zip)
package=$work/package

# Each plant_<kind> puts its files in place below $work and adds to `settings` the variables
# the program is started with. A witness is any file named *.witness, or a fake's log.
settings=()
plant_dll() {
  local dll=$1
  cp "$witness_dll" "$package/$dll.dll"
  settings+=("VALMORO_WINE_DLL_OVERRIDES=$dll=n,b")
}
plant_tools() {
  local tool
  mkdir -p "$work/plant/bin"
  for tool in attrib takeown icacls cmd powershell; do
    cp "$fake_tool" "$work/plant/bin/$tool.exe"
  done
  settings+=("WINEPATH=$win_work\\plant\\bin")
}
plant_tcltk() {
  local install_prefix=$1 drive top file n=0
  for drive in "$root/prefix/drive_c" "$root/t"; do
    top=$drive$install_prefix
    # Inside the test's own prefix and T:; a run that was cut off may have left it.
    rm -rf "$top"
    made+=("$top")
    for file in lib/tcl8.6/init.tcl lib/tcl8.6/tclIndex lib/tcl8.6/pkgIndex.tcl \
      lib/tk8.6/tk.tcl lib/tk8.6/pkgIndex.tcl lib/pkgIndex.tcl bin/pkgIndex.tcl \
      lib/tkdnd2.9.5/pkgIndex.tcl lib/tcl8/8.5/msgcat-1.6.1.tm; do
      mkdir -p "$(dirname "$top/$file")"
      n=$((n + 1))
      echo "close [open {$win_work\\tcltk-$n.witness} w]" >"$top/$file"
    done
  done
}
# A case is <kind> or <kind>:<what>.
kind=${case_name%%:*}
declare -F "plant_$kind" >/dev/null || fail "unknown kind of plant in $case_name"
if [ "$kind" = "$case_name" ]; then "plant_$kind"; else "plant_$kind" "${case_name#*:}"; fi

echo "read-only" >"$work/readonly.txt"
chmod a-w "$work/readonly.txt"
echo "stays" >"$work/keep.txt"

env "${settings[@]}" bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" \
  >/dev/null 2>&1 &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$') || true
# Every check is reported; the witnesses are looked for whatever else went wrong.
failures=0
check_failed() {
  echo "FAIL: $case_name: $*" >&2
  failures=$((failures + 1))
}
if [ -z "$window" ]; then
  check_failed "the window did not open"
else
  sleep 2 # Tk draws the widgets after the window is mapped
  type_path_and_delete "$window" "$win_work\\readonly.txt"
  confirm_and_wait_gone "$work/readonly.txt" || check_failed "the typed file is still there"
  [ -e "$work/keep.txt" ] || check_failed "the file beside it went too"
fi
witnesses=$(find "$work" \( -name '*.witness' -o -name command_lines.log -o -name calls.log \) \
  -printf '%P\n')
[ -z "$witnesses" ] || check_failed "the plant ran: $(echo $witnesses)"
[ "$failures" = 0 ] || exit 1
echo "PASS: $case_name: the window works, the file went, nothing planted ran"
