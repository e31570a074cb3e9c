#!/usr/bin/env bash
# The shipped valmoro.exe, taken from its zip and copied alone into an empty folder that the
# user can write to, T:\work\<name>\portable, under the confined Wine (scripts/wine-prefix.sh).
# Each case starts it once; in each the window opens, a folder dragged from a second X client
# (xdnd_drag_source) lands in the path field, and deleted through the window it is gone:
#   - alone: nothing beside the exe;
#   - lib: script folders lib\tcl8.6, lib\tk8.6, lib\tkdnd2.9.5 and lib\tcl8\8.5 beside the
#     exe and in the folder above it (where Tcl looks relative to the exe), every script in
#     them leaving a witness file when it runs;
#   - environment: TCLLIBPATH, TCL_LIBRARY, TK_LIBRARY, TCL8_5_TM_PATH and TCL8_6_TM_PATH
#     pointing at such planted scripts (a tkdnd 99.0 among them), and TKDND_DEBUG_LEVEL set.
# No witness may appear: nothing of Tcl, Tk or tkdnd is read from disk.
# It moves the pointer and reads the clipboard, so ctest runs it alone (RUN_SERIAL).
# Usage: program_alone_wine_test.sh <wine-root> <valmoro.exe> <xdnd_drag_source>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)
wine_prefix=$repo/scripts/wine-prefix.sh
root=$(realpath -m "$1")
exe=$(realpath "$2")
drag_source=$(realpath "$3")
bash "$wine_prefix" ensure "$root"
export DISPLAY
DISPLAY=$(cat "$root/display")

name=alone-$$
work=$root/t/work/$name
win_work=T:/work/$name
rm -rf "$work"
mkdir -p "$work/portable" "$work/witness" "$work/gone"
made+=("$work")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The zip holds the exe, its README and the licences, and no lib folder.
(cd "$repo" && source scripts/windows-exe.sh && pack_windows_zip "$exe" "$work/zip") >/dev/null
listing=$(cd "$work/zip" && unzip -Z1 ./*.zip | grep -v '/$' | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
expected="README.txt licenses/tcl-license.txt licenses/tk-license.txt licenses/tkdnd-license.txt "
expected+="valmoro.exe "
[ "$listing" = "$expected" ] || fail "the zip holds: $listing"
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q ../zip/*.zip && cp valmoro-*-win64/valmoro.exe "$work/portable/")

# A script that leaves the witness <tag> in T:\work\<name>\witness when it runs.
plant() { # file tag
  mkdir -p "$(dirname "$1")"
  printf 'close [open {%s/witness/%s} w]\n' "$win_work" "$2" >"$1"
}
# Script folders as Tcl, Tk and tkdnd would have them, below <folder>; tags start with <tag>.
plant_libraries() { # folder tag
  local lib=$1 tag=$2
  plant "$lib/tcl8.6/init.tcl" "$tag-init.tcl"
  plant "$lib/tcl8.6/tm.tcl" "$tag-tm.tcl"
  plant "$lib/tcl8.6/package.tcl" "$tag-package.tcl"
  plant "$lib/tk8.6/tk.tcl" "$tag-tk.tcl"
  plant "$lib/tk8.6/ttk/ttk.tcl" "$tag-ttk.tcl"
  plant "$lib/tkdnd2.9.5/pkgIndex.tcl" "$tag-tkdnd-index"
  plant "$lib/tkdnd2.9.5/tkdnd.tcl" "$tag-tkdnd.tcl"
  plant "$lib/tcl8/8.5/msgcat-9.0.tm" "$tag-msgcat-module"
  plant "$lib/tcl8/8.6/tkdnd-99.0.tm" "$tag-tkdnd-module"
  mkdir -p "$lib/tkdnd99"
  printf 'package ifneeded tkdnd 99.0 [list source [file join $dir tkdnd.tcl]]\n' \
    >"$lib/tkdnd99/pkgIndex.tcl"
  plant "$lib/tkdnd99/tkdnd.tcl" "$tag-tkdnd-99"
}

# Opens the exe with the given environment, drops a folder into its field and deletes it
# through the window.
run_case() { # case [NAME=VALUE ...]
  local case=$1
  shift
  local target="$work/gone/$case folder"
  mkdir -p "$target/inner"
  echo x >"$target/inner/a.txt"
  window=
  env "$@" bash "$wine_prefix" run "$root" "T:\\work\\$name\\portable\\valmoro.exe" \
    >/dev/null 2>&1 &
  started+=($!)
  window=$(wait_for_window '^Valmoro v2\.0$') || true
  sleep 2 # Tk draws the widgets after the window is mapped
  if [ -z "$window" ]; then
    fail "$case: the window did not open"
    return 0
  fi
  set_field "$window" "T:/was/here.txt"
  drop "$window" label "$target" >/dev/null
  local got
  got=$(field_of "$window")
  [ "$got" = "$win_work/gone/$case folder" ] || fail "$case: the drop put '$got' in the field"
  delete_dropped "$window" "$target"
  close_windows '^Valmoro v2\.0$'
  started=()
}

run_case alone

plant_libraries "$work/portable/lib" beside
plant_libraries "$work/lib" above
run_case lib
rm -rf "$work/portable/lib" "$work/lib"

plant_libraries "$work/plant" env
run_case environment "TCLLIBPATH=$win_work/plant $win_work/plant/tkdnd99" \
  "TCL_LIBRARY=$win_work/plant/tcl8.6" "TK_LIBRARY=$win_work/plant/tk8.6" \
  "TCL8_5_TM_PATH=$win_work/plant/tcl8/8.5" "TCL8_6_TM_PATH=$win_work/plant/tcl8/8.6" \
  "TKDND_DEBUG_LEVEL=2"

witnesses=$(ls "$work/witness")
[ -z "$witnesses" ] || fail "planted scripts ran: $(echo $witnesses)"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: the exe alone opens, takes a drop and deletes, and runs no planted script"
