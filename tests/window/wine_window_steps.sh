# Sourced by the shell tests that drive the program's window under the confined Wine, after
# tests/wine_program_steps.sh; the test sets `wine_prefix` (scripts/wine-prefix.sh) and
# `root` (its Wine root) first, and DISPLAY to that root's display.

# Starts a Windows program and sets `window` to its window's id once it is on the screen
# (empty if none shows). Not in a subshell: its process goes on the list that ends with the test.
window=
start_window() {
  local title=$1
  shift
  bash "$wine_prefix" run "$root" "$@" >/dev/null 2>&1 &
  started+=($!)
  window=$(wait_for_window "^$title\$") || true
  sleep 2 # Tk draws the widgets after the window is mapped
}

# Spots in the window at its 560x420 size, from its top-left corner; spot_in scales them to
# the window's real size.
declare -A spot=(
  [frame]="40 100"      # inside the drop frame's groove, beside its label
  [label]="280 121"     # the drop area's label
  [entry]="200 185"     # the path field
  [heading]="280 30"    # the title "Valmoro"
  [result]="280 320"    # the result area
  [delete]="280 223"    # the delete button
  [folder]="500 185"    # the folder button "选文件夹"
)

spot_in() { # window spot -> x y within the window
  local x y
  read -r x y <<<"${spot[$2]}"
  eval "$(xdo getwindowgeometry --shell "$1")"
  echo $((x * WIDTH / 560)) $((y * HEIGHT / 420))
}

point_in() { # window spot -> root x y
  local x y
  read -r x y <<<"$(spot_in "$1" "$2")"
  eval "$(xdo getwindowgeometry --shell "$1")"
  echo $((X + x)) $((Y + y))
}

# Drags the paths onto a spot of a window; prints the drag source's report.
drop() {
  local window=$1 at=$2 x y
  shift 2
  read -r x y <<<"$(point_in "$window" "$at")"
  timeout 30 "$drag_source" "$x" "$y" "$@"
  sleep 0.5
}

# The text of the path field (spot entry) or of the result area (spot result), selected and
# copied through the clipboard; "<empty>" when it holds nothing.
text_of() {
  local window=$1 at=$2 x y got try
  # Under load Wine may take longer than the pause below to copy; an empty answer is asked
  # again, so only a field that stays empty reads as "<empty>".
  for try in 1 2 3; do
    printf '<empty>' | xclip -selection clipboard -loops 1 2>/dev/null &
    sleep 0.2
    read -r x y <<<"$(spot_in "$window" "$at")"
    xdo mousemove --window "$window" "$x" "$y" click 1
    sleep 0.2
    xdotool key ctrl+a ctrl+c
    sleep 0.5
    got=$(timeout 5 xclip -o -selection clipboard) || got='<empty>'
    kill $! 2>/dev/null || true
    wait $! 2>/dev/null || true
    [ "$got" != '<empty>' ] && break
  done
  printf '%s\n' "$got"
}

field_of() { text_of "$1" entry; }

set_field() {
  local window=$1 text=$2 x y try
  # Reading the field back waits until Wine has taken every typed key, so none lands in the
  # field after a later drop has filled it.
  for try in 1 2 3; do
    read -r x y <<<"$(spot_in "$window" entry)"
    xdo mousemove --window "$window" "$x" "$y" click 1
    sleep 0.2
    xdotool key ctrl+a BackSpace
    xdotool type --delay 10 "$text"
    [ "$(field_of "$window")" = "$text" ] && return 0
  done
  return 0
}

# Ends every program the test started and waits until none of their windows (titles matching
# the pattern) is on the screen any more.
close_windows() {
  local shown=$1 pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait_for_no_window "$shown" 10 || true
}

# Drops the path onto the window's drop label, presses the delete button and answers the
# question yes, then checks that the path is gone; with a known Wine difference given, that it
# stays, as the difference says. Reports through the test's `fail`.
delete_dropped() { # window path [known Wine difference]
  local window=$1 path=$2 difference=${3:-} x y
  drop "$window" label "$path" >/dev/null
  read -r x y <<<"$(spot_in "$window" delete)"
  xdo mousemove --window "$window" "$x" "$y" click 1
  local waited=0
  confirm_and_wait_gone "$path" || waited=$?
  if [ "$waited" = 2 ]; then
    fail "no question after the drop of $path"
    return 0
  fi
  if [ -z "$difference" ]; then
    if [ -e "$path" ]; then fail "the dropped $path is still there"; fi
  elif [ -e "$path" ]; then
    echo "known Wine difference: $difference ($path stays)"
  else
    fail "marked as a Wine difference, but passes: $difference"
  fi
  return 0
}

# No box at all shows for a while: no further question came.
expect_no_box() {
  for _ in $(seq 10); do
    probe_boxes || fail "the probe did not answer ($(probe_story))"
    [ -z "$boxes" ] || fail "a box came: $boxes"
    sleep 0.3
  done
}

# Types the path, presses the delete button and answers the confirmation yes once it shows that
# path. A new helper's window can take the keyboard from the field; a confirmation of another
# path is answered no and the path typed again.
delete_path() {
  local typed=$1 confirmation
  for _ in 1 2 3; do
    set_field "$window" "$typed"
    press_delete
    confirmation=$(box_text 确认删除)
    if [ "$(tr -s ' ' <<<"$confirmation")" = "确定要强制删除吗？ $typed 此操作不可恢复！" ]; then
      answer 确认删除 yes
      return 0
    fi
    answer 确认删除 no
    wait_box_gone
  done
  fail "the field never held $typed: $confirmation"
}

# Replaces the path field's text with `text`, checked by reading the field back. xdotool types
# only what it can put on a key, and drops Chinese characters now and then: each run of
# characters beyond ASCII goes in as an input method hands it over (`unicode_input`, the path
# of unicode_input_win.cpp's exe), the ASCII between them through xdotool.
type_into_field() { # text
  local x y rest run codes
  if ! LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
    set_field "$window" "$1"
    return
  fi
  read -r x y <<<"$(spot_in "$window" entry)"
  xdo mousemove --window "$window" "$x" "$y" click 1
  sleep 0.2
  xdotool key ctrl+a BackSpace
  rest=$1
  while [ -n "$rest" ]; do
    run=$(LC_ALL=C sed 's/[^ -~].*//' <<<"$rest")
    if [ -n "$run" ]; then
      xdotool type --delay 10 "$run"
    else
      run=$(LC_ALL=C sed 's/[ -~].*//' <<<"$rest")
      codes=$(printf '%s' "$run" | iconv -f UTF-8 -t UTF-16BE | od -An -v -tx2 --endian=big)
      # shellcheck disable=SC2086 # one argument per character
      bash "$wine_prefix" run "$root" "$unicode_input" $codes >/dev/null 2>&1 ||
        fail "unicode_input could not type $run"
    fi
    rest=${rest:${#run}}
  done
  [ "$(field_of "$window")" = "$1" ] || fail "the field does not hold $1"
}

# Waits until the result area reads the text given (it keeps the previous outcome until the
# next one replaces it); `shown` holds what it read last.
result_reads() { # text
  for _ in $(seq 10); do
    shown=$(text_of "$window" result | tr -d '\r')
    [ "$shown" = "$1" ] && return 0
    sleep 0.5
  done
  return 1
}
