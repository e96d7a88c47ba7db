#!/bin/sh
# Starts the real program in an empty folder under X, checks the settings file it writes at
# start, pastes a status listing with Ctrl+V and saves a screenshot of the window.
#   program_test.sh PROGRAM SCREENSHOT.png
set -eu
program=$1
shot=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x11.sh"
dir=$(mktemp -d)
cd "$dir"
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$dir"' EXIT

win=$(window_id "$LYSTREL_TITLE" 30) || { echo "the window did not appear"; exit 1; }
# The settings are written before the window shows.
cmp -s lystrel.json "$here/fixtures/default-lystrel.json" ||
  { echo "unexpected lystrel.json:"; cat lystrel.json; exit 1; }

paste_file "$win" "$here/fixtures/status.txt" || { echo "the window did not redraw"; exit 1; }
screenshot "$win" "$shot"
