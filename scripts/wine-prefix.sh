#!/usr/bin/env bash
# A confined Wine for tests and for trying the program:
#   wine-prefix.sh ensure <root>              create the prefix if needed, start the servers
#   wine-prefix.sh run <root> <exe> [args]    run a Windows program (ctest's emulator);
#                                             <exe> is a Linux path, or a Windows one
#   wine-prefix.sh stop <root>                end the servers
#   wine-prefix.sh dpi <root> <dpi>           set the prefix's display DPI (LogPixels) for
#                                             the programs started after it
#
# VALMORO_WINE_DLL_OVERRIDES adds to Wine's DLL overrides; WINEPATH (Wine's own) goes ahead of
# the search path of the first Windows process. VALMORO_WINE_CWD (a folder below <root>/t) is
# the current folder the program starts in; T:\ when unset.
#
# VALMORO_WINE_SCREEN (e.g. 2560x1600) sets the size of the private display when it starts.
#
# Wine's drive Z: is the whole Linux file system and the tests run as root, so a wrong
# "rd /s /q" could wipe the machine. This prefix has no Z: and exactly one more drive, T:,
# mapped to <root>/t; HOME points into <root> so the user folders Wine links to HOME stay
# inside too. A Windows process sees C: (the prefix itself) and T:, nothing else. Every run
# checks that again and refuses to start Wine otherwise.
#
# T:\bin holds the programs being run (hard links of the built exes, which carry Tcl's and
# Tk's scripts themselves); T:\tmp is TEMP; tests make their own folders under T:\.
set -euo pipefail

cmd=${1:?usage: wine-prefix.sh ensure|run|stop <root> ...}
root=$(realpath -m "${2:?wine root folder}")
shift 2

export WINEPREFIX=$root/prefix
export HOME=$root/home
export XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export XDG_CACHE_HOME=$root/home/.cache
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompt: CI has no one to answer it. A test may add its own
# overrides in VALMORO_WINE_DLL_OVERRIDES (a planted DLL preferred, as Windows would load it).
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=${VALMORO_WINE_DLL_OVERRIDES:+;$VALMORO_WINE_DLL_OVERRIDES}"
# The product's home: a Simplified Chinese system, ANSI code page 936.
# (Set for Wine's processes only; this shell would warn before the locale exists.)
export LOCPATH=$root/locale
# Windows programs get a private X display, unless a caller that wants to see the window
# (scripts/run.sh) passes its own with VALMORO_WINE_SHOW=1.
shown_display=
[ "${VALMORO_WINE_SHOW:-}" = 1 ] && shown_display=${DISPLAY:-}
unset LANGUAGE DISPLAY
wine_bin=/usr/lib/wine/wine64
[ -x "$wine_bin" ] || wine_bin=$(command -v wine)
# fd 9 is the setup lock; no Wine process (or server it starts) may keep it.
wine() { LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "$wine_bin" "$@" 9>&-; }
wineserver=$(command -v wineserver)

drive_t=$root/t
stamp=$WINEPREFIX/.valmoro-confined

fail() {
  echo "wine-prefix: $*" >&2
  exit 1
}

# Without its preloader, Wine reserves the fixed addresses it needs (the shared user data at
# 0x7ffe0000 among them) only after the kernel has laid out the process, and the kernel puts
# the loader's heap at random anywhere in the gigabyte above it. About one Windows process
# start in a few thousand then finds that page taken, and the process ends at once: its parent
# reads "内部错误" (ERROR_INTERNAL_ERROR) from CreateProcessW. Debian only suggests the
# preloader, so it is checked here rather than met by chance in a test.
[ -x "$(dirname "$(realpath "$wine_bin")")/wine64-preloader" ] ||
  fail "Wine's preloader (Debian's wine64-preloader) is missing; run scripts/install-deps.sh"

# The only drives allowed are C: (inside the prefix) and T: (the tests' own folder).
check_confined() {
  local dev=$WINEPREFIX/dosdevices entry name target
  [ -d "$dev" ] || fail "no dosdevices in $WINEPREFIX"
  for entry in "$dev"/*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=$(basename "$entry")
    target=$(realpath -m "$entry")
    case "$name" in
      c:) [ "$target" = "$WINEPREFIX/drive_c" ] || fail "c: points at $target" ;;
      t:) [ "$target" = "$drive_t" ] || fail "t: points at $target" ;;
      # Serial and parallel ports Wine adds on each start: devices, not file systems.
      com[0-9]* | lpt[0-9]*)
        case "$target" in
          /dev/tty* | /dev/lp* | /dev/parport*) ;;
          *) fail "$name -> $target" ;;
        esac
        ;;
      *) fail "unexpected drive $name -> $target" ;;
    esac
  done
  # Links Wine made from the user folders to HOME must stay inside the root.
  while IFS= read -r -d '' link; do
    case "$(realpath -m "$link")" in
      "$root"/*) ;;
      *) fail "link leaves the root: $link" ;;
    esac
  done < <(find "$WINEPREFIX/drive_c" -type l -print0)
  if [ -f "$stamp" ]; then check_no_unix_folder; fi
}

# Wine's shell shows the whole Linux file system as a desktop folder "/", and the file and
# folder dialogs offer it, drives or not: a folder picked there comes back as \\?\unix\...,
# which Wine's file calls reach. The prefix drops that folder from the desktop.
unix_folder_key='Explorer\\Desktop\\Namespace\\{9D20AAE8-0625-44B0-9CA7-71889C2254D9}'
check_no_unix_folder() {
  ! grep -qF "$unix_folder_key" "$WINEPREFIX/system.reg" ||
    fail "the desktop still shows Wine's / folder"
}

make_locale() {
  [ -f "$LOCPATH/zh_CN.UTF-8/LC_CTYPE" ] && return 0
  mkdir -p "$LOCPATH"
  localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" >/dev/null 2>&1 ||
    [ -f "$LOCPATH/zh_CN.UTF-8/LC_CTYPE" ] || fail "localedef zh_CN.UTF-8 failed"
}

create_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$HOME" "$drive_t/bin" "$drive_t/tmp"
  wine wineboot --init >/dev/null 2>&1 </dev/null || true
  "$wineserver" -w 9>&-
  [ -d "$WINEPREFIX/dosdevices" ] || fail "wineboot made no prefix"
  # Before any further Windows process runs: drop every drive but C:, add T:.
  find "$WINEPREFIX/dosdevices" -mindepth 1 -maxdepth 1 ! -name 'c:' -exec rm -f {} +
  ln -s "$drive_t" "$WINEPREFIX/dosdevices/t:"
  while IFS= read -r -d '' link; do
    case "$(realpath -m "$link")" in
      "$root"/*) ;;
      *) rm -f "$link" && mkdir -p "$link" ;;
    esac
  done < <(find "$WINEPREFIX/drive_c" -type l -print0)
  check_confined
  cat >"$root/settings.reg" <<'EOF'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"Microsoft YaHei"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Environment]
"TEMP"="T:\\tmp"
"TMP"="T:\\tmp"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Explorer\Desktop\Namespace\{9D20AAE8-0625-44B0-9CA7-71889C2254D9}]
EOF
  cp "$root/settings.reg" "$drive_t/settings.reg"
  wine regedit /S 'T:\settings.reg' >/dev/null 2>&1 </dev/null
  rm -f "$drive_t/settings.reg" "$root/settings.reg"
  "$wineserver" -w 9>&-
  grep -q 'WenQuanYi Micro Hei' "$WINEPREFIX/system.reg" || fail "font substitution not set"
  check_no_unix_folder
  touch "$stamp"
}

# The display and the servers outlive this script, and keep every descriptor they inherit.
# Callers may pass pipes beyond 0-2 (ninja does, to the CMake run that sets the prefix up),
# and then wait for them to close, that is, for the servers to end. So they go first; 9 is
# the lock, 255 bash's own.
close_inherited_descriptors() {
  local fd
  for fd in /proc/$$/fd/*; do
    fd=${fd##*/}
    case "$fd" in
      0 | 1 | 2 | 9 | 255) ;;
      *) eval "exec $fd>&-" 2>/dev/null || true ;;
    esac
  done
}

# A private X display, so a Windows window never lands on anyone's screen. The server picks
# its own free display number (-displayfd), under the X server's own locks: tests that start
# displays side by side, for prefixes of their own, never end up sharing one, so stopping one
# prefix never takes another's display away.
start_display() {
  close_inherited_descriptors
  local pidfile=$root/xvfb.pid number=$root/display.number n pid
  if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
    return 0
  fi
  rm -f "$number"
  setsid Xvfb -displayfd 3 -screen 0 "${VALMORO_WINE_SCREEN:-1280x800}x24" -nolisten tcp \
    3>"$number" >/dev/null 2>&1 </dev/null 9>&- &
  pid=$!
  echo "$pid" >"$pidfile"
  # The number is written once the server takes connections.
  for _ in $(seq 100); do
    n=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$number" 2>/dev/null)
    if [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ]; then
      echo ":$n" >"$root/display.$$"
      mv -f "$root/display.$$" "$root/display"
      rm -f "$number"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  rm -f "$pidfile" "$number"
  fail "no X display could be started"
}

start_server() {
  close_inherited_descriptors
  # Forks into the background; a second one finds the first running and ends.
  setsid "$wineserver" -p >/dev/null 2>&1 </dev/null 9>&- || true
  keep_desktop
}

# The first Windows process that needs the desktop window starts Wine's explorer.exe /desktop,
# and explorer keeps that process's stderr; it ends 1 s after the last other process has left
# the desktop. With tests side by side in one prefix the desktop is never left, so explorer,
# and with it the stderr pipe of the test that happened to start it, lives on after that test
# has ended, and ctest waits on the pipe until its timeout. So the desktop is taken here, by
# processes whose output goes nowhere, and kept until the servers end: a console process that
# waits on a FIFO it holds open itself (a member of the desktop, but it starts no explorer),
# then a process that asks for the desktop window, which starts explorer and waits for it.
keep_desktop() {
  local pidfile=$root/desktop-keeper.pid fifo=$root/desktop-keeper.fifo
  local out=$root/desktop-keeper.out pid display
  # One keeper, and no program let through before explorer is up; fd 8 stays out of Wine.
  exec 8>"$root/.desktop.lock"
  flock 8
  if [ -f "$pidfile" ] && pid=$(cat "$pidfile") && kill -0 "$pid" 2>/dev/null &&
    grep -qa 'cmd\.exe' "/proc/$pid/cmdline" 2>/dev/null; then
    exec 8>&-
    return 0
  fi
  display=${shown_display:-$(cat "$root/display")}
  [ -p "$fifo" ] || { rm -f "$fifo" && mkfifo "$fifo"; }
  rm -f "$out"
  # C:\windows, never T:, is its current folder: it must never be in a test's way.
  (cd "$WINEPREFIX/drive_c/windows" && DISPLAY=$display LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
    exec setsid "$wine_bin" 'C:\windows\system32\cmd.exe' /d /c pause \
    <>"$fifo" >"$out" 2>&1 8>&- 9>&-) &
  echo $! >"$pidfile"
  # Its prompt shows that it has started, and so is on the desktop; left alone, explorer would
  # find itself alone there and end.
  for _ in $(seq 300); do
    [ -s "$out" ] && break
    kill -0 "$(cat "$pidfile")" 2>/dev/null || fail "the desktop keeper did not start"
    sleep 0.1
  done
  [ -s "$out" ] || fail "the desktop keeper did not start"
  (cd "$WINEPREFIX/drive_c/windows" && DISPLAY=$display LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
    exec "$wine_bin" 'C:\windows\system32\rundll32.exe' user32.dll,GetDesktopWindow \
    </dev/null >/dev/null 2>&1 8>&- 9>&-) || true
  exec 8>&-
}

ensure() {
  mkdir -p "$root"
  exec 9>"$root/.lock"
  flock 9
  make_locale
  [ -f "$stamp" ] || create_prefix
  check_confined
  # A persistent server, and one finished process, so that each test does not wait for
  # Wine's helpers; their output goes nowhere, or ctest would wait on its pipe.
  start_display
  export DISPLAY
  DISPLAY=$(cat "$root/display")
  start_server
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  exec 9>&-
}

# Windows' scale factor: the DPI Wine reports to DPI-aware programs. Set in this prefix's own
# registry, both where Wine reads it and where Windows keeps the user's choice.
set_dpi() {
  local dpi=${1:?dpi}
  case "$dpi" in
    '' | *[!0-9]*) fail "dpi must be a number: $dpi" ;;
  esac
  [ -f "$stamp" ] && [ -f "$root/xvfb.pid" ] && kill -0 "$(cat "$root/xvfb.pid")" 2>/dev/null ||
    ensure
  check_confined
  start_server
  local key
  for key in 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    'HKCU\Control Panel\Desktop'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null ||
      fail "could not set LogPixels under $key"
  done
}

stop() {
  [ -d "$WINEPREFIX" ] && "$wineserver" -k >/dev/null 2>&1 || true
  rm -f "$root/desktop-keeper.pid" "$root/desktop-keeper.fifo" "$root/desktop-keeper.out"
  if [ -f "$root/xvfb.pid" ]; then
    kill "$(cat "$root/xvfb.pid")" 2>/dev/null || true
    rm -f "$root/xvfb.pid"
  fi
}

run() {
  local exe=${1:?exe}
  shift
  [ -f "$stamp" ] && [ -f "$root/xvfb.pid" ] && kill -0 "$(cat "$root/xvfb.pid")" 2>/dev/null ||
    ensure
  check_confined
  start_server
  # A program given by its Windows path (on C: or T:) runs where it is; any other runs from
  # T:\bin (a hard link), so that it, its own folder and its current folder are confined.
  local name target windows_exe
  case "$exe" in
    [A-Za-z]:\\*) windows_exe=$exe ;;
    *)
      name=$(basename "$exe")
      target=$drive_t/bin/$name
      if ! [ "$exe" -ef "$target" ]; then
        ln "$exe" "$target.$$" 2>/dev/null || cp "$exe" "$target.$$"
        # Tests started side by side race here; one that finds the link made by another is done.
        mv -f "$target.$$" "$target" 2>/dev/null || [ "$exe" -ef "$target" ] ||
          fail "cannot place $exe in $drive_t/bin"
        rm -f "$target.$$"
      fi
      windows_exe="T:\\bin\\$name"
      ;;
  esac
  export DISPLAY
  DISPLAY=${shown_display:-$(cat "$root/display")}
  local start_in=$drive_t
  if [ -n "${VALMORO_WINE_CWD:-}" ]; then
    start_in=$(realpath -m "$VALMORO_WINE_CWD")
    case "$start_in" in
      "$drive_t" | "$drive_t"/*) [ -d "$start_in" ] || fail "no folder $start_in" ;;
      *) fail "VALMORO_WINE_CWD lies outside T: ($start_in)" ;;
    esac
  fi
  cd "$start_in"
  LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 exec "$wine_bin" "$windows_exe" "$@"
}

case "$cmd" in
  ensure) ensure ;;
  run) run "$@" ;;
  stop) stop ;;
  dpi) set_dpi "$@" ;;
  *) fail "unknown command $cmd" ;;
esac
