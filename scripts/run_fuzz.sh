#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time on a copy of its seed corpus.
set -euo pipefail
build=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)

# The longest input each target may try: room above its longest seed (real bot orders of an
# eight-seat match, whole saves, the minimal content set, client sessions with answer bodies).
# Lengths are not ramped up slowly, so that a short bounded run reaches them too.
max_len_of() {
  case "$1" in
    fuzz_orders) echo 4096 ;;
    fuzz_save) echo 32768 ;;
    fuzz_content) echo 32768 ;;
    fuzz_online) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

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
    -max_len="$(max_len_of "$name")" -len_control=0 \
    -artifact_prefix="$build/" "$work" 2>&1 | tail -n 13
done
