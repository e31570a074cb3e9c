#!/usr/bin/env bash
# Installs what is missing, builds the native linux preset and opens its window. Without a display
# it starts a private Xvfb for the window and says so. Arguments go to the program. The native
# build has no Windows tools (attrib, cmd, ...), so they fail to start and Valmoro's own removal,
# the last attempt, really deletes the target. The real program is the Windows build:
# scripts/run.sh opens it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux
cmake --build --preset linux --target valmoro
exe=build/linux/src/startup/valmoro
if [ -n "${DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
# xvfb-run starts the display and ends it with the window; -ac lets other local programs
# (import, xdotool) reach it without xvfb-run's cookie.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp -ac" sh -c '
  echo "No DISPLAY set: started Xvfb on $DISPLAY (1280x1024); the window opens there."
  echo "See it with e.g.: DISPLAY=$DISPLAY import -window root shot.png"
  exec "$0" "$@"' "$exe" "$@"
