# Sourced by the scripts that ship or run valmoro.exe, from the repository's top folder.

# Builds valmoro.exe (build/windows/src/startup/valmoro.exe) with what it needs first.
build_windows_exe() {
  bash scripts/install-deps.sh
  bash scripts/build-tcltk-windows.sh
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target valmoro
}

# Puts Tcl/Tk's script folders in <folder>/lib, where the exe looks for them (Tk's demos stay
# out), replacing any earlier copy.
copy_tcltk_scripts() {
  local lib=$1/lib
  rm -rf "$lib/tcl8.6" "$lib/tk8.6"
  mkdir -p "$lib"
  cp -r build/tcltk-win/prefix/lib/tcl8.6 build/tcltk-win/prefix/lib/tk8.6 "$lib/"
  rm -rf "$lib/tk8.6/demos"
}
