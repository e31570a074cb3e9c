#!/usr/bin/env bash
# The shipped program, unpacked from its zip, under a confined Wine prefix of its own: holders
# that are not programs with a window of their own.
#   letgo:   a helper (valmoro_win_holder release) holds T:\work\<name>\letgo\held.txt until
#            first.txt beside it is gone (the first attempt took it) and 1 s more, as a scanner
#            does: the outcome is green and no box comes at all.
#   console: a console helper (valmoro_win_holder enter) works in T:\work\<name>\console: red,
#            no close question; the restart question names it "（进程 N，命令行程序）" and asks
#            to leave the folder or end it in its window.
#   service: services of the tests' own (valmoro_win_service_holder) in Wine's service manager:
#            1. one that holds a file and accepts a stop is in the close question by its
#               display and service names; yes: green, the file gone, the outcome says it runs
#               again, and sc query says RUNNING.
#            2. the same, answered no: it still runs, and the restart question follows.
#            3. one that accepts no stop: no close question, the restart question names it.
#            4. one that another running service depends on: no close question either.
# Every restart question is answered no, so nothing is left pending in the prefix; the prefix's
# session ends with the test, and with it every service it started.
# Usage: program_in_use_wine_test.sh <wine-root> <valmoro.exe> <box-probe>
#        <valmoro_win_holder.exe> <valmoro_win_service_holder.exe> letgo|console|service
set -euo pipefail
source "$(dirname "$0")/../wine_program_steps.sh"
source "$(dirname "$0")/wine_window_steps.sh"
program_test_args "$1" "$2" "$3"
holder_exe=$(realpath "$4")
service_exe=$(realpath "$5")
case_name=$6
# A session of its own: nothing else's processes, services or handles in the prefix.
bash "$wine_prefix" stop "$root"
trap 'end_test; bash "$wine_prefix" stop "$root"' EXIT
start_program_test in-use-$case_name
cp "$holder_exe" "$work/holder.exe"
cp "$service_exe" "$work/service.exe"

bash "$wine_prefix" run "$root" "$win_work\\package\\valmoro.exe" >/dev/null 2>&1 &
started+=($!)
window=$(wait_for_window '^Valmoro v2\.0$')
[ -n "$window" ] || fail "no window"
sleep 2 # Tk draws the widgets after the window is mapped

# Whether `path` is gone within `seconds`.
gone_within() {
  local path=$1 seconds=$2
  for _ in $(seq $((seconds * 5))); do
    [ -e "$path" ] || return 0
    sleep 0.2
  done
  return 1
}

# The restart question's text, its line ends read as blanks, once it comes; it is answered no.
restart_question_answered_no() {
  local text
  text=$(box_text 重启时删除 | tr -s ' ')
  answer 重启时删除 no
  wait_box_gone
  printf '%s' "$text"
}

# Wine's sc, its output without carriage returns.
sc() { bash "$wine_prefix" run "$root" "C:\\windows\\system32\\sc.exe" "$@" 2>/dev/null | tr -d '\r'; }

# Registers the service <name> (display name <display>) holding <file> ("-": nothing), as
# `stop` or `nostop`, depending on <depends on> where given, and starts it; sets `service_pid`.
start_service() {
  local name=$1 display=$2 file=$3 mode=$4 ready=$work/$1.ready
  shift 4
  rm -f "$ready"
  bash "$wine_prefix" run "$root" "$win_work\\service.exe" install "$name" "$display" \
    "$win_work\\$name.ready" "$file" "$mode" "$@" >/dev/null 2>&1 ||
    fail "the service $name could not be registered"
  sc start "$name" >/dev/null || true
  for _ in $(seq 100); do
    [ -s "$ready" ] && break
    sleep 0.2
  done
  [ -s "$ready" ] || fail "the service $name did not start: $(sc query "$name" | tr '\n' ' ')"
  service_pid=$(cat "$ready")
}

# The state sc query gives the service: RUNNING, STOPPED, ...
service_state() {
  sc query "$1" | awk '/STATE/ { print $4; exit }'
}

case "$case_name" in
  letgo)
    mkdir -p "$work/letgo"
    echo held >"$work/letgo/held.txt"
    echo first >"$work/letgo/first.txt"
    start_helper "$win_work\\holder.exe" release "$win_work\\letgo\\held.txt" \
      "$win_work\\letgo\\first.txt"
    delete_path "$win_work\\letgo"
    gone_within "$work/letgo" 120 || fail "the folder is still there"
    expect_outcome green
    expect_no_box
    echo "letgo: the holder let go during the wait: green, and no question at all"
    ;;
  console)
    mkdir -p "$work/console/sub"
    echo inner >"$work/console/sub/inner.txt"
    start_helper "$win_work\\holder.exe" enter "$win_work\\console"
    typed="$win_work\\console"
    delete_path "$typed"
    question=$(restart_question_answered_no)
    expected="现在无法删除: $typed 正在使用它的程序: holder.exe（进程 $helper_pid，命令行程序） 命令行程序不会被要求关闭: 请在它的窗口中用 cd 离开此处，或在那里结束它。 是否在下次重启电脑时删除它？"
    [ "$question" = "$expected" ] || fail "the restart question is not as expected:
  got:      $question
  expected: $expected"
    expect_outcome red
    [ -e "$work/console" ] || fail "the folder the helper works in went"
    echo "console: named as a console program, never asked to close"
    ;;
  service)
    display="Valmoro 测试服务"
    # 1. Accepts a stop, answered yes.
    mkdir -p "$work/one"
    echo held >"$work/one/held.txt"
    echo beside >"$work/one/beside.txt"
    start_service valmoro_held "$display" "$win_work\\one\\held.txt" stop
    first_pid=$service_pid
    typed="$win_work\\one\\held.txt"
    delete_path "$typed"
    text=$(box_text 关闭占用程序 | tr -s ' ')
    expected="现在无法删除: $typed 将停止并在删除后重新启动的服务: 服务「$display」（valmoro_held，进程 $first_pid） 是否停止这些服务，然后再删除？删除后它们会重新启动。"
    [ "$text" = "$expected" ] || fail "the close question is not as expected:
  got:      $text
  expected: $expected"
    answer 关闭占用程序 yes
    gone_within "$work/one/held.txt" 90 || fail "the file is still there"
    expect_outcome green
    expect_no_box
    [ -e "$work/one/beside.txt" ] || fail "the file beside it went too"
    result=$(text_of "$window" result)
    case "$result" in
      *"已重新启动服务「$display」"*) ;;
      *) fail "the outcome does not say the service runs again: $result" ;;
    esac
    state=$(service_state valmoro_held)
    [ "$state" = RUNNING ] || fail "the service is $state after the deletion, not RUNNING"
    echo "1. stoppable, yes: green, the file gone, the service runs again ($state)"

    # 2. The same service, now holding another file, answered no.
    sc stop valmoro_held >/dev/null || true
    mkdir -p "$work/two"
    echo held >"$work/two/held.txt"
    start_service valmoro_held "$display" "$win_work\\two\\held.txt" stop
    typed="$win_work\\two\\held.txt"
    delete_path "$typed"
    box_text 关闭占用程序 >/dev/null
    answer 关闭占用程序 no
    restart_question_answered_no >/dev/null
    expect_outcome red
    [ -e "$work/two/held.txt" ] || fail "the file went although no was answered"
    state=$(service_state valmoro_held)
    [ "$state" = RUNNING ] || fail "the service is $state after no, not RUNNING"
    echo "2. stoppable, no: nothing stopped, the restart question followed"

    # 3. Accepts no stop.
    mkdir -p "$work/three"
    echo held >"$work/three/held.txt"
    start_service valmoro_nostop "$display 3" "$win_work\\three\\held.txt" nostop
    typed="$win_work\\three\\held.txt"
    delete_path "$typed"
    question=$(restart_question_answered_no)
    case "$question" in
      *"服务「$display 3」（valmoro_nostop，进程 $service_pid）"*) ;;
      *) fail "the restart question does not name the service: $question" ;;
    esac
    echo "3. no stop accepted: not asked, the restart question names it"

    # 4. Another running service depends on it.
    mkdir -p "$work/four"
    echo held >"$work/four/held.txt"
    start_service valmoro_base "$display 4" "$win_work\\four\\held.txt" stop
    base_pid=$service_pid
    start_service valmoro_dependent "$display 5" - stop valmoro_base
    typed="$win_work\\four\\held.txt"
    delete_path "$typed"
    question=$(restart_question_answered_no)
    case "$question" in
      *"服务「$display 4」（valmoro_base，进程 $base_pid）"*) ;;
      *) fail "the restart question does not name the service: $question" ;;
    esac
    [ "$(service_state valmoro_base)" = RUNNING ] || fail "the service depended on was stopped"
    [ "$(service_state valmoro_dependent)" = RUNNING ] || fail "the dependent service was stopped"
    echo "4. depended on: not asked, neither stopped"

    for name in valmoro_held valmoro_nostop valmoro_base valmoro_dependent; do
      sc stop "$name" >/dev/null || true
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
