# Sourced by the scripts that need a display. start_xvfb starts a private Xvfb on a free
# display number (Xvfb picks it and reports it once it accepts connections), exports DISPLAY
# and sets XVFB_PID; stop_xvfb ends it.
start_xvfb() {
  local report
  report=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$report" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 300); do
    if [ -s "$report" ]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$report")"
      rm -f "$report"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$report"
  echo "Xvfb did not start" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
