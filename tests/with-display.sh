#!/bin/sh
# Runs a command on an X display: the one given in DISPLAY, or a virtual one (Xvfb) of its own,
# large enough for the window at 200 %. Xvfb picks a free display number itself and says which,
# so that runs at the same moment (two checkouts testing at once) never take the same one.
#   with-display.sh COMMAND [ARG...]
set -eu
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
trap 'exit 143' INT TERM
tries=0
until [ -s "$dir/display" ]; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -ge 200 ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
status=0
DISPLAY=":$(cat "$dir/display")" "$@" || status=$?
exit "$status"
