#!/usr/bin/env bash
# Installs what is missing, builds the native linux preset and opens its window. Without a display
# it starts a private Xvfb for the window and says so. Arguments go to the program. The native
# build has no Windows tools (attrib, cmd, ...): a deletion there reports that they could not be
# started. The real program is the Windows build: scripts/run.sh opens it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux
cmake --build --preset linux --target valmoro
exe=build/linux/src/startup/valmoro
if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb
  trap stop_xvfb EXIT
  trap "exit 130" INT TERM
  echo "No DISPLAY set: started Xvfb on $DISPLAY (1280x1024); the window opens there."
  echo "See it with e.g.: DISPLAY=$DISPLAY import -window root shot.png"
fi
"$exe" "$@"
