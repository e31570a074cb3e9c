#!/usr/bin/env bash
# valmoro.exe's import table: the loader resolves these before any code of the exe runs, and
# looks for a DLL that is not one of Windows' KnownDLLs in the exe's own folder first. So each
# one must be a KnownDLL, and one whose Wine builtin imports nothing else (Wine has no
# KnownDLLs, and its user32 imports version.dll). Everything else is delay-loaded
# (cmake/delay_imports.cmake). Usage: import_table_test.sh <objdump> <valmoro.exe>
set -euo pipefail
objdump=$1
exe=$2

# The KnownDLLs relied on (HKLM\System\CurrentControlSet\Control\Session Manager\KnownDLLs):
# the C runtime's own (kernel32, msvcrt) and Tcl's (advapi32, ws2_32).
allowed=(kernel32.dll msvcrt.dll advapi32.dll ws2_32.dll)

# Only the import table proper; delay imports are not resolved at start.
imports=$("$objdump" -p "$exe" |
  awk '/^The Import Tables/ {on = 1} /^The Delay Import Tables/ {on = 0}
       on && /DLL Name:/ {print tolower($3)}')
[ -n "$imports" ] || { echo "FAIL: no import table read from $exe" >&2; exit 1; }

bad=0
while IFS= read -r dll; do
  ok=0
  for a in "${allowed[@]}"; do [ "$dll" = "$a" ] && ok=1; done
  if [ "$ok" = 1 ]; then
    echo "imports $dll"
  else
    echo "FAIL: imports $dll at start, which is not on the list of KnownDLLs relied on" >&2
    bad=1
  fi
done <<<"$imports"
exit "$bad"
