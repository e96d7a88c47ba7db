#!/bin/sh
# The Windows program under Wine: starts it in an empty folder until its window maps, checks the
# settings file it writes (CR LF line ends), loads a status listing put on the X clipboard with
# xclip (Wine shares it), copies a cell back out through the row menu and saves a screenshot.
# Needs an X display.
#   windows_test.sh LYSTREL.EXE SCREENSHOT.png
set -eu
exe=$(realpath "$1")
shot=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
wine=${WINE64:-/usr/lib/wine/wine64}
# One Wine prefix per build folder, made on the first run; no Mono or Gecko prompts.
export WINEPREFIX="${WINEPREFIX:-$(dirname "$exe")/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
dir=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"

"$wine" "$exe" >"$dir/wine.log" 2>&1 &
pid=$!
win=$(timeout 180 xdotool search --sync --onlyvisible --name '^Lystrel 1.1.0$' | head -n 1)
[ -n "$win" ] || { echo "the window did not map"; cat "$dir/wine.log"; exit 1; }
sleep 1

# Written at start, with Windows line ends.
sed '$!s/$/\r/' "$here/fixtures/default-lystrel.json" >"$dir/expected.json"
cmp -s lystrel.json "$dir/expected.json" ||
  { echo "unexpected lystrel.json:"; od -c lystrel.json | head -20; exit 1; }

xclip -selection clipboard "$here/fixtures/status.txt" >/dev/null
xdotool windowfocus "$win"
sleep 0.5
xdotool key ctrl+v
sleep 1.5
mkdir -p "$(dirname "$shot")"
import -window "$win" "$shot"
echo "screenshot: $shot"

# The listing is sorted by user id: the first row's UserID cell reads 398. Copy it back out.
printf 'nothing' | xclip -selection clipboard >/dev/null
row_y=91  # the first row in Wine's default font
xdotool mousemove --window "$win" 20 "$row_y" click 3
sleep 0.7
xdotool key c
sleep 1
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "398" ] || { echo "copied \"$copied\" from the first cell, expected 398"; exit 1; }
echo "Windows program: loaded the listing and copied the first cell"
