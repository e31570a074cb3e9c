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
