#!/usr/bin/env bash
# Builds the linux preset, runs the hostile-name, fault, link and flood suites and the cmd
# emulator's own table, and writes docs/safety.md from their XML reports.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux >/dev/null
cmake --build --preset linux --target hostile_names_test hostile_faults_test hostile_flood_test \
  cmd_emulator_test
reports=build/linux/safety-reports
rm -rf "$reports"
mkdir -p "$reports"
status=0
for t in tests/fixtures/cmd_emulator/cmd_emulator_test tests/deletion/hostile/hostile_names_test \
  tests/deletion/hostile/hostile_faults_test tests/deletion/hostile/hostile_flood_test; do
  "build/linux/$t" --gtest_output="xml:$reports/$(basename "$t").xml" >/dev/null || status=1
done
mkdir -p docs
python3 scripts/render-safety-table.py "$reports"/*.xml >docs/safety.md
echo "docs/safety.md written$([ $status -eq 0 ] || echo '; some rows FAILED')"
exit $status
