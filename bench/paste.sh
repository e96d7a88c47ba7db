#!/bin/sh
# Time from Ctrl+V to the rows being drawn for 24 players, 10,000 players, a 10 MB paste and
# 150,000 players of one name (10 MB), and the window's peak memory,
# beside the time `xclip -o` takes to transfer the same text. Runs under its own Xvfb when
# there is no display.
#   bench/paste.sh PASTE_BENCH      (RUNS=5 by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/tests/with-display.sh" "$0" "$@"
fi
exec "$1"
