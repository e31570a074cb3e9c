#!/usr/bin/env bash
# Cross-builds static Tcl/Tk 8.6 for 64-bit Windows from Debian's own source packages.
# Usage: build-tcltk-windows.sh [work-folder]   (default: build/tcltk-win)
# Result: <work-folder>/prefix with the static lib/libtcl86.a and lib/libtk86.a, the stub libraries,
# the headers, lib/tcl8.6 and lib/tk8.6, and rc/ with Tk's resource script. A finished
# prefix carries a stamp, and a second run does nothing.
# The libraries are the same bytes wherever the work folder is: Tcl keeps its install folders
# as strings (its pkgconfig), so they are configured for the fixed install_prefix and installed
# into the work folder, and no source path enters the objects.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "${1:-$repo/build/tcltk-win}")
prefix=$work/prefix
stamp=$prefix/.valmoro-complete
host=x86_64-w64-mingw32
install_prefix=/valmoro-tcltk
# cmake/windows.cmake takes only a prefix whose stamp has this line; an older prefix, built
# for its own path, is built again.
stamp_layout="install-prefix $install_prefix"

if [ -f "$stamp" ] && grep -qxF "$stamp_layout" "$stamp"; then
  exit 0
fi

# apt-get source needs a deb-src entry; derive one from the configured Debian mirror.
add_deb_src() {
  apt-cache showsrc tcl8.6 >/dev/null 2>&1 && return 0
  local list=/etc/apt/sources.list.d/valmoro-deb-src.sources
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && [ "$f" != "$list" ] && files+=("$f")
  done
  local entries=""
  for f in "${files[@]}"; do
    case "$f" in
      *.sources)
        # deb822: copy each Debian stanza of type deb with its type changed to deb-src.
        entries+=$(awk -v RS= -v ORS='\n\n' '
          /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /URIs:[^\n]*debian/ {
            out = ""
            n = split($0, lines, "\n")
            for (i = 1; i <= n; i++) {
              if (lines[i] ~ /^#/) continue
              if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
              out = out lines[i] "\n"
            }
            printf "%s\n", out
          }' "$f")$'\n'
        ;;
      *)
        entries+=$(sed -nE 's/^deb (\[[^]]*\] )?(\S*debian\S*)/deb-src \1\2/p' "$f" |
          awk '{print "Types: deb-src\nURIs: " $2 "\nSuites: " $3 "\nComponents: " substr($0, index($0,$4)) "\n"}')$'\n'
        ;;
    esac
  done
  if [ -z "${entries//[[:space:]]/}" ]; then
    echo "no Debian mirror found in the apt sources" >&2
    exit 1
  fi
  printf '%s' "$entries" >"$list"
  apt-get update -q </dev/null >/dev/null
}

fetch_sources() {
  mkdir -p "$work/cache"
  if ! ls "$work"/cache/tcl8.6_*.dsc >/dev/null 2>&1 || ! ls "$work"/cache/tk8.6_*.dsc >/dev/null 2>&1; then
    add_deb_src
    (cd "$work/cache" && apt-get source -q --download-only tcl8.6 tk8.6 </dev/null)
  fi
  rm -rf "$work/src"
  mkdir -p "$work/src"
  (cd "$work/src" &&
    dpkg-source --no-check -x "$(ls "$work"/cache/tcl8.6_*.dsc | tail -1)" tcl >/dev/null &&
    dpkg-source --no-check -x "$(ls "$work"/cache/tk8.6_*.dsc | tail -1)" tk >/dev/null)
}

jobs=$(nproc 2>/dev/null || echo 2)
export CC=$host-gcc-posix RC=$host-windres AR=$host-ar RANLIB=$host-ranlib
export CFLAGS="-ffile-prefix-map=$work/src/=/valmoro-tcltk-src/"

build_tcl() {
  (cd "$work/src/tcl/win" &&
    ./configure -q --host=$host --enable-64bit --disable-shared --enable-threads \
      --prefix="$install_prefix" &&
    make -s -j"$jobs" &&
    make -s install INSTALL_ROOT="$work/install")
}

build_tk() {
  (cd "$work/src/tk/win" &&
    ./configure -q --host=$host --enable-64bit --disable-shared --enable-threads \
      --prefix="$install_prefix" --with-tcl="$work/src/tcl/win" &&
    make -s -j"$jobs" &&
    make -s install INSTALL_ROOT="$work/install") || return 1
  mv "$work/install$install_prefix" "$prefix" && rm -rf "$work/install"
  # The exe that links Tk statically includes Tk's resources (cursors, the Tk icon).
  rm -rf "$prefix/rc"
  mkdir -p "$prefix/rc"
  cp -r "$work/src/tk/win/rc/." "$prefix/rc/"
}

rm -rf "$prefix" "$work/install"
fetch_sources
log=$work/build.log
echo "Building Tcl/Tk for Windows in $work (log: $log)"
if ! { build_tcl && build_tk; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi
for f in libtcl86.a libtclstub86.a libtk86.a libtkstub86.a; do
  find "$prefix/lib" -maxdepth 1 -name "$f" | grep -q . || { echo "missing $f" >&2; exit 1; }
done
[ -f "$prefix/lib/tcl8.6/init.tcl" ] && [ -f "$prefix/lib/tk8.6/tk.tcl" ]
# Their licences ship with the program.
mkdir -p "$prefix/licenses"
cp "$work/src/tcl/license.terms" "$prefix/licenses/tcl-license.txt"
cp "$work/src/tk/license.terms" "$prefix/licenses/tk-license.txt"
{
  basename -a "$(ls "$work"/cache/tcl8.6_*.dsc)" "$(ls "$work"/cache/tk8.6_*.dsc)"
  echo "$stamp_layout"
} >"$stamp"
