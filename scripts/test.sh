#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs all their tests, packs the Windows
# program and checks that its packages are reproducible.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The windows preset links Tcl/Tk cross-built from Debian's sources (cached in build/).
bash scripts/build-tcltk-windows.sh
status=0
for preset in linux linux-asan windows; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" || status=1
done
bash scripts/package-windows.sh || status=1
# Two clones of HEAD at other paths give the same exe, zip and installer (about 4 minutes).
bash scripts/check-reproducible.sh || status=1
# The Wine servers and the private display that the windows build started.
bash scripts/wine-prefix.sh stop build/windows/wine
bash scripts/wine-prefix.sh stop build/windows/wine-dpi
exit $status
