#!/usr/bin/env bash
# The installer under the confined Wine (scripts/wine-prefix.sh): a silent install puts the
# program, its README and the licences of Tcl, Tk and tkdnd into the chosen folder, and no lib\
# (the exe holds their scripts), with the package's file times, and the uninstaller takes all
# of it away again, leaving only a file of the user's own in that folder.
# Usage: installer_wine_test.sh <wine-root> <valmoro.exe>
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
wine_prefix=$repo/scripts/wine-prefix.sh
root=$(realpath -m "$1")
exe=$(realpath "$2")
bash "$wine_prefix" ensure "$root"

name=installer-$$
work=$root/t/work/$name
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$repo" && source scripts/windows-exe.sh && pack_windows_zip "$exe" "$work/stage") >/dev/null
version=$(sed -nE 's/^project\(valmoro VERSION ([0-9.]+).*/\1/p' "$repo/CMakeLists.txt")
makensis -V1 -DVERSION="$version" -DSRCDIR="$(echo "$work"/stage/valmoro-*-win64)" \
  -DOUTFILE="$work/setup.exe" "$repo/packaging/windows/installer.nsi"

inst=$work/inst
shortcut_dir=$root/prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Valmoro
bash "$wine_prefix" run "$root" "T:\\work\\$name\\setup.exe" /S "/D=T:\\work\\$name\\inst" \
  >/dev/null 2>&1
for f in valmoro.exe README.txt uninstall.exe licenses/tcl-license.txt licenses/tk-license.txt \
  licenses/tkdnd-license.txt; do
  [ -f "$inst/$f" ] || fail "not installed: $f"
done
if [ -e "$inst/lib" ]; then fail "a lib folder was installed"; fi
# The installer keeps the package's fixed file times, which a reproducible build needs.
staged=$(echo "$work"/stage/valmoro-*-win64)
if [ "$(stat -c %Y "$inst/valmoro.exe")" != "$(stat -c %Y "$staged/valmoro.exe")" ]; then
  fail "valmoro.exe was installed with another time than the package's"
fi
[ -e "$shortcut_dir/Valmoro.lnk" ] || fail "no start menu entry"

echo "the user's own" >"$inst/mine.txt"
bash "$wine_prefix" run "$root" "T:\\work\\$name\\inst\\uninstall.exe" /S >/dev/null 2>&1
# The uninstaller runs from a copy of itself and returns at once; wait for it to finish.
for _ in $(seq 300); do
  [ -e "$inst/uninstall.exe" ] || break
  sleep 0.1
done
sleep 1
left=$(cd "$inst" && find . -mindepth 1 | sort)
[ "$left" = "./mine.txt" ] || fail "the uninstaller left: $left"
if [ -e "$shortcut_dir" ]; then fail "the start menu folder stays"; fi
[ "$failures" -eq 0 ] || exit 1
echo "PASS: install, then uninstall"
