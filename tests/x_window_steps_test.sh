#!/usr/bin/env bash
# The waits of tests/x_window_steps.sh against a stand-in xdotool that answers from a script:
# one answer a call, the last one for every call after it. An answer is "xerror" (xdotool's
# ending on BadWindow in X_QueryTree), "none" (a search that finds nothing), "fail" (another
# error) or any other text, printed as the call's output.
set -euo pipefail
source "$(dirname "$0")/x_window_steps.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
cat >"$scratch/bin/xdotool" <<EOF
#!/usr/bin/env bash
calls=\$(( \$(cat "$scratch/calls" 2>/dev/null || echo 0) + 1 ))
echo "\$calls" >"$scratch/calls"
answer=\$(sed -n "\${calls}p" "$scratch/answers")
[ -n "\$answer" ] || answer=\$(tail -n 1 "$scratch/answers")
case "\$answer" in
  xerror)
    echo 'X Error of failed request:  BadWindow (invalid Window parameter)' >&2
    echo '  Major opcode of failed request:  15 (X_QueryTree)' >&2
    exit 1 ;;
  none) exit 1 ;;
  fail) echo "window 12 not found" >&2; exit 1 ;;
  *) printf '%s\n' "\$answer" ;;
esac
EOF
chmod +x "$scratch/bin/xdotool"
PATH=$scratch/bin:$PATH

failures=0
answering() { # answers... : the stand-in's script, its count of calls reset
  printf '%s\n' "$@" >"$scratch/answers"
  rm -f "$scratch/calls"
}
calls() { cat "$scratch/calls" 2>/dev/null || echo 0; }
expect() { # description expected got
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# Each case: the answers, the step, what it prints (stdout and stderr, joined by "|"), its
# status, and how many calls it made.
run_case() { # name step-words... -- answers...
  local name=$1 out err status=0
  shift
  local step=()
  while [ "$1" != -- ]; do step+=("$1"); shift; done
  shift
  answering "$@"
  out=$("${step[@]}" 2>"$scratch/stderr") || status=$?
  err=$(cat "$scratch/stderr")
  printf '%s|%s|%s|%s\n' "$name" "$out${err:+|$err}" "$status" "$(calls)"
}

check() { # got expected
  expect "${2%%|*}" "$2" "$1"
}

check "$(run_case 'two X errors, then a window' wait_for_window '^Valmoro v2\.0$' 5 \
  -- xerror xerror 4194305)" 'two X errors, then a window|4194305|0|4'
check "$(run_case 'the first of several windows' wait_for_window '^Valmoro v2\.0$' 5 \
  -- none $'4194305\n4194400' 'WIDTH=560')" 'the first of several windows|4194305|0|3'
# Found, then gone before its geometry is read: the window found next is the one.
check "$(run_case 'gone before its geometry' wait_for_window '^Valmoro v2\.0$' 5 \
  -- 4194305 fail 4194400 'WIDTH=560')" 'gone before its geometry|4194400|0|4'
check "$(run_case 'an X error on its geometry' wait_for_window '^Valmoro v2\.0$' 5 \
  -- 4194305 xerror 4194305 'WIDTH=560')" 'an X error on its geometry|4194305|0|4'
check "$(run_case 'X errors only' wait_for_window '^Valmoro v2\.0$' 1 -- xerror)" \
  "X errors only||no window ^Valmoro v2\\.0\$ after 1 s|1|$(calls)"
[ "$(calls)" -gt 2 ] || { echo "FAIL: X errors only: asked $(calls) times" >&2; failures=$((failures + 1)); }
check "$(run_case 'no window at all' wait_for_window '^确认删除$' 1 -- none)" \
  "no window at all||no window ^确认删除\$ after 1 s|1|$(calls)"

check "$(run_case 'gone after X errors' wait_for_no_window '^Dialog$' 5 -- xerror xerror none)" \
  'gone after X errors||0|3'
check "$(run_case 'stays' wait_for_no_window '^Dialog$' 1 -- 4194305)" \
  "stays||window ^Dialog\$ still there after 1 s|1|$(calls)"

check "$(run_case 'geometry after an X error' xdo getwindowgeometry --shell 12 \
  -- xerror 'WIDTH=560')" 'geometry after an X error|WIDTH=560|0|2'
check "$(run_case 'another error stands' xdo getwindowgeometry --shell 12 -- fail 'WIDTH=560')" \
  'another error stands||window 12 not found|1|1'

[ "$failures" = 0 ] || exit 1
echo "PASS: an X error is \"not yet\"; a wait that runs out names the window and fails"
