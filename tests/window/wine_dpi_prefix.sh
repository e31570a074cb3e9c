# Sourced by the tests that change the DPI of a Wine prefix. That prefix is one of their own
# (its LogPixels must not reach the tests beside them), on a 2560x1600 display, so that the
# window at 200 % (1120x840) fits the screen.
#   prepare_dpi_prefix <root>
wine_prefix=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/wine-prefix.sh
export VALMORO_WINE_SCREEN=2560x1600

prepare_dpi_prefix() {
  bash "$wine_prefix" ensure "$1"
}
