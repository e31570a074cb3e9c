#!/usr/bin/env bash
# scripts/check-includes.sh on one-file source trees: each case is a file, the include in it,
# and whether the check must pass.
set -euo pipefail
check="$(dirname "$0")/../scripts/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
  "deletion/deletion.cpp|in_use/holder_text.h|pass"
  "window/app.cpp|tk/tk_root.h|pass"
  "startup/main.cpp|window/app.h|pass"
  "paths/tree_for_tools.h|tree_walk.h|pass"
  "in_use/holder_text.h|deletion/delete_outcome.h|fail"
  "tk/tk_dialogs.cpp|window/app_dialogs.h|fail"
  "base/trim.cpp|paths/path_form.h|fail"
  "paths/path_form.cpp|tools/tool_runner.h|fail"
  "tools/tool_runner.cpp|paths/path_form.h|fail"
  "window/app.cpp|startup/elevation.h|fail"
  "paths/path_form.cpp|../deletion/deletion.h|fail"
  "rooms/new.cpp|base/utf8.h|fail"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file name expected <<<"$entry"
  rm -rf "$work/src"
  mkdir -p "$work/src/$(dirname "$file")"
  printf '#pragma once\n\n#include <string>\n  #  include "%s"  // why\n' "$name" >"$work/src/$file"
  if output=$(bash "$check" "$work/src" 2>&1); then got=pass; else got=fail; fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $file including \"$name\": expected $expected, got $got: $output"
    failures=$((failures + 1))
  elif [[ $got == fail && $output != *"$file:4:"* ]]; then
    echo "FAIL: $file including \"$name\" failed without naming the line: $output"
    failures=$((failures + 1))
  fi
done
echo "${#cases[@]} cases, $failures failed"
[[ $failures -eq 0 ]]
