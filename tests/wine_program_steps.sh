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
source "$(dirname "${BASH_SOURCE[0]}")/x_window_steps.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The arguments every test of the shipped program starts with: sets `repo`, `wine_prefix`,
# `root` (the confined Wine's folder), `exe` and, where a third is given, `probe`.
program_test_args() { # wine-root exe [box-probe]
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  wine_prefix=$repo/scripts/wine-prefix.sh
  root=$(realpath -m "$1")
  exe=$(realpath "$2")
  if [ $# -ge 3 ]; then probe=$(realpath "$3"); fi
}

# The prefix running with its display, an empty folder of the test's own on T: (`work`, and
# `win_work` as Windows names it) with the package unpacked into it, and where a picture of
# the screen goes (`shot`); the folder and the picture go when the test ends.
start_program_test() { # name
  bash "$wine_prefix" ensure "$root"
  export DISPLAY
  DISPLAY=$(cat "$root/display")
  name=$1-$$
  work=$root/t/work/$name
  win_work="T:\\work\\$name"
  rm -rf "$work"
  mkdir -p "$work"
  shot=$root/shot-$$.png
  made+=("$work" "$shot")
  unpack_package "$exe" "$work"
}

# From here on a failed check is counted and the test goes on, to look at `failures` at its end.
count_failures() {
  failures=0
  fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
  }
}

# The package as a user gets it: the zip made from `exe`, unpacked into <folder>/package.
unpack_package() { # exe folder
  local repo
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  (cd "$repo" && source scripts/windows-exe.sh && pack_windows_zip "$1" "$2/zip") >/dev/null
  (cd "$2" && unzip -q zip/*.zip && mv valmoro-*-win64 package && rm -rf zip)
}

# Starts a helper program (a Windows path) that writes its Windows process id to the ready file
# it is given first, then takes `args`, and waits until it has; sets `helper` (its Linux
# process, which is the Windows process) and `helper_pid`. Uses `work` and `win_work`, the
# test's folder in both forms.
start_helper() { # exe args...
  local helper_exe=$1 ready=$work/helper-$RANDOM.ready
  shift
  bash "$wine_prefix" run "$root" "$helper_exe" "$win_work\\$(basename "$ready")" "$@" \
    >/dev/null 2>&1 &
  helper=$!
  started+=("$helper")
  for _ in $(seq 100); do
    [ -s "$ready" ] && break
    sleep 0.2
  done
  [ -s "$ready" ] || fail "the helper $helper_exe did not start"
  helper_pid=$(cat "$ready")
  rm -f "$ready"
}

# Types a Windows path into the window's path field and presses its delete button, at their
# places in the 560x420 window at 96 DPI.
type_path_and_delete() {
  local window=$1 path=$2
  xdo mousemove --window "$window" 200 185 click 1
  xdotool type --delay 10 "$path"
  xdo mousemove --window "$window" 280 223 click 1
}

# Presses the delete button (at its spot in the 560x420 window) until the confirmation comes:
# the button stays disabled until the previous deletion has ended, which can be a moment after
# its outcome and its last box have shown.
press_delete() {
  for _ in $(seq 20); do
    xdo mousemove --window "$window" 280 223 click 1
    wait_for_window '^确认删除$' 1 >/dev/null 2>&1 && return 0
  done
  fail "no box 确认删除 after pressing the delete button"
}

# Answers the confirmation yes (its default button), then waits up to 30 s for `path` to go.
# Returns 2 when no question came, 1 when the path is still there.
confirm_and_wait_gone() {
  local path=$1
  wait_for_window '^确认删除$' 30 >/dev/null || return 2
  sleep 0.5
  xdotool key Return
  for _ in $(seq 300); do
    [ -e "$path" ] || return 0
    sleep 0.1
  done
  return 1
}

# Reading the program's window from the screen. These use `window` (the program's window id),
# `shot` (a scratch picture) and, for the boxes, `wine_prefix`, `root` and `probe` (the
# message_box_probe).

# The window's content area on the screen: sets left, top, width, height.
window_area() {
  local geometry
  geometry=$(xdo getwindowgeometry --shell "$window")
  left=$(sed -n 's/^X=//p' <<<"$geometry")
  top=$(sed -n 's/^Y=//p' <<<"$geometry")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
}

# A picture of the window, taken from the screen (capturing a Wine window by its id can hang).
capture() {
  window_area
  timeout 30 import -silent -window root -crop "${width}x${height}+${left}+${top}" +repage "$1"
}

# Counts of green and of red text pixels in the result area (the band from 60 % to 90 % of the
# window's height; the green status line lies below it): prints "<green> <red>". A pixel counts by
# its hue, so that the thin, smoothed strokes of the text at 100 % count as well as the cores.
result_colours() {
  capture "$shot"
  convert "$shot" -crop "${width}x$((height * 30 / 100))+0+$((height * 60 / 100))" +repage txt:- |
    awk -F'[(),]' 'NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0
      if (g > 100 && g > r + 40 && g > b + 40) green++
      if (r > 150 && r > g + 60 && r > b + 60) red++ }
      END { print green + 0, red + 0 }'
}

# The box probe, asked about the screen. It answers 0 (found), 3 (ran, found none) or nothing
# at all: any other status is Wine's, from a probe that did not run, and must never read as an
# empty desktop. Each call counts towards `probe_story`, which a wait that fails gives.
probe_runs=0
probe_failures=0
probe_failure=
probe_status=
probe_out=
boxes=
run_probe() { # args... -> sets probe_out; returns 0 when the probe answered
  local err
  err=$(mktemp "${TMPDIR:-/tmp}/probe-stderr.XXXXXX")
  probe_status=0
  probe_out=$(bash "$wine_prefix" run "$root" "$probe" "$@" 2>"$err") || probe_status=$?
  probe_runs=$((probe_runs + 1))
  if [ "$probe_status" != 0 ] && [ "$probe_status" != 3 ]; then
    probe_failures=$((probe_failures + 1))
    probe_failure="exit $probe_status, standard error: $(tr '\r\n' '  ' <"$err" | head -c 400)"
    probe_out=
    rm -f "$err"
    return 1
  fi
  rm -f "$err"
  probe_out=${probe_out//$'\r'/}
}

# Sets `boxes` to the open boxes, one a line: the title, a tab and the message, its line ends
# as blanks. Returns 1, leaving `boxes` as it was, when the probe did not answer.
probe_boxes() {
  run_probe || return 1
  boxes=$probe_out
}

# What the probe said over the test so far, and what it sees now: for a wait that ends without
# what it waited for.
probe_story() {
  local windows
  if run_probe --windows; then windows=$(tr '\t\n' ': ' <<<"$probe_out"); else windows="no answer"; fi
  printf 'the probe answered %d of %d times' "$((probe_runs - probe_failures))" "$probe_runs"
  [ "$probe_failures" = 0 ] || printf ' (last failure: %s)' "$probe_failure"
  printf '; boxes open: %s; visible windows: %s' "${boxes:-none}" "${windows:-none}"
}

# A picture of the screen where a wait failed, kept beside the Wine root for whoever reads the
# failure; prints where it went.
keep_screen() {
  local picture
  picture=$root/failed-$(basename "$0" .sh)-$$-$(date +%H%M%S).png
  timeout 30 import -silent -window root "$picture" 2>/dev/null && printf '%s' "$picture"
}

# Answers a box as its button does. Keys would go wherever the keyboard is, and Tk, giving it
# back to the window behind a closed box a moment later, can take it from the next box.
answer() { # title yes|no
  local try
  for try in 1 2 3; do
    run_probe "$1" "$2" && break
  done
  [ "$probe_status" = 0 ] || fail "no box $1 to answer ($(probe_story))"
}

# Waits until no box is open.
wait_box_gone() {
  for _ in $(seq 50); do
    if probe_boxes && [ -z "$boxes" ]; then
      sleep 0.5 # the window takes the keyboard and pointer back
      return 0
    fi
    sleep 0.2
  done
  fail "the box stays open ($(probe_story))"
}

# Whether the window's delete button is disabled, as it is while a deletion runs: its label is
# then drawn grey, with no dark pixel inside its focus ring (the band at 176..384 x 217..230 of
# the 560x420 window). Read off the screen, so that no Windows process starts meanwhile.
delete_button_busy() {
  local x y w h dark
  window_area
  x=$((left + 176 * width / 560)) y=$((top + 217 * height / 420))
  w=$((208 * width / 560)) h=$((13 * height / 420))
  dark=$(timeout 30 import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage txt:- |
    awk -F'[(),]' 'NR > 1 { if ($3 + 0 < 100 && $4 + 0 < 100 && $5 + 0 < 100) n++ }
      END { print n + 0 }')
  [ "$dark" -eq 0 ]
}

# Waits for the box of this title and prints its message text, its line ends as blanks.
# The wait watches the screen, not Wine: Wine 8's server can crash when a process starts while
# the holder lookup reads the memory of every process, so no probe runs until the box is up.
# A box that comes during a deletion comes before the delete button is enabled again: once the
# button has been seen disabled and then enabled with no box, the deletion ended without it,
# and the wait says so at once. Otherwise it waits for `limit` seconds (default 180), however
# busy the machine.
box_text() {
  # Says how long the box took and prints its message: the wait's answer.
  found_box() {
    echo "box $title after $((SECONDS - since)) s" >&2
    printf '%s\n' "${box#*$'\t'}"
  }
  local title=$1 limit=${2:-180} since=$SECONDS busy_seen= box= id
  while :; do
    if id=$(xdotool_once search --onlyvisible --name "^$title\$") && [ -n "$id" ]; then
      # On the screen; Wine may list it a moment later.
      for _ in $(seq 25); do
        probe_boxes || true
        box=$(grep "^$title"$'\t' <<<"$boxes" || true)
        [ -n "$box" ] && break
        sleep 0.2
      done
      [ -n "$box" ] || fail "the box $title is on the screen, but the probe does not see it ($(probe_story))"
      found_box
      return 0
    fi
    if delete_button_busy; then
      busy_seen=1
    elif [ -n "$busy_seen" ]; then
      # A box that has just come can cover the button; then the lookup is over and the probe
      # may run.
      probe_boxes || true
      box=$(grep "^$title"$'\t' <<<"$boxes" || true)
      if [ -n "$box" ]; then
        found_box
        return 0
      fi
      [ -n "$boxes" ] || [ "$probe_status" != 3 ] ||
        fail "the deletion ended after $((SECONDS - since)) s without the box $title ($(probe_story); screen: $(keep_screen))"
      [ -z "$boxes" ] || fail "another box came instead of $title ($(probe_story))"
    fi
    if [ $((SECONDS - since)) -ge "$limit" ]; then
      local state=enabled
      if delete_button_busy; then state="disabled, the deletion still running"; fi
      fail "no box $title after $limit s, the delete button $state ($(probe_story); screen: $(keep_screen))"
    fi
    sleep 0.2
  done
}

# Waits until the result area shows `colour` text and no other.
expect_outcome() {
  local colour=$1 green red
  for _ in $(seq 50); do
    read -r green red < <(result_colours)
    case "$colour" in
      green) [ "$green" -gt 0 ] && [ "$red" -eq 0 ] && return 0 ;;
      red) [ "$red" -gt 0 ] && [ "$green" -eq 0 ] && return 0 ;;
    esac
    sleep 0.2
  done
  fail "the result area is not $colour (green $green, red $red pixels)"
}

# The command lines the program started, decoded from Wine's trace (the program's standard error
# under WINEDEBUG=+process, in the file `trace`), from line $1 of it on:
# "<program file>\t<command line>" each. Wine's console host, which Wine starts beside each
# console tool as Windows does, is left out.
started_tools() {
  tail -n +"$1" "$trace" | python3 -c '
import re, sys
quoted = r"L\"((?:[^\"\\]|\\.)*)\""
line = re.compile(r"CreateProcessInternalW app " + quoted + " cmdline " + quoted)
def plain(text):
    return re.sub(r"\\([0-9a-f]{4}|.)",
                  lambda m: chr(int(m.group(1), 16)) if len(m.group(1)) == 4 else
                  {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)), text)
for text in sys.stdin:
    found = line.search(text)
    if found and not found.group(1).endswith("\\\\conhost.exe"):
        print(plain(found.group(1)) + "\t" + plain(found.group(2)))
'
}
