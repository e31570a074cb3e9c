#!/usr/bin/env bash
# Runs the scaling tests once per scale factor, each time with the prefix's LogPixels set to
# that DPI (see wine_dpi_prefix.sh for the prefix).
# Usage: app_scaling_under_wine.sh <dpi-wine-root> <test-exe>
set -euo pipefail
source "$(dirname "$0")/wine_dpi_prefix.sh"
root=$1
exe=$2
prepare_dpi_prefix "$root"
status=0
for dpi in 96 120 144 192; do
  bash "$wine_prefix" dpi "$root" "$dpi"
  echo "== LogPixels $dpi"
  bash "$wine_prefix" run "$root" "$exe" "--gtest_filter=ScaleFactors/*/Dpi$dpi" || status=1
done
bash "$wine_prefix" run "$root" "$exe" "--gtest_filter=LayoutScale.*" || status=1
exit $status
