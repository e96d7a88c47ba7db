#!/bin/sh
# Start-up time (launch until the main window is mapped) and peak resident memory of Lystrel and
# of a bare wxWidgets frame, the floor any wx program stands on. Runs under its own Xvfb when
# there is no display. Prints the medians of RUNS runs (default 10) after one warm-up run each.
#   bench/startup.sh LYSTREL BARE_FRAME
set -eu
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
lystrel=$(realpath "$1")
bare=$(realpath "$2")
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One run: prints "<ms until mapped> <peak RSS in KiB>".
measure() {
  program=$1
  title=$2
  dir=$(mktemp -d "$work/run.XXXX")
  cd "$dir"
  start=$(now_ms)
  /usr/bin/time -v -o "$dir/time.txt" "$program" >/dev/null 2>&1 &
  timer=$!
  while ! xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    if [ $(($(now_ms) - start)) -gt 30000 ]; then
      echo "no window \"$title\" within 30 s" >&2
      cat "$dir/time.txt" >&2 || true
      xdotool search --name . getwindowname %@ >&2 || true
      exit 1
    fi
  done
  mapped=$(($(now_ms) - start))
  # Let it settle so the peak covers a shown, idle window, then end it.
  sleep 0.5
  pkill -TERM -P "$timer" || true
  wait "$timer" || true
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$dir/time.txt")
  cd "$work"
  echo "$mapped $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure "$lystrel" "Lystrel 1.1.0" >/dev/null
measure "$bare" "Bare wxWidgets frame" >/dev/null
: >"$work/lystrel.txt"
: >"$work/bare.txt"
i=0
while [ "$i" -lt "$runs" ]; do
  measure "$lystrel" "Lystrel 1.1.0" >>"$work/lystrel.txt"
  measure "$bare" "Bare wxWidgets frame" >>"$work/bare.txt"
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
