#!/usr/bin/env bash
# The README's pictures, taken from the program as it runs. As root the process counts as
# elevated, so it opens directly.
#   scripts/screenshot.sh linux [picture]     the native window on a private Xvfb
#                                             (docs/screenshot-linux.png)
#   scripts/screenshot.sh wine [picture]      valmoro.exe as scripts/run.sh opens it, on its
#                                             Wine prefix's private display (docs/screenshot-wine.png)
#   scripts/screenshot.sh wine-drop [picture] the same, after T:\示例\一个文件夹 was dropped on it
#                                             (docs/screenshot-wine-drop.png)
#   scripts/screenshot.sh wine-150            the shipped exe at 150 % while its test walks the
#                                             user path: docs/screenshot-wine-150.png (just
#                                             opened) and docs/screenshot-wine-150-deleted.png
#   scripts/screenshot.sh wine-restart        the shipped exe while its test deletes a file in
#                                             use: docs/screenshot-wine-restart-question.png
#                                             (the question about deleting at the next restart)
#   scripts/screenshot.sh wine-close          the shipped exe while its test asks a windowed
#                                             holder to close:
#                                             docs/screenshot-wine-close-question.png
#   scripts/screenshot.sh                     all of them
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/x_window_steps.sh

# capture_of PICTURE COMMAND...: starts the command, waits for its window on $DISPLAY, runs
# $before_capture (with `window` set) if given, saves the window and ends the command.
before_capture=
capture_of() {
  local out=$1 status=0
  shift
  "$@" &
  local app=$!
  window=$(wait_for_window '^Valmoro v2\.0$')
  sleep 2  # let Tk finish drawing after the window is mapped
  if [ -n "$before_capture" ]; then "$before_capture" || status=$?; fi
  mkdir -p "$(dirname "$out")"
  import -window "$window" "$out" || status=$?
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  [ $status -eq 0 ] && echo "Saved $out"
  return $status
}

linux() {
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target valmoro
  # xvfb-run gives the picture a display of its own and ends it afterwards.
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" \
    bash scripts/screenshot.sh linux-on-display "${1:-docs/screenshot-linux.png}"
}

# The prefix of scripts/run.sh, its private display, and the program in it.
wine_run() {
  source scripts/windows-exe.sh
  build_windows_exe
  prepare_run_prefix
  export DISPLAY
  DISPLAY=$(cat "$run_root/display")
  capture_of "$1" bash scripts/wine-prefix.sh run "$run_root" build/windows/src/startup/valmoro.exe
}

# Drops the sample folder onto the drop area's label, at (280, 121) of the 560x420 window,
# from a second X client as a file manager's drag does.
drop_sample() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdo getwindowgeometry --shell "$window")"
  timeout 30 build/windows/tests/window/xdnd_drag_source $((X + 280 * WIDTH / 560)) \
    $((Y + 121 * HEIGHT / 420)) "$run_sample/一个文件夹" >/dev/null
  sleep 1
}

wine_drop() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target xdnd_drag_source_host
  before_capture=drop_sample wine_run "${1:-docs/screenshot-wine-drop.png}"
}

wine_150() {
  local build=build/windows
  VALMORO_SCREENSHOTS=$PWD/docs bash tests/window/program_at_150_percent_under_wine_test.sh \
    "$build/wine-dpi" "$build/src/startup/valmoro.exe" \
    "$build/tests/startup/message_box_probe.exe"
}

wine_restart() {
  local build=build/windows
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target valmoro message_box_probe valmoro_win_holder \
    pending_renames_probe
  VALMORO_SCREENSHOTS=$PWD/docs bash tests/window/program_restart_deletion_wine_test.sh \
    "$build/wine-restart" "$build/src/startup/valmoro.exe" \
    "$build/tests/startup/message_box_probe.exe" "$build/tests/fixtures/valmoro_win_holder.exe" \
    "$build/tests/in_use/pending_renames_probe.exe"
}

wine_close() {
  local build=build/windows
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target valmoro message_box_probe valmoro_win_window_holder
  VALMORO_SCREENSHOTS=$PWD/docs bash tests/window/program_close_holders_wine_test.sh \
    "$build/wine-close" "$build/src/startup/valmoro.exe" \
    "$build/tests/startup/message_box_probe.exe" \
    "$build/tests/fixtures/valmoro_win_window_holder.exe" file
}

case "${1:-all}" in
  linux) linux "${2:-}" ;;
  linux-on-display) capture_of "$2" build/linux/src/startup/valmoro ;;
  wine) wine_run "${2:-docs/screenshot-wine.png}" ;;
  wine-drop) wine_drop "${2:-}" ;;
  wine-150) wine_150 ;;
  wine-restart) wine_restart ;;
  wine-close) wine_close ;;
  all)
    linux
    wine_run docs/screenshot-wine.png
    wine_drop
    wine_150
    wine_restart
    wine_close
    ;;
  *)
    sed -n '2,20p' "$0" >&2
    exit 2
    ;;
esac
