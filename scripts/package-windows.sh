#!/usr/bin/env bash
# Builds valmoro.exe and packs the portable folder as build/package/valmoro-VERSION-win64.zip
# (the exe, which holds Tcl's, Tk's and tkdnd's scripts, their licences, a README in Chinese
# and English), and, where Debian's nsis is installed, valmoro-VERSION-win64-setup.exe, and
# writes their SHA256SUMS. Two builds of one commit give the same bytes
# (scripts/check-reproducible.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-exe.sh
build_windows_exe

version=$(sed -nE 's/^project\(valmoro VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
name=valmoro-$version-win64
out=$PWD/build/package
rm -f "$out/$name-setup.exe" "$out/SHA256SUMS"
pack_windows_zip build/windows/src/startup/valmoro.exe "$out"
echo "Built $out/$name.zip"

if command -v makensis >/dev/null; then
  makensis -V2 -DVERSION="$version" -DSRCDIR="$out/$name" -DOUTFILE="$out/$name-setup.exe" \
    packaging/windows/installer.nsi
  echo "Built $out/$name-setup.exe"
fi

# What a user compares a download with (README "Checking a download"); the exe inside both.
sums=("$name.zip")
[ ! -f "$out/$name-setup.exe" ] || sums+=("$name-setup.exe")
sums+=("$name/valmoro.exe")
(cd "$out" && sha256sum "${sums[@]}" >SHA256SUMS)
echo "Built $out/SHA256SUMS"
cat "$out/SHA256SUMS"
