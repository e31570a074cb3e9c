#!/usr/bin/env bash
# The shipped program, unpacked from its zip and started from the test's folder, under the
# confined Wine, through the window, on what Wine does not carry out as asked:
#   - a log 25 folders deep held by a program that shares deletion: red within 60 s with the
#     line "[valmoro] 已标记删除，占用它的程序关闭它后即消失: <path>" and no restart question;
#     once the holder has ended, a second deletion takes the tree;
#   - the same holder of a file target, ended within the wait: green;
#   - a chain of 40 folders of 60 characters (past PATH_MAX on the Unix side): green;
#   - Unix symbolic links, to a folder outside, to "..", to "." and to a read-only file outside,
#     and a link as the target: red within 60 s, naming a link; every link is still there.
# Every file outside the targets keeps its mode and content throughout.
# Usage: program_marked_and_links_wine_test.sh <wine-root> <valmoro.exe> <box-probe> <holder>
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
holder_exe=$(realpath "$4")
start_program_test marked-links
cp "$holder_exe" "$work/holder.exe"

count_failures

# Every file of the test's folder outside the targets (the folder the links lead to among
# them): its path, mode and content's sum.
outside_files() {
  (cd "$work" && find . \( -path ./package -o -path ./deep-logs -o -path ./logs -o -path ./chain \
    -o -path ./tree -o -path ./tree3 \) -prune -o -type f -printf '%P %m\n') |
    while read -r path mode; do
      printf '%s %s %s\n' "$path" "$mode" "$(md5sum <"$work/$path" | cut -d' ' -f1)"
    done | sort
}

# Types the path, deletes it and waits up to `limit` seconds for its outcome: for green, until
# the Linux path is gone; for red, until the result area says something new. Then checks the
# colour; prints how long it took.
delete_and_wait() { # Windows path, colour, limit, Linux path
  local since=$SECONDS old
  old=$(text_of "$window" result)
  set_field "$window" "$1"
  press_delete
  answer 确认删除 yes
  wait_box_gone
  while [ $((SECONDS - since)) -le "$3" ]; do
    if [ "$2" = green ]; then
      [ -e "$4" ] || break
    elif [ "$(text_of "$window" result)" != "$old" ]; then
      break
    fi
    sleep 1
  done
  expect_outcome "$2" || true
  echo $((SECONDS - since))
}

# The trees.
log_tree=$work/deep-logs
at=$log_tree
for level in $(seq -w 0 24); do at=$at/level$level; done
mkdir -p "$at"
echo line >"$at/app.log"
win_log="$win_work\\deep-logs$(for level in $(seq -w 0 24); do printf '\\level%s' "$level"; done)\\app.log"
mkdir -p "$work/logs"
echo line >"$work/logs/app.log"

name=$(printf '深%.0s' $(seq 60))
mkdir -p "$work/chain"
(cd "$work/chain" && for _ in $(seq 40); do mkdir "$name" && cd "$name"; done && echo x >bottom.txt)

mkdir -p "$work/outside/sub" "$work/tree/sub" "$work/tree3"
echo a >"$work/outside/a.txt"
echo b >"$work/outside/sub/b.txt"
echo ro >"$work/outside/read-only.txt"
chmod 444 "$work/outside/read-only.txt"
echo own >"$work/tree/own.txt"
ln -s outside "$work/link"
ln -s ../../outside "$work/tree/sub/to_outside"
ln -s .. "$work/tree/up"
ln -s . "$work/tree/dot"
ln -s ../outside/read-only.txt "$work/tree3/flink.txt"
links=("link" "tree/sub/to_outside" "tree/up" "tree/dot" "tree3/flink.txt")

start_window 'Valmoro v2\.0' "$win_work\\package\\valmoro.exe"
[ -n "$window" ] || { fail "the program's window did not open"; exit 1; }

# The held log, deep in its tree.
before=$(outside_files)
start_helper "$win_work\\holder.exe" share "$win_log"
took=$(delete_and_wait "$win_work\\deep-logs" red 60 "$log_tree")
[ "$took" -le 60 ] || fail "the held deep log: the outcome took $took s"
result=$(text_of "$window" result)
grep -qF "[valmoro] 已标记删除，占用它的程序关闭它后即消失: $win_log" <<<"$result" ||
  fail "the held deep log: no marked line in: $result"
grep -qF "未知错误" <<<"$result" && fail "the held deep log: 未知错误 in: $result"
expect_no_box
kill "$helper" 2>/dev/null || true
wait "$helper" 2>/dev/null || true
delete_and_wait "$win_work\\deep-logs" green 60 "$log_tree" >/dev/null
[ -e "$log_tree" ] && fail "the deep log's tree is still there once its holder ended"
[ "$(outside_files)" = "$before" ] || fail "the held deep log: files outside changed"
echo "the held deep log: red in $took s with its line and no restart question; gone once let go"

# The held file target, let go within the wait.
start_helper "$win_work\\holder.exe" share "$win_work\\logs\\app.log"
(sleep 6 && kill "$helper" 2>/dev/null) &
took=$(delete_and_wait "$win_work\\logs\\app.log" green 60 "$work/logs/app.log")
[ -e "$work/logs/app.log" ] && fail "the file let go within the wait is still there"
echo "the file let go within the wait: green in $took s"

# The chain past the Unix path limit.
before=$(outside_files)
took=$(delete_and_wait "$win_work\\chain" green 120 "$work/chain")
[ -e "$work/chain" ] && fail "the chain is still there"
[ "$(outside_files)" = "$before" ] || fail "the chain: files outside changed"
echo "the chain of 40 folders of 60 characters: green in $took s"

# The links.
for target in link tree tree3; do
  before=$(outside_files)
  took=$(delete_and_wait "$win_work\\$target" red 60 "$work/$target")
  [ "$took" -le 60 ] || fail "$target: the outcome took $took s"
  result=$(text_of "$window" result)
  grep -qF "[valmoro] 无法只删除链接本身，它指向的内容未被改动: $win_work\\$target" <<<"$result" ||
    fail "$target: no link named in: $result"
  [ "$(outside_files)" = "$before" ] || fail "$target: files outside changed:
$(diff <(echo "$before") <(outside_files))"
  echo "$target: red in $took s, naming its link"
done
for link in "${links[@]}"; do [ -L "$work/$link" ] || fail "the link $link went"; done
[ "$(stat -c %a "$work/outside/read-only.txt")" = 444 ] || fail "the read-only file outside changed its mode"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: names marked for deletion, a chain past the Unix limit and links, through the window"
