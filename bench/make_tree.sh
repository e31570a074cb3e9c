#!/usr/bin/env bash
# make_tree.sh <wine-root>: (re)creates T:\tree of the confined prefix there, 200 folders of
# 100 files each. Only ever touches <wine-root>/t/tree.
set -euo pipefail
tree=$(realpath -m "${1:?wine root}")/t/tree
case "$tree" in
  */build/bench-windows/wine/t/tree) ;;
  *) echo "make_tree: refusing $tree" >&2; exit 1 ;;
esac
rm -rf "$tree"
mkdir -p "$tree"
cd "$tree"
for d in $(seq -w 0 199); do
  mkdir "d$d"
  (cd "d$d" && printf 'valmoro\n' | tee f{000..099}.txt >/dev/null)
done
