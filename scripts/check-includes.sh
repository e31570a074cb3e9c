#!/usr/bin/env bash
# Each folder of src/ includes only itself and the folders below it that it uses: prints every
# `#include "…"` that runs up or sideways, and fails if there is one.
# Usage: check-includes.sh [src-folder]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
src=${src%/}
[[ -d $src ]] || { echo "no folder $src" >&2; exit 2; }

declare -A uses=(
  [base]="base"
  [paths]="paths base"
  [tools]="tools base"
  [in_use]="in_use paths tools base"
  [deletion]="deletion in_use paths tools base"
  [tk]="tk base"
  [window]="window tk deletion in_use base"
  [startup]="startup window tk deletion in_use paths tools base"
)

status=0
while IFS=: read -r file line text; do
  room=${file#"$src"/}
  room=${room%%/*}
  name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
  # A name without a folder is the including file's own; "../" would step out of the table.
  if [[ $name == */* ]]; then used=${name%%/*}; else used=$room; fi
  if [[ -z ${uses[$room]+set} ]]; then
    echo "$file:$line: folder $room/ is not in the table of scripts/check-includes.sh"
    status=1
  elif [[ " ${uses[$room]} " != *" $used "* ]]; then
    echo "$file:$line: $room/ may not include \"$name\" (it uses: ${uses[$room]})"
    status=1
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.c' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src")
exit $status
