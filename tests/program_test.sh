#!/bin/sh
# Starts the real program in an empty folder under X, checks the settings file it writes at
# start, pastes a status listing with Ctrl+V and saves a screenshot of the window.
#   program_test.sh PROGRAM SCREENSHOT.png
set -eu
program=$1
shot=$2
dir=$(mktemp -d)
cd "$dir"
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$dir"' EXIT

win=$(timeout 30 xdotool search --sync --name '^Lystrel 1.1.0$' | head -n 1)
[ -n "$win" ] || { echo "the window did not appear"; exit 1; }
sleep 0.5
expected='{
  "columns": {
    "steam64": true,
    "steam2": false,
    "steam3": false,
    "connected": false,
    "profile": true,
    "custom": []
  }
}'
[ "$(cat lystrel.json)" = "$expected" ] || { echo "unexpected lystrel.json:"; cat lystrel.json; exit 1; }

printf '%s\n' \
  'hostname: Valve Matchmaking Server (Virginia srcds1004-iad1 #73)' \
  'players : 6 humans, 0 bots (24 max)' \
  '# userid name                uniqueid            connected ping loss state' \
  '#    412 "Scout Main"        [U:1:111111111]     05:32       67    0 active' \
  '#    398 "Heavy Weapons Guy" [U:1:22222222]      1:02:11     45    0 active' \
  '#    431 "Medic!"            [U:1:333333333]     00:41       80    0 active' \
  '#    402 "Spy "the" Spy"       [U:1:4444444]       12:07       52    0 active' \
  '#    415 "Engineer"          [U:1:55555]         33:10       38    0 active' \
  '#    420 "Σniper ☂"          [U:1:98765432]      07:59       61    0 active' \
  | xclip -selection clipboard
xdotool windowfocus "$win"
sleep 0.3
xdotool key ctrl+v
sleep 1
mkdir -p "$(dirname "$shot")"
import -window "$win" "$shot"
echo "screenshot: $shot"
