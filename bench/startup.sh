#!/bin/sh
# Start-up time (launch until the main window is mapped) and peak resident memory of Lystrel and
# of a bare wxWidgets frame, the floor any wx program stands on. Runs under its own Xvfb when
# there is no display. Prints the medians of RUNS runs (default 10) after one warm-up run each.
#   bench/startup.sh LYSTREL BARE_FRAME
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/tests/with-display.sh" "$0" "$@"
fi
lystrel=$(realpath "$1")
bare=$(realpath "$2")
runs=${RUNS:-10}
work=$(mktemp -d)
watcher=""
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; rm -rf "$work"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One run: prints "<ms until mapped> <peak RSS in KiB>". The map is seen through xev, connected
# to the X server before the program starts: polling with a new client now and then would race
# with the program's own connection, which Xvfb then sometimes drops.
measure() {
  program=$1
  dir=$(mktemp -d "$work/run.XXXX")
  cd "$dir"
  mkfifo events
  stdbuf -oL xev -root -event substructure >events &
  watcher=$!
  exec 3<events
  # xev is ready once it has told the server which events it wants.
  sleep 0.3
  start=$(now_ms)
  /usr/bin/time -v -o "$dir/time.txt" "$program" >/dev/null 2>"$dir/err.txt" &
  timer=$!
  mapped=""
  while IFS= read -r line <&3; do
    case "$line" in
      MapNotify*)
        mapped=$(($(now_ms) - start))
        break
        ;;
    esac
  done
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  watcher=""
  exec 3<&-
  [ -n "$mapped" ] || { echo "$program mapped no window" >&2; cat "$dir/err.txt" >&2; exit 1; }
  # Let it settle so the peak covers a shown, idle window, then end it.
  sleep 0.5
  kill $(ps -o pid= --ppid "$timer") 2>/dev/null || true
  wait "$timer" || true
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$dir/time.txt")
  cd "$work"
  echo "$mapped $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure "$lystrel" >/dev/null
measure "$bare" >/dev/null
: >"$work/lystrel.txt"
: >"$work/bare.txt"
i=0
while [ "$i" -lt "$runs" ]; do
  measure "$lystrel" >>"$work/lystrel.txt"
  measure "$bare" >>"$work/bare.txt"
  i=$((i + 1))
done

l_ms=$(cut -d' ' -f1 "$work/lystrel.txt" | median)
l_rss=$(cut -d' ' -f2 "$work/lystrel.txt" | median)
b_ms=$(cut -d' ' -f1 "$work/bare.txt" | median)
b_rss=$(cut -d' ' -f2 "$work/bare.txt" | median)
echo "Medians of $runs runs, $(nproc) cores:"
printf '%-12s %16s %16s\n' "" "until mapped" "peak RSS"
printf '%-12s %13s ms %13s KiB\n' "lystrel" "$l_ms" "$l_rss"
printf '%-12s %13s ms %13s KiB\n' "bare frame" "$b_ms" "$b_rss"
awk -v lm="$l_ms" -v bm="$b_ms" -v lr="$l_rss" -v br="$b_rss" \
  'BEGIN { printf "%-12s %15.2fx %15.2fx\n", "ratio", lm / bm, lr / br }'
