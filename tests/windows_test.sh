#!/bin/sh
# The Windows program under Wine, at 96 and at 192 DPI (Wine's LogPixels): starts it in an empty
# folder until its window maps, checks the settings file it writes (CR LF line ends) and the
# window's size, loads a status listing put on the X clipboard with xclip (Wine shares it),
# with a list of players beside it, copies a cell back out through the row menu, works the
# table from the keyboard, marks a player and finds the listing in the Players window, where it
# marks a player by ID (at 96 DPI),
# opens the custom column dialog and saves screenshots of both, and (at 96 DPI) makes a desktop
# notification of a listed player who comes back; its catalogs are beside it.
# Needs an X display.
#   windows_test.sh LYSTREL.EXE SCREENSHOT_DIR
set -eu
exe=$(realpath "$1")
shots=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x11.sh"
wine=${WINE64:-/usr/lib/wine/wine64}
wineserver="$(dirname "$wine")/wineserver"
# One Wine prefix per build folder, made on the first run; no Mono or Gecko prompts.
export WINEPREFIX="${WINEPREFIX:-$(dirname "$exe")/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
pid=""
# Wine hands links to the desktop's xdg-open: a stand-in records what it gets.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/browser-args.tmp"\nmv "%s/browser-args.tmp" "%s/browser-args"\n' \
  "$work" "$work" "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Each language's catalogs beside the program, where it looks for them: its own and wxWidgets'.
for lang in $(sed -e 's/#.*//' "$here/../po/LINGUAS"); do
  for mo in lystrel.mo wxstd.mo; do
    [ -s "$(dirname "$exe")/$lang/$mo" ] || { echo "no $lang/$mo beside lystrel.exe" >&2; exit 1; }
  done
done

# Presses KEYS until the clipboard holds TEXT, a few times at most: a menu that a click opened
# may not yet be there for the first press (which then goes to the table, to no effect).
#   press_until_clipboard TEXT KEYS...
press_until_clipboard() {
  _want=$1
  shift
  for _try in 1 2 3 4 5; do
    xdotool key "$@"
    wait_clipboard "$_want" 2 && return 0
  done
  return 1
}

# Waits up to SECONDS for FILE to exist.
wait_file() {
  _deadline=$(($(date +%s) + $2))
  while [ ! -e "$1" ]; do
    [ "$(date +%s)" -le "$_deadline" ] || return 1
    sleep 0.1
  done
}

set_dpi() {
  for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
    "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  done
  # A new setting takes effect when Wine starts again.
  "$wineserver" -w
}

# One run at a DPI: prints the window's size, "WIDTH HEIGHT".
run_at() {
  dpi=$1
  scale=$(($1 / 96))
  set_dpi "$dpi"
  dir="$work/$dpi"
  mkdir "$dir" "$dir/lystrel-lists"
  cd "$dir"
  # A list as Windows editors save it, with CR LF line ends: Engineer (415) is suspicious.
  printf '{\r\n  "file_info": {"title": "Example list"},\r\n  "players": [\r\n    {"steamid": "[U:1:55555]", "attributes": ["suspicious"]}\r\n  ]\r\n}\r\n' \
    >"$dir/lystrel-lists/example.json"
  "$wine" "$exe" >"$dir/wine.log" 2>&1 &
  pid=$!
  win=$(window_id "$LYSTREL_TITLE" 180) || { echo "the window did not map" >&2; cat "$dir/wine.log" >&2; exit 1; }

  # Written at start, before the window shows, with Windows line ends.
  sed '$!s/$/\r/' "$here/fixtures/default-lystrel.json" >"$work/expected.json"
  cmp -s lystrel.json "$work/expected.json" ||
    { echo "unexpected lystrel.json:" >&2; od -c lystrel.json | head -20 >&2; exit 1; }

  paste_file "$win" "$here/fixtures/status.txt" >&2 || { echo "no redraw after Ctrl+V" >&2; exit 1; }
  screenshot "$win" "$shots/windows-${dpi}dpi.png" >&2
  # The notice names the listed player; Esc closes it, and the table is back in its place.
  before=$(window_pixels "$win")
  xdotool key Escape
  wait_redrawn "$win" "$before" 10 || { echo "Esc did not close the notice" >&2; exit 1; }

  # The listing is sorted by user id: the first row's UserID cell reads 398. Copy it back out.
  printf 'nothing' | xclip -selection clipboard >/dev/null
  xdotool mousemove --window "$win" $((20 * scale)) $((88 * scale)) click 3
  press_until_clipboard 398 c ||
    { echo "at $dpi DPI: copied \"$(clipboard)\" from the first cell, expected 398" >&2; exit 1; }

  if [ "$dpi" = 96 ]; then
    # The keyboard alone: into the table, the second row (402), its profile with Enter, its
    # line with Ctrl+C, a kick with a reason from the Menu key.
    xdotool key Tab Home Down Return
    url=https://steamcommunity.com/profiles/76561197964710172
    wait_file "$work/browser-args" 20 && [ "$(cat "$work/browser-args")" = "$url" ] ||
      { echo "Enter opened \"$(cat "$work/browser-args" 2>/dev/null)\"" >&2; exit 1; }
    line=$(printf '402\tSpy "the" Spy\t76561197964710172\t%s' "$url")
    press_until_clipboard "$line" ctrl+c ||
      { echo "Ctrl+C copied \"$(clipboard)\"" >&2; exit 1; }
    xdotool key Menu
    press_until_clipboard 'callvote kick "402 cheating"' r c ||
      { echo "the Menu key's kick copied \"$(clipboard)\"" >&2; exit 1; }

    # Marked as a cheater from the Menu key: the marks file, written at once, in the format,
    # with Windows line ends.
    xdotool key Menu
    sleep 0.5
    xdotool key m c
    wait_file "$dir/lystrel-players.json" 20 ||
      { echo "no marks file after marking 402" >&2; exit 1; }
    sleep 0.5
    grep -q '"steamid":"\[U:1:4444444\]"' "$dir/lystrel-players.json" &&
      grep -q '"cheater"' "$dir/lystrel-players.json" &&
      grep -q "$(printf '\r')\$" "$dir/lystrel-players.json" ||
      { echo "unexpected lystrel-players.json:" >&2; od -c "$dir/lystrel-players.json" | head >&2; exit 1; }
    screenshot "$win" "$shots/windows-marks.png" >&2

    # The Load went into the history; Ctrl+F opens the Players window, which reads it back: the
    # search finds Medic! by name, and the row menu copies the name.
    [ -s "$dir/lystrel-history.sqlite3" ] || { echo "no history after a Load" >&2; exit 1; }
    xdotool key ctrl+f
    players=$(window_id 'Players.*' 30) || { echo "no Players window" >&2; exit 1; }
    sleep 0.5
    xdotool type --delay 40 'medic'
    sleep 0.5
    xdotool key Down Menu
    press_until_clipboard 'Medic!' c ||
      { echo "the Players window copied \"$(clipboard)\"" >&2; exit 1; }
    # A player never met, marked as a cheater by ID.
    xdotool key ctrl+f
    xdotool type --delay 40 '[U:1:777777]'
    sleep 0.5
    xdotool key Down Menu
    sleep 0.5
    xdotool key m c
    tries=0
    until grep -q '"steamid":"\[U:1:777777\]"' "$dir/lystrel-players.json"; do
      tries=$((tries + 1))
      [ "$tries" -le 100 ] || {
        screenshot "$players" "$shots/windows-players-failed.png" >&2
        screenshot "$win" "$shots/windows-main-failed.png" >&2
        echo "the player never met was not marked:" >&2
        cat "$dir/lystrel-players.json" >&2
        exit 1
      }
      sleep 0.2
    done
    screenshot "$players" "$shots/windows-players.png" >&2
    xdotool key ctrl+w
  fi

  # The column menu on the UserID header, then its "Add custom column..." item.
  xdotool mousemove --window "$win" $((20 * scale)) $((72 * scale)) click 3
  sleep 0.7
  xdotool key a
  dialog=$(window_id "Add custom column" 30) || { echo "no custom column dialog" >&2; exit 1; }
  sleep 0.5
  screenshot "$dialog" "$shots/windows-${dpi}dpi-dialog.png" >&2
  xdotool key Escape

  if [ "$dpi" = 96 ]; then
    # Desktop notifications turned on, as another copy would save it: the listed Engineer,
    # gone and back, makes one, Windows' own (a balloon from Lystrel's icon in the task bar's
    # tray, which Wine shows in a window of its own), and the window goes on. Last, since Wine
    # leaves the icon there, and pop-up menus then miss the keyboard.
    printf '{"notifications": true}\r\n' >"$dir/lystrel-preferences.json"
    grep -v '55555' "$here/fixtures/status.txt" >"$work/without-engineer.txt"
    paste_file "$win" "$work/without-engineer.txt" >&2 || { echo "no redraw after Ctrl+V" >&2; exit 1; }
    paste_file "$win" "$here/fixtures/status.txt" >&2 || { echo "no redraw after Ctrl+V" >&2; exit 1; }
    window_id "Wine System Tray" 20 >/dev/null ||
      { echo "no notification's icon after the listed player came back" >&2; exit 1; }
    # Still there, and loading: the listing without the Engineer redraws the table.
    kill -0 "$pid" || { echo "the program ended after the notification" >&2; exit 1; }
    paste_file "$win" "$work/without-engineer.txt" >&2 ||
      { echo "no redraw after Ctrl+V, after the notification" >&2; exit 1; }
  fi

  size=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | tr '\n' ' ')
  kill "$pid" 2>/dev/null || true
  pid=""
  "$wineserver" -k 2>/dev/null || true
  cd "$work"
  echo "$size"
}

small=$(run_at 96)
large=$(run_at 192)
set_dpi 96
echo "window at 96 DPI: $small; at 192 DPI: $large"
# At 200 % the window is twice as large in physical pixels (give or take a frame pixel).
echo "$small $large" | awk '{
  if ($3 < 2 * $1 - 8 || $3 > 2 * $1 + 8 || $4 < 2 * $2 - 8 || $4 > 2 * $2 + 8) {
    print "the window does not scale with the DPI"; exit 1 } }'
echo "Windows program: loaded the listing and copied the first cell at 96 and 192 DPI"
