#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under the confined Wine, through the window: three
# targets holding names of files that have other names outside them (hard links), each typed
# and deleted:
#   - a local git clone beside its original (git hard-links the read-only objects);
#   - a node_modules of names of files in a store of read-only and writable files, as pnpm
#     lays it out (without pnpm's symbolic links: Wine shows a Unix link as a plain folder);
#   - a file that is a second name of a read-only document.
# Each outcome is green and the target is gone; every file outside keeps its mode and content,
# and its count of names is less the names it had inside; git fsck on the original passes.
# Usage: program_hard_links_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
start_program_test hard-links

count_failures

# Every file under `folder` but below `target`: its path, mode, content's sum and count of
# names, less the names of it that lie below `target` when `less` is given.
outside_files() { # folder target [less]
  local folder=$1 target=$2 less=${3:-} inodes
  inodes=$(find "$target" -type f -printf '%i\n' | sort | uniq -c)
  (cd "$folder" && find . -path "./${target#"$folder"/}" -prune -o -path ./package -prune \
    -o -type f -printf '%i %P %m %n\n') |
    while read -r inode path mode links; do
      if [ -n "$less" ]; then
        inside=$(awk -v i="$inode" '$2 == i { print $1 }' <<<"$inodes")
        links=$((links - ${inside:-0}))
      fi
      printf '%s %s %s %s\n' "$path" "$mode" "$(md5sum <"$folder/$path" | cut -d' ' -f1)" "$links"
    done | sort
}

delete_typed() { # Windows path, Linux path
  set_field "$window" "$1"
  press_delete
  answer 确认删除 yes
  wait_box_gone
  for _ in $(seq 600); do
    [ -e "$2" ] || return 0
    sleep 0.1
  done
  return 1
}

# What lies outside is read just before the deletion, since the targets share files.
check_target() { # what, Windows path, Linux path
  local before
  before=$(outside_files "$work" "$3" less)
  delete_typed "$2" "$3" || fail "$1: $2 is still there"
  expect_outcome green || true
  [ "$(outside_files "$work" "$3")" = "$before" ] || fail "$1: the files outside changed:
$(diff <(echo "$before") <(outside_files "$work" "$3"))"
}

# The git clone.
git_in() { git -c user.name=t -c user.email=t@t -c init.defaultBranch=main "$@"; }
git_in init -q "$work/original"
for n in 1 2 3; do
  echo "version $n" >"$work/original/file.txt"
  git_in -C "$work/original" add file.txt
  git_in -C "$work/original" commit -qm "commit $n"
done
git_in clone -q --local "$work/original" "$work/clone"
shared=$(find "$work/clone/.git/objects" -type f -links +1 | wc -l)
[ "$shared" -gt 3 ] || fail "git linked only $shared objects into the clone"
[ -z "$(find "$work/original/.git/objects" -type f -perm -u+w)" ] ||
  fail "git left writable objects"

# The store and its node_modules.
store=$work/store/v3/files
mkdir -p "$store/00" "$store/01"
echo "module.exports = 1" >"$store/00/index.js"
echo '{"name": "pkg"}' >"$store/01/package.json"
chmod 444 "$store/00/index.js"
pkg=$work/node_modules/.pnpm/pkg@1.0.0/node_modules/pkg
mkdir -p "$pkg"
ln "$store/00/index.js" "$pkg/index.js"
ln "$store/01/package.json" "$pkg/package.json"
echo "own" >"$work/node_modules/.modules.yaml"

# The file target with a second name.
mkdir -p "$work/docs" "$work/backup"
echo "contract" >"$work/docs/contract.pdf"
chmod 444 "$work/docs/contract.pdf"
ln "$work/docs/contract.pdf" "$work/backup/contract.pdf"

start_window 'Valmoro v2\.0' "$win_work\\package\\valmoro.exe"
[ -n "$window" ] || { fail "the program's window did not open"; exit 1; }

before=$failures
check_target "the git clone" "$win_work\\clone" "$work/clone"
git -C "$work/original" fsck --strict >/dev/null 2>&1 || fail "git fsck of the original fails"
[ "$failures" -eq "$before" ] &&
  echo "the git clone: green, gone; the original's $shared shared objects kept mode and content, git fsck passes"

before=$failures
check_target "the node_modules" "$win_work\\node_modules" "$work/node_modules"
[ "$failures" -eq "$before" ] &&
  echo "the node_modules: green, gone; the store's files kept mode and content"

before=$failures
check_target "the second name" "$win_work\\backup\\contract.pdf" "$work/backup/contract.pdf"
[ -d "$work/backup" ] || fail "the second name's folder went too"
[ "$failures" -eq "$before" ] &&
  echo "the second name: green, gone; docs/contract.pdf kept mode 444, content and one name"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: names of files with other names through the window under Wine"
