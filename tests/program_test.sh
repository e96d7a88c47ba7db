#!/bin/sh
# Starts the real program in an empty folder under X, checks the settings file it writes at
# start, pastes a status listing with Ctrl+V, checks from the keyboard that its first row (by
# user id) is in the table, and saves a screenshot of the window.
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

# Tab until the table has the keyboard, Home selects its first row, Ctrl+C copies that row.
first=$(printf '398\tHeavy Weapons Guy\t76561197982487950\thttps://steamcommunity.com/profiles/76561197982487950')
printf 'nothing' | xclip -selection clipboard
for tabs in 1 2 3 4; do
  xdotool windowfocus --sync "$win" key Tab Home ctrl+c
  if wait_clipboard "$first" 1; then
    echo "first row copied after $tabs Tab(s)"
    exit 0
  fi
done
echo "the table's first row is not the listing's first player: copied \"$(clipboard)\""
exit 1
