# Sourced by whatever drives windows through xdotool (the Wine tests' shared steps,
# scripts/screenshot.sh). xdotool ends on an X error (BadWindow in X_QueryTree) when a window
# goes away while it walks the window tree or reads a window, and Wine's short-lived windows
# do that at any moment. Every call here takes such an ending as "not yet" and asks again;
# any other answer stands.

x_error_status=75

# Milliseconds on the wall clock.
x_now_ms() {
  local now=${EPOCHREALTIME/[.,]/}
  echo $((now / 1000))
}

# One xdotool call: prints its output and returns its status, or x_error_status, with no
# output, when it ended on an X error.
xdotool_once() {
  local err out status=0
  err=$(mktemp "${TMPDIR:-/tmp}/xdotool-stderr.XXXXXX")
  out=$(timeout 10 xdotool "$@" 2>"$err") || status=$?
  if grep -q 'X Error of failed request' "$err"; then
    out=
    status=$x_error_status
  else
    cat "$err" >&2
  fi
  rm -f "$err"
  if [ -n "$out" ]; then printf '%s\n' "$out"; fi
  return "$status"
}

# xdotool with these arguments, asked again while it ends on an X error, for up to 10 s.
# For a call that reads or names a window: a geometry read, a move onto a window.
xdo() {
  local status deadline=$(($(x_now_ms) + 10000))
  while :; do
    status=0
    xdotool_once "$@" || status=$?
    [ "$status" = "$x_error_status" ] || return "$status"
    if [ "$(x_now_ms)" -ge "$deadline" ]; then
      echo "xdotool $1: X errors for 10 s" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Prints the id of the first visible window whose title matches the pattern and that still
# answers for its geometry, once there is one: Wine may replace a window it has just shown,
# and an id found a moment before it went leads nowhere. Fails with "no window <pattern>
# after N s" when none comes within the limit (60 s).
wait_for_window() {
  local pattern=$1 limit=${2:-60} ids id deadline
  deadline=$(($(x_now_ms) + limit * 1000))
  while :; do
    ids=$(xdotool_once search --onlyvisible --name "$pattern") || true
    for id in $ids; do
      if xdotool_once getwindowgeometry "$id" >/dev/null 2>&1; then
        printf '%s\n' "$id"
        return 0
      fi
    done
    if [ "$(x_now_ms)" -ge "$deadline" ]; then
      echo "no window $pattern after $limit s" >&2
      return 1
    fi
    sleep 0.2
  done
}

# Returns once no visible window's title matches the pattern, as a search that ends without
# an X error says; fails with "window <pattern> still there after N s" (limit 30 s).
wait_for_no_window() {
  local pattern=$1 limit=${2:-30} status deadline
  deadline=$(($(x_now_ms) + limit * 1000))
  while :; do
    status=0
    xdotool_once search --onlyvisible --name "$pattern" >/dev/null || status=$?
    [ "$status" = 1 ] && return 0
    if [ "$(x_now_ms)" -ge "$deadline" ]; then
      echo "window $pattern still there after $limit s" >&2
      return 1
    fi
    sleep 0.2
  done
}
