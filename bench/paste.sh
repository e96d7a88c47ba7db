#!/bin/sh
# Time from Ctrl+V to the rows being drawn for 24 players, 10,000 players and a 10 MB paste,
# beside the time `xclip -o` takes to transfer the same text. Runs under its own Xvfb when
# there is no display.
#   bench/paste.sh PASTE_BENCH      (RUNS=5 by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/tests/with-display.sh" "$0" "$@"
fi
exec "$1"
