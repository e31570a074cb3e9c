#!/usr/bin/env bash
# Opens the window under a private Xvfb (as root the process counts as elevated, so it opens
# directly) and saves a picture of it. Usage: scripts/screenshot.sh [program] [picture]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/linux/src/startup/valmoro}
out=${2:-docs/screenshot-linux.png}
if [ ! -x "$exe" ]; then
  cmake --preset linux
  cmake --build --preset linux --target valmoro
fi
source scripts/xvfb.sh
start_xvfb
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_xvfb
}
trap cleanup EXIT
"$exe" &
app_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Valmoro v2\.0$' | head -n 1)
sleep 1  # let Tk finish drawing after the window is mapped
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "Saved $out"
