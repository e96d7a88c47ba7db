#!/bin/sh
# Starts the real program in an empty folder under X, checks the settings file it writes at
# start, pastes a status listing with Ctrl+V and saves a screenshot of the window.
#   program_test.sh PROGRAM SCREENSHOT.png
set -eu
program=$1
shot=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
cd "$dir"
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$dir"' EXIT

win=$(timeout 30 xdotool search --sync --name '^Lystrel 1.1.0$' | head -n 1)
[ -n "$win" ] || { echo "the window did not appear"; exit 1; }
sleep 0.5
cmp -s lystrel.json "$here/fixtures/default-lystrel.json" ||
  { echo "unexpected lystrel.json:"; cat lystrel.json; exit 1; }

xclip -selection clipboard "$here/fixtures/status.txt" >/dev/null
xdotool windowfocus "$win"
sleep 0.3
xdotool key ctrl+v
sleep 1
mkdir -p "$(dirname "$shot")"
import -window "$win" "$shot"
echo "screenshot: $shot"
