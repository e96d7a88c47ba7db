#!/bin/sh
# Runs every fuzz target for SECONDS, twice: once as libFuzzer grows its inputs by itself, and
# once with -len_control=0 from large, hostile seeds (fuzz/seeds.sh), so that inputs of tens of
# thousands of keys, objects or players are tried from the start. As many runs at once as there
# are cores (FUZZ_JOBS to change that). New inputs go to BUILD/corpus/<target>, fuzz/corpus/
# <target> seeds each run, and a failing input is kept as BUILD/artifacts/<target>-crash-*.
# Fails when any run fails.
#   fuzz/run.sh BUILD SECONDS
set -eu
build=$1
seconds=$2
src=$(cd "$(dirname "$0")" && pwd)
jobs=${FUZZ_JOBS:-$(nproc)}
targets="parse_status steamid custom_format options player_list rules_file vdf console_lines vpk"
mkdir -p "$build/artifacts"
"$src/seeds.sh" "$build/seeds"

failed=0
pids=""
started=""
finish() {
  for pid in $pids; do
    run=${started%% *}
    started=${started#* }
    if wait "$pid"; then
      execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$run.log")
      echo "fuzz $run: ${execs:-?} inputs in ${seconds}s, no failure"
    else
      echo "fuzz $run: FAILED, log $build/$run.log"
      tail -n 40 "$build/$run.log"
      failed=1
    fi
  done
  pids=""
  started=""
}

n=0
for mode in grow large; do
  for t in $targets; do
    mkdir -p "$build/corpus/$t" "$build/seeds/$t"
    # The settings reader must face deep nesting and files up to its cap and beyond, the
    # parser listings of many players.
    case "$t" in
      options | player_list) max_len=262144 ;;
      rules_file) max_len=65536 ;;
      *) max_len=4096 ;;
    esac
    extra=""
    if [ "$mode" = large ]; then
      extra="-len_control=0"
      case "$t" in
        options | parse_status | player_list | vdf | console_lines) max_len=1258291 ;;
      esac
    fi
    # shellcheck disable=SC2086
    "$build/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" $extra -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
      "$build/corpus/$t" "$src/corpus/$t" "$build/seeds/$t" >"$build/$t-$mode.log" 2>&1 &
    pids="$pids $!"
    started="$started$t-$mode "
    n=$((n + 1))
    if [ "$n" -ge "$jobs" ]; then
      finish
      n=0
    fi
  done
done
finish
exit $failed
