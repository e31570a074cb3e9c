#!/usr/bin/env bash
# Builds valmoro.exe and packs the portable folder as build/package/valmoro-VERSION-win64.zip
# (the exe, Tcl/Tk's script folders in lib\, their licences, a README in Chinese and
# English), and, where Debian's nsis is installed, valmoro-VERSION-win64-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-exe.sh
build_windows_exe

version=$(sed -nE 's/^project\(valmoro VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
name=valmoro-$version-win64
out=$PWD/build/package
tcltk=build/tcltk-win/prefix
stage=$out/$name
rm -rf "$stage" "$out/$name.zip" "$out/$name-setup.exe"
mkdir -p "$stage/licenses"
cp build/windows/src/startup/valmoro.exe "$stage/"
copy_tcltk_scripts "$stage"
cp "$tcltk"/licenses/* "$stage/licenses/"
# Notepad on older Windows reads UTF-8 only with a byte-order mark; CR LF for the same reason.
{
  printf '\xEF\xBB\xBF'
  sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/windows/README.txt
} >"$stage/README.txt"
# No DLL of MinGW's may be needed: everything is linked statically.
if x86_64-w64-mingw32-objdump -p "$stage/valmoro.exe" | grep -iE 'DLL Name: (lib|tcl|tk)'; then
  echo "valmoro.exe needs a DLL that is not shipped" >&2
  exit 1
fi

(cd "$out" && TZ=UTC zip -qrX "$name.zip" "$name")
echo "Built $out/$name.zip"

if command -v makensis >/dev/null; then
  makensis -V2 -DVERSION="$version" -DSRCDIR="$stage" -DOUTFILE="$out/$name-setup.exe" \
    packaging/windows/installer.nsi
  echo "Built $out/$name-setup.exe"
fi
