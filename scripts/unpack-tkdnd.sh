#!/usr/bin/env bash
# Unpacks the drag-and-drop extension tkdnd 2.9.5 into the build tree, from its source tarball
# (not carried by any package registry reachable here): ../shared/vendor/tkdnd-2.9.5.tar.gz
# beside the repository, or the file VALMORO_TKDND_TARBALL names. Its sha256 must be the one
# pinned here. Both builds link its native part (win/ or unix/) into the program as a static
# package and embed its library/*.tcl; nothing of it ships as a file of its own.
# Usage: unpack-tkdnd.sh <work-folder>
# Result: <work-folder>/src, the patched sources, and a stamp beside it; a second run with
# the same tarball does nothing.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "$1")
version=2.9.5
sha256=cf68d2efbef3bed2ff746ff5803d1d6799495e027358054e9fa04c39e2360cac
stamp=$work/.valmoro-complete

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sha256" ]; then
  exit 0
fi

vendor=$(realpath -m "$repo/../shared/vendor/tkdnd-$version.tar.gz")
tarball=${VALMORO_TKDND_TARBALL:-$vendor}
places="VALMORO_TKDND_TARBALL (${VALMORO_TKDND_TARBALL:-unset}) or $vendor"
if [ ! -f "$tarball" ]; then
  echo "tkdnd $version source not found: looked for $tarball; put tkdnd-$version.tar.gz at" \
    "$places" >&2
  exit 1
fi
if ! echo "$sha256  $tarball" | sha256sum --check --status; then
  echo "tkdnd $version source $tarball does not have sha256 $sha256; put the right" \
    "tkdnd-$version.tar.gz at $places" >&2
  exit 1
fi

rm -rf "$work/src" "$stamp"
mkdir -p "$work/src"
tar -xzf "$tarball" -C "$work/src" --strip-components=1
src=$work/src

# Our edits of win/OleDND.h (CR LF line ends); each must match exactly once.
# 1. GCC expands the argument of WSTRINGIFY(s) before stringising it, so every clipboard
#    format got its number as its name ("15" for CF_HDROP); tkdnd then matched no type and
#    refused every drop. Stringising the argument itself gives "CF_HDROP" under every compiler.
# 2. The dropped files' names went into a MAX_PATH+2 buffer whose size DragQueryFileW was told
#    in bytes, twice its length in characters: a longer path ran over the stack. Each name
#    now gets a buffer of its own length.
perl -0pi -e '
  sub once { my ($n, $what) = @_; die "OleDND.h: $what matched " . ($n || 0) . " times\n" unless $n == 1 }
  once(s/#define STRING_\(s\) \{s, WSTRINGIFY\(s\)\}/#define STRING_(s) {s, L## #s}/g,
       "STRING_");
  once(s/WCHAR szFile\[MAX_PATH\+2\];/std::wstring szFile;/g, "szFile");
  once(s/( +)if \(::DragQueryFileW\(hdrop, count, szFile, sizeof\(szFile\)\) == 0\) \{/$1szFile.assign(::DragQueryFileW(hdrop, count, NULL, 0) + 1, L\x27\\0\x27);\r\n$1if (::DragQueryFileW(hdrop, count, &szFile[0], (UINT) szFile.size()) == 0) {/g,
       "DragQueryFileW");
  once(s/for \(p = szFile; \*p; p\+\+\)/for (p = &szFile[0]; *p; p++)/g, "the slash loop");
  once(s/ObjFromWinString\(szFile\)/ObjFromWinString(szFile.c_str())/g, "ObjFromWinString");
' "$src/win/OleDND.h"

# 3. library/tkdnd.tcl loads the extension from a shared library beside its scripts; here it
#    is linked into the program, where Tcl finds it among the static packages.
perl -0pi -e '
  my $n = s/load \$dir\/\$PKG_LIB_FILE \[string totitle \$PACKAGE_NAME 0 0\]/load {} [string totitle \$PACKAGE_NAME 0 0]/g;
  die "tkdnd.tcl: the load line matched " . ($n || 0) . " times\n" unless $n == 1;
' "$src/library/tkdnd.tcl"

echo "$sha256" >"$stamp"
