#!/usr/bin/env bash
# Builds the benchmarks (bench preset, Release), runs every one of them and prints one markdown
# table of medians and ratios. About ten minutes, most of it the Wine row (--no-wine leaves it
# out). Nothing here is part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
with_wine=1
[ "${1:-}" = "--no-wine" ] && with_wine=0
bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=build/bench/bench
results=build/bench/results
rm -rf "$results"
mkdir -p "$results"

peak_rss() {  # peak_rss FILE RUNS COMMAND...: appends one peak RSS in KiB per run
  local file=$1 runs=$2
  shift 2
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f %M -o "$file" -a "$@" >/dev/null
  done
}

echo "run_tool against a plain drain of the same child ..." >&2
for sizing in 1048576:40:5 67108864:20:3 1073741824:7:1; do
  IFS=: read -r size runs warmup <<<"$sizing"
  hyperfine -N --style none -w "$warmup" -r "$runs" --export-json "$results/runner-$size.json" \
    "$bin/bench_pipe_drain $size" "$bin/bench_run_tool_once $size" >/dev/null 2>>"$results/hyperfine.log"
  peak_rss "$results/runner-rss-$size.txt" 3 "$bin/bench_run_tool_once" "$size"
  peak_rss "$results/drain-rss-$size.txt" 3 "$bin/bench_pipe_drain" "$size"
done

echo "force_delete overhead ..." >&2
"$bin/bench_force_delete_overhead" --benchmark_repetitions=15 --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true --benchmark_out_format=json \
  --benchmark_out="$results/overhead.json" >/dev/null 2>"$results/overhead.log"

echo "window start-up under Xvfb ..." >&2
# One private display for both programs' runs; xvfb-run's sh passes no functions on, so
# peak_rss goes in as text.
export bin results
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" bash -c "$(declare -f peak_rss)"'
  set -euo pipefail
  hyperfine -N --style none -w 5 -r 40 --export-json "$results/window.json" \
    "wish bench/window_widgets.tcl" "$bin/bench_window_first_idle" >/dev/null 2>>"$results/hyperfine.log"
  peak_rss "$results/wish-rss.txt" 5 wish bench/window_widgets.tcl
  peak_rss "$results/window-rss.txt" 5 "$bin/bench_window_first_idle"
'

if [ "$with_wine" = 0 ]; then
  echo "not measured (--no-wine)" >"$results/wine-skipped.txt"
elif echo "Wine: 20,000 files in 200 folders (takes minutes) ..." >&2 &&
  bash scripts/build-tcltk-windows.sh >/dev/null && cmake --preset bench-windows >/dev/null &&
  cmake --build --preset bench-windows >/dev/null; then
  bash bench/wine_tree.sh build/bench-windows/bench/bench_delete_tree.exe "$results" \
    >>"$results/wine.log" 2>&1 || echo "not measured: see $results/wine.log" >"$results/wine-skipped.txt"
  echo "Wine: window start-up against wish86s.exe ..." >&2
  bash bench/wine_window_start.sh build/bench-windows/bench/bench_window_first_idle.exe \
    "$results" >>"$results/wine.log" 2>&1 || true
  echo "Wine: the holder lookup against 10,000 held files ..." >&2
  bash bench/wine_holders.sh build/bench-windows/bench/bench_held_file_deletion.exe \
    build/bench-windows/bench/valmoro_win_holder.exe "$results" >>"$results/wine.log" 2>&1 ||
    echo "not measured: see $results/wine.log" >"$results/wine-holders-skipped.txt"
  # How the cost grows: the same with 1,000 held files.
  HOLDER_FILES=1000 bash bench/wine_holders.sh build/bench-windows/bench/bench_held_file_deletion.exe \
    build/bench-windows/bench/valmoro_win_holder.exe "$results" >>"$results/wine.log" 2>&1 || true
  bash scripts/wine-prefix.sh stop build/bench-windows/wine
else
  echo "not measured: the Windows build failed" >"$results/wine-skipped.txt"
fi

python3 bench/print_table.py "$results"
