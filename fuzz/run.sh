#!/bin/sh
# Runs every fuzz target for SECONDS each, as many at once as there are cores (FUZZ_JOBS to
# change that). New inputs go to BUILD/corpus/<target>, fuzz/corpus/<target> seeds each run, and
# a failing input is kept as BUILD/artifacts/<target>-crash-*. Fails when any target fails.
#   fuzz/run.sh BUILD SECONDS
set -eu
build=$1
seconds=$2
src=$(cd "$(dirname "$0")" && pwd)
jobs=${FUZZ_JOBS:-$(nproc)}
targets="parse_status steamid custom_format options"
mkdir -p "$build/artifacts"

failed=0
pids=""
started=""
finish() {
  for pid in $pids; do
    t=${started%% *}
    started=${started#* }
    if wait "$pid"; then
      execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log")
      echo "fuzz $t: ${execs:-?} inputs in ${seconds}s, no failure"
    else
      echo "fuzz $t: FAILED, log $build/$t.log"
      tail -n 40 "$build/$t.log"
      failed=1
    fi
  done
  pids=""
  started=""
}

n=0
for t in $targets; do
  mkdir -p "$build/corpus/$t"
  # The settings reader must face deep nesting and large files, not only short texts.
  max_len=4096
  [ "$t" = options ] && max_len=262144
  "$build/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
    "$build/corpus/$t" "$src/corpus/$t" >"$build/$t.log" 2>&1 &
  pids="$pids $!"
  started="$started$t "
  n=$((n + 1))
  if [ "$n" -ge "$jobs" ]; then
    finish
    n=0
  fi
done
finish
exit $failed
