#!/usr/bin/env bash
# The box steps of tests/wine_program_steps.sh against stand-ins that answer from scripts: the
# box probe (through a stand-in for wine-prefix.sh), the search for a window on the screen and
# the delete button's state. One answer a call, the last one for every call after it.
#   probe: "box <title>" (exit 0, the box with the message "text of <title>"), "nobox" (exit 3),
#          "broken" (Wine's own failure: exit 5 and a line on standard error)
#   screen: "none" or a window id;  button: "busy" or "idle"
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat >"$scratch/wine-prefix.sh" <<EOF
#!/usr/bin/env bash
calls=\$(( \$(cat "$scratch/probe.calls" 2>/dev/null || echo 0) + 1 ))
echo "\$calls" >"$scratch/probe.calls"
answer=\$(sed -n "\${calls}p" "$scratch/probe")
[ -n "\$answer" ] || answer=\$(tail -n 1 "$scratch/probe")
case "\$answer" in
  box*) printf '%s\t%s\r\n' "\${answer#box }" "text of \${answer#box }" ;;
  nobox) exit 3 ;;
  broken) echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 5 ;;
esac
EOF

# The next answer of a stand-in's script.
next() { # script
  local calls
  calls=$(($(cat "$scratch/$1.calls" 2>/dev/null || echo 0) + 1))
  echo "$calls" >"$scratch/$1.calls"
  sed -n "${calls}p" "$scratch/$1" | grep . || tail -n 1 "$scratch/$1"
}

run_step() { # expected-status expected-text-in-output step-words... -- probe -- screen -- button
  local want_status=$1 want_text=$2 step=() out status=0
  shift 2
  while [ "$1" != -- ]; do step+=("$1"); shift; done
  shift
  : >"$scratch/probe" && : >"$scratch/screen" && : >"$scratch/button"
  while [ "$1" != -- ]; do echo "$1" >>"$scratch/probe"; shift; done
  shift
  while [ "$1" != -- ]; do echo "$1" >>"$scratch/screen"; shift; done
  shift
  for answer in "$@"; do echo "$answer" >>"$scratch/button"; done
  rm -f "$scratch"/*.calls
  # Each step in a shell of its own: a failing step exits, as it ends a test.
  out=$(
    exec 2>&1
    source "$here/wine_program_steps.sh"
    trap - EXIT
    wine_prefix=$scratch/wine-prefix.sh root=$scratch probe=probe.exe window=1
    sleep() { :; }
    xdotool_once() { local id; id=$(next screen); [ "$id" != none ] && echo "$id"; }
    delete_button_busy() { [ "$(next button)" = busy ]; }
    keep_screen() { printf 'picture'; }
    "${step[@]}"
  ) || status=$?
  if [ "$status" != "$want_status" ] || [[ "$out" != *"$want_text"* ]]; then
    echo "FAIL: ${step[*]}: expected status $want_status and '$want_text', got $status: $out" >&2
    failures=$((failures + 1))
  fi
}

failures=0
# The box comes on the screen, the probe reads it.
run_step 0 "text of 重启时删除" box_text 重启时删除 -- "box 重启时删除" -- none none 7 -- busy
# On the screen, but the probe never runs: its failures are named, never taken for no box.
run_step 1 "answered 0 of 26 times (last failure: exit 5, standard error: wine: could not load" \
  box_text 重启时删除 -- broken -- 7 -- busy
# The deletion ends (the button enabled again) with no box: said at once.
run_step 1 "the deletion ended after" box_text 重启时删除 -- nobox -- none -- busy busy idle
# What looked like an enabled button was another box over it.
run_step 1 "another box came instead of 重启时删除" box_text 重启时删除 -- "box 关闭占用程序" -- none -- \
  busy idle
# What looked like an enabled button was the box itself, come between the two looks.
run_step 0 "text of 重启时删除" box_text 重启时删除 -- "box 重启时删除" -- none -- busy idle
# A deletion that never ends is waited for to the limit, and named as still running.
run_step 1 "no box 重启时删除 after 1 s, the delete button disabled, the deletion still running" \
  box_text 重启时删除 1 -- nobox -- none -- busy
# A probe that does not run is no proof that the box has gone.
run_step 1 "the box stays open (the probe answered 0 of 51 times" wait_box_gone -- broken -- none -- idle
run_step 0 "" wait_box_gone -- "box 确认删除" "box 确认删除" nobox -- none -- idle
# Answering: a box that is not there, and a probe that fails three times.
run_step 1 "no box 确认删除 to answer" answer 确认删除 yes -- nobox -- none -- idle
run_step 1 "no box 确认删除 to answer (the probe answered 0 of" answer 确认删除 yes -- broken -- none -- idle
run_step 0 "" answer 确认删除 yes -- broken "box 确认删除" -- none -- idle

[ "$failures" = 0 ] || exit 1
echo "PASS: the box steps"
