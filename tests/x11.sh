# Shell helpers for scripts that run Lystrel on an X display: start it and find its window,
# paste a file into it with Ctrl+V, and take screenshots. Sourced:  . tests/x11.sh
# A script that sources it ends the programs it started itself, by their process id.

# The window's title: CTest passes the exact one; by hand, any version will do.
LYSTREL_TITLE=${LYSTREL_TITLE:-Lystrel [0-9][0-9.]*}

# Prints the id of the first mapped window whose whole title matches the pattern, waiting up to
# SECONDS for it; fails when none appears.
#   window_id PATTERN SECONDS
window_id() {
  _deadline=$(($(date +%s) + $2))
  while [ "$(date +%s)" -le "$_deadline" ]; do
    _win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    if [ -n "$_win" ]; then
      echo "$_win"
      return 0
    fi
    # Back-to-back searches starve the X server, and a program starting up with it.
    sleep 0.02
  done
  return 1
}

# A fingerprint of what the window shows.
window_pixels() {
  import -window "$1" rgb:- 2>/dev/null | md5sum
}

# Waits up to SECONDS for what the window shows to change from the fingerprint BEFORE, then
# for it to hold still.
#   wait_redrawn WINDOW BEFORE SECONDS
wait_redrawn() {
  _deadline=$(($(date +%s) + $3))
  while [ "$(window_pixels "$1")" = "$2" ]; do
    [ "$(date +%s)" -le "$_deadline" ] || return 1
    sleep 0.05
  done
  _last=""
  _now=$(window_pixels "$1")
  while [ "$_now" != "$_last" ] && [ "$(date +%s)" -le "$_deadline" ]; do
    sleep 0.1
    _last=$_now
    _now=$(window_pixels "$1")
  done
}

# Puts the file on the X clipboard, gives the window the keyboard focus and presses Ctrl+V;
# returns once the window has redrawn.
#   paste_file WINDOW FILE
paste_file() {
  xclip -selection clipboard -i "$2" >/dev/null
  xdotool windowfocus --sync "$1"
  _before=$(window_pixels "$1")
  xdotool key ctrl+v
  wait_redrawn "$1" "$_before" 30
}

# Saves what the window shows, as a PNG.
#   screenshot WINDOW OUT.png
screenshot() {
  mkdir -p "$(dirname "$2")"
  import -window "$1" -strip "$2"
  echo "screenshot: $2"
}

# The clipboard's text, or nothing.
clipboard() {
  xclip -o -selection clipboard 2>/dev/null || true
}

# Waits up to SECONDS for the clipboard to hold TEXT exactly.
#   wait_clipboard TEXT SECONDS
wait_clipboard() {
  _deadline=$(($(date +%s) + $2))
  while [ "$(clipboard)" != "$1" ]; do
    [ "$(date +%s)" -le "$_deadline" ] || return 1
    sleep 0.1
  done
}
