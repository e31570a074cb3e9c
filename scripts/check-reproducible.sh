#!/usr/bin/env bash
# Checks that the Windows build is reproducible: clones the committed HEAD twice, into
# temporary folders at different depths, builds each from scratch (its own Tcl/Tk, then
# scripts/package-windows.sh) and compares valmoro.exe, the zip and the installer byte for byte.
# Usage: check-reproducible.sh [--keep]   (--keep leaves the two clones for a closer look)
# Prints both SHA256SUMS; exits 1 when they differ, naming the files and how many bytes differ.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
keep=false
[ "${1:-}" != --keep ] || keep=true

tmp=$(mktemp -d "${TMPDIR:-/tmp}/valmoro-repro.XXXXXX")
cleanup() {
  if $keep; then
    echo "Clones kept in $tmp"
  else
    rm -rf "$tmp"
  fi
}
trap cleanup EXIT
clones=("$tmp/a/x" "$tmp/second/clone/at/a/longer/path/valmoro")

# A clone at <dir>, built as a user would: Tcl/Tk first, then the packages. Only Debian's
# Tcl/Tk sources are copied over, so that nothing built here is reused; the tkdnd tarball is
# found beside the clone, as beside the repository. No tests: no Wine is started.
build_clone() {
  local dir=$1 log=$1.log
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-hardlinks "$repo" "$dir"
  ln -s "$(realpath -m "$repo/../shared")" "$(dirname "$dir")/shared"
  if [ -d "$repo/build/tcltk-win/cache" ]; then
    mkdir -p "$dir/build/tcltk-win"
    cp -a "$repo/build/tcltk-win/cache" "$dir/build/tcltk-win/"
  fi
  echo "Building $dir (log: $log)"
  if ! (cd "$dir" &&
    bash scripts/build-tcltk-windows.sh &&
    cmake --preset windows -DVALMORO_BUILD_TESTS=OFF &&
    bash scripts/package-windows.sh) >"$log" 2>&1 </dev/null; then
    tail -n 40 "$log" >&2
    keep=true
    exit 1
  fi
}

start=$(date +%s)
for dir in "${clones[@]}"; do
  build_clone "$dir"
done
echo "Both built in $(($(date +%s) - start)) s"

sums=()
for dir in "${clones[@]}"; do
  sums+=("$dir/build/package/SHA256SUMS")
  echo "== $dir"
  cat "$dir/build/package/SHA256SUMS"
done
if cmp -s "${sums[0]}" "${sums[1]}"; then
  echo "PASS: the two builds are byte-identical"
  exit 0
fi
keep=true
while read -r _ file; do
  first=${clones[0]}/build/package/$file
  second=${clones[1]}/build/package/$file
  if ! cmp -s "$first" "$second"; then
    echo "DIFFERS: $file ($(cmp -l "$first" "$second" 2>/dev/null | wc -l) bytes," \
      "sizes $(stat -c %s "$first") and $(stat -c %s "$second"))"
  fi
done <"${sums[0]}"
echo "FAIL: the two builds differ" >&2
exit 1
