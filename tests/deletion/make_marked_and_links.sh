#!/usr/bin/env bash
# The trees of marked_and_links_wine_test.cpp on the confined drive T: (its Linux folder given):
# a chain of 40 folders of 60 characters each (2,400 on Windows, 7,200 bytes of UTF-8 on the
# Unix side, past PATH_MAX), and Unix symbolic links that lead only into marked-links's own folders.
set -euo pipefail
drive=${1:?the Linux folder of T:}
rm -rf "$drive/marked-chain" "$drive/marked-links"

name=$(printf '深%.0s' $(seq 60))
mkdir -p "$drive/marked-chain/链"
(
  cd "$drive/marked-chain/链"
  for level in $(seq 40); do
    mkdir "$name"
    cd "$name"
  done
  echo bottom > bottom.txt
)

links=$drive/marked-links
mkdir -p "$links/外面/sub" "$links/树/sub" "$links/树3"
echo a > "$links/外面/a.txt"
echo b > "$links/外面/sub/b.txt"
echo ro > "$links/外面/只读.txt"
chmod 444 "$links/外面/只读.txt"
echo own > "$links/树/own.txt"
echo x > "$links/树3/x.txt"
ln -s 外面 "$links/链接"
ln -s ../../外面 "$links/树/sub/to_outside"
ln -s .. "$links/树/up"
ln -s . "$links/树/dot"
ln -s ../外面/只读.txt "$links/树3/flink.txt"
