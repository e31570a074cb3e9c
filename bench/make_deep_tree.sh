#!/usr/bin/env bash
# make_deep_tree.sh <wine-root> <levels>: (re)creates T:\deep of the confined prefix there, a
# chain of `levels` folders named d (a path of about 2 × levels characters) with a file at the
# bottom. Only ever touches <wine-root>/t/deep.
set -euo pipefail
tree=$(realpath -m "${1:?wine root}")/t/deep
levels=${2:?levels}
case "$tree" in
  */build/bench-windows/wine/t/deep) ;;
  *) echo "make_deep_tree: refusing $tree" >&2; exit 1 ;;
esac
# rm -rf walks a chain deeper than PATH_MAX as well.
rm -rf "$tree"
mkdir -p "$tree"
cd "$tree"
for ((i = 0; i < levels; i++)); do
  mkdir d
  cd d
done
printf 'valmoro\n' >bottom.txt
