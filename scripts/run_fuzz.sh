#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time on a copy of its seed corpus.
set -euo pipefail
build=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
for bin in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work="$build/corpus_work/$name"
  mkdir -p "$work"
  seeds="$root/tests/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -rL "$seeds"/. "$work"/  # seeds may link to test fixtures
  echo "fuzzing $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/" "$work" 2>&1 | tail -n 12
done
