#!/bin/sh
# Runs a command on an X display: the one given in DISPLAY, or a virtual one (Xvfb) of its own,
# large enough for the window at 200 %.
#   with-display.sh COMMAND [ARG...]
set -eu
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 2560x1600x24" "$@"
