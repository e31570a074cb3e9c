# Sourced by the scripts that ship or run valmoro.exe, from the repository's top folder.

# Builds valmoro.exe (build/windows/src/startup/valmoro.exe) with what it needs first (the
# configure step unpacks tkdnd). The exe holds Tcl's, Tk's and tkdnd's scripts itself.
build_windows_exe() {
  bash scripts/install-deps.sh
  bash scripts/build-tcltk-windows.sh
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target valmoro
}

# The prefix that scripts/run.sh opens the program in (build/wine-run): its only drives are C:
# and T: (build/wine-run/t), and a sample folder T:\示例 for trying it. Sets run_root and
# run_sample.
prepare_run_prefix() {
  run_root=$PWD/build/wine-run
  run_sample=$run_root/t/示例
  bash scripts/wine-prefix.sh ensure "$run_root"
  if [ ! -d "$run_sample" ]; then
    mkdir -p "$run_sample/一个文件夹/子文件夹"
    echo "只读" >"$run_sample/只读文件.txt"
    chmod a-w "$run_sample/只读文件.txt"
    echo "x" >"$run_sample/一个文件夹/子文件夹/a.txt"
  fi
}

# Stages the portable folder <out>/NAME for <exe> (the exe, the licences of Tcl, Tk and tkdnd,
# the README in Chinese and English) and packs it as <out>/NAME.zip, NAME being
# valmoro-VERSION-win64.
pack_windows_zip() {
  local exe=$1 out=$2 version name stage
  version=$(sed -nE 's/^project\(valmoro VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
  name=valmoro-$version-win64
  stage=$out/$name
  rm -rf "$stage" "$out/$name.zip"
  mkdir -p "$stage/licenses"
  cp "$exe" "$stage/valmoro.exe"
  cp build/tcltk-win/prefix/licenses/* "$stage/licenses/"
  cp build/windows/tkdnd/src/license.terms "$stage/licenses/tkdnd-license.txt"
  # Notepad on older Windows reads UTF-8 only with a byte-order mark; CR LF for the same reason.
  {
    printf '\xEF\xBB\xBF'
    sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/windows/README.txt
  } >"$stage/README.txt"
  # No DLL of MinGW's may be needed: everything is linked statically.
  if x86_64-w64-mingw32-objdump -p "$stage/valmoro.exe" | grep -iE 'DLL Name: (lib|tcl|tk)'; then
    echo "valmoro.exe needs a DLL that is not shipped" >&2
    return 1
  fi
  fix_package_times "$stage"
  # Entries in one order, with no uid, gid or Unix times: the zip's bytes depend only on the
  # files and the commit.
  (cd "$out" && find "$name" | LC_ALL=C sort | TZ=UTC zip -qX -@ "$name.zip")
}

# The time that the packages give their files: SOURCE_DATE_EPOCH when set, or the commit's,
# or else 1980-01-01, the first time a zip entry can hold. Rounded down to an even second: a
# zip entry holds only those, and under Wine the installed files did not keep an odd one, so
# every copy of a file carries a time that both packages keep.
package_epoch() {
  local epoch
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    epoch=$SOURCE_DATE_EPOCH
  else
    epoch=$(git log -1 --format=%ct 2>/dev/null || echo 315532800)
  fi
  echo $((epoch - epoch % 2))
}

# Gives every file and folder under <folder> the package time and fixed modes, which the zip
# and the installer both keep.
fix_package_times() {
  local epoch
  epoch=$(package_epoch)
  find "$1" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  find "$1" -exec touch -h -d "@$epoch" {} +
}
