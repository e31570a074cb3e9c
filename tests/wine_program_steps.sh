# Sourced by the shell tests that drive a Windows program under the confined Wine. A test puts
# the processes it starts in `started` and the files it makes in `made`; both go when the test
# ends, whichever way it ends. Never put a Unix symbolic link that points out of the test's
# drive into that drive: Wine 8 shows it as a plain folder, and attrib /S or rd /s walks into it.
started=()
made=()
end_test() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # Tests make read-only files, which a plain rm -rf of their folder leaves behind on POSIX.
  chmod -R u+w "${made[@]}" 2>/dev/null || true
  rm -rf "${made[@]}"
}
trap end_test EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Prints the id of the first visible window whose title matches the pattern, waiting up to
# 60 s; nothing if none shows. It asks again and again rather than once with --sync, which
# gives up on an X error when some other window goes away during the search.
wait_for_window() {
  local pattern=$1 id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
}

# Types a Windows path into the window's path field and presses its delete button, at their
# places in the 560x420 window at 96 DPI.
type_path_and_delete() {
  local window=$1 path=$2
  xdotool mousemove --window "$window" 200 185 click 1
  xdotool type --delay 10 "$path"
  xdotool mousemove --window "$window" 280 223 click 1
}

# Answers the confirmation yes (its default button), then waits up to 30 s for `path` to go.
# Returns 2 when no question came, 1 when the path is still there.
confirm_and_wait_gone() {
  local path=$1
  timeout 30 xdotool search --sync --name '^确认删除$' >/dev/null || return 2
  sleep 0.5
  xdotool key Return
  for _ in $(seq 300); do
    [ -e "$path" ] || return 0
    sleep 0.1
  done
  return 1
}
