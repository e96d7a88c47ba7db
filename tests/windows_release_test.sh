#!/bin/sh
# The Windows release under Wine, in a Wine prefix of its own: the checksums and the manifests
# match the files; the portable zip's program, started in its own folder, keeps its files there;
# the installer, run silently, installs the zip's files and a Start menu shortcut that starts the
# program in the data folder, where it then writes its settings, and registers its uninstaller;
# installing again keeps the data (and /DESKTOP adds a desktop shortcut); the silent uninstall
# removes the program, its shortcuts and its key, and keeps the data. Needs an X display.
#   windows_release_test.sh RELEASE_DIR VERSION WORK_DIR
set -eu
release=$(realpath "$1")
version=$2
work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x11.sh"
wine=${WINE64:-/usr/lib/wine/wine64}
wineserver="$(dirname "$wine")/wineserver"
zip="$release/lystrel-$version-windows-x64.zip"
setup="$release/lystrel-$version-setup.exe"

# Left from the last run (kept when it failed, to look at).
rm -rf "$work"
mkdir -p "$work/home"
# Wine links a new prefix's user folders (the desktop among them) into the home folder, and
# would hand the desktop the shortcuts it sees made: both stay in the scratch folder.
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
export HOME="$work/home"
export WINEPREFIX="$work/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT
# The prefix made before anything runs in it.
"$wine" wineboot --init >"$work/wineboot.log" 2>&1
"$wineserver" -w

fail() {
  printf "%s\n" "$*" >&2
  exit 1
}

# The settings a first start writes, with Windows line ends.
sed '$!s/$/\r/' "$here/fixtures/default-lystrel.json" >"$work/expected-lystrel.json"

# Starts the program as a shortcut does, in the folder DIR (a Unix path), and waits for its
# window; checks the settings file it wrote there, then closes it.
#   run_in DIR PROGRAM
run_in() {
  (cd "$1" && exec "$wine" "$2") >"$work/wine.log" 2>&1 &
  pid=$!
  window_id "$LYSTREL_TITLE" 180 >/dev/null ||
    { cat "$work/wine.log" >&2; fail "$2: the window did not map"; }
  cmp -s "$1/lystrel.json" "$work/expected-lystrel.json" ||
    fail "$2 started in $1 wrote no lystrel.json there, or another: $(ls "$1")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  "$wineserver" -k 2>/dev/null || true
}

# The checksums, and the manifests made from them.
(cd "$release" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not match"
for f in "$zip" "$setup"; do
  grep -q "  $(basename "$f")\$" "$release/SHA256SUMS" || fail "SHA256SUMS lacks $(basename "$f")"
done
zip_sha=$(sha256sum "$zip" | cut -d ' ' -f 1)
setup_sha=$(sha256sum "$setup" | cut -d ' ' -f 1)
for f in Lystrel.Lystrel Lystrel.Lystrel.installer Lystrel.Lystrel.locale.en-US; do
  grep -qx "PackageVersion: $version" "$release/winget/$f.yaml" || fail "winget/$f.yaml: not $version"
done
installer="$release/winget/Lystrel.Lystrel.installer.yaml"
for line in "InstallerType: nullsoft" "Scope: user" \
  "    InstallerSha256: $(echo "$setup_sha" | tr 'a-f' 'A-F')"; do
  grep -qx "$line" "$installer" || fail "winget's installer manifest lacks \"$line\""
done
grep -q "^    InstallerUrl: https\?://.*/lystrel-$version-setup.exe\$" "$installer" ||
  fail "winget's installer manifest names no download of the setup"
python3 - "$release/scoop/lystrel.json" "$version" "$zip_sha" "$(basename "$zip")" <<'EOF' ||
import json, sys
manifest = json.load(open(sys.argv[1]))
download = manifest["architecture"]["64bit"]
assert manifest["version"] == sys.argv[2], manifest["version"]
assert download["hash"] == sys.argv[3], download["hash"]
assert download["url"].endswith("/" + sys.argv[4]), download["url"]
assert manifest["extract_dir"] == "Lystrel" and manifest["bin"] == "lystrel.exe"
EOF
  fail "scoop/lystrel.json does not describe this zip"

# The zip: one folder, Lystrel, with the program, its catalogs, and texts for Windows.
python3 -m zipfile -e "$zip" "$work/zip"
unzipped="$work/zip/Lystrel"
[ -s "$unzipped/lystrel.exe" ] || fail "no Lystrel/lystrel.exe in the zip"
for lang in $(sed -e 's/#.*//' "$here/../po/LINGUAS"); do
  for mo in lystrel.mo wxstd.mo; do
    [ -s "$unzipped/$lang/$mo" ] || fail "no $lang/$mo in the zip"
  done
done
for text in README.txt licenses/README.txt licenses/wxWidgets.txt licenses/SQLite.txt \
  licenses/curl.txt licenses/libsodium.txt licenses/RE2.txt licenses/nlohmann-json.txt \
  licenses/zlib.txt licenses/libpng.txt licenses/MinGW-w64-runtime.txt; do
  [ -s "$unzipped/$text" ] || fail "no $text in the zip"
  ! grep -qv "$(printf '\r')\$" "$unzipped/$text" || fail "$text has lines without CR LF"
done
# Run from a folder of its own, it keeps its files beside itself.
cp -r "$unzipped" "$work/portable"
run_in "$work/portable" "$work/portable/lystrel.exe"

# Where the installer puts things, as this prefix's Windows names them.
windows_var() { "$wine" cmd /c echo "%$1%" | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
"$wine" "$setup" /S
"$wineserver" -w
install_dir="$(windows_var LOCALAPPDATA)\\Programs\\Lystrel"
data_dir="$(windows_var APPDATA)\\Lystrel"
start_menu="$(unix_path "$(windows_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")/Lystrel.lnk"
desktop="$(unix_path "$(windows_var USERPROFILE)\\Desktop")/Lystrel.lnk"
install=$(unix_path "$install_dir")
data=$(unix_path "$data_dir")

# The zip's files, and the uninstaller; the data folder made, empty.
diff -r -x uninstall.exe "$unzipped" "$install" >&2 || fail "the install is not the zip's files"
[ -s "$install/uninstall.exe" ] || fail "no uninstall.exe"
[ -d "$data" ] && [ -z "$(ls -A "$data")" ] || fail "no empty data folder $data"
[ ! -e "$desktop" ] || fail "a desktop shortcut nobody asked for"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lystrel'
"$wine" reg query "$key" | tr -d '\r' >"$work/key"
for value in "DisplayName REG_SZ Lystrel" "DisplayVersion REG_SZ $version" "Publisher REG_SZ Lystrel" \
  "DisplayIcon REG_SZ $install_dir\\lystrel.exe" \
  "UninstallString REG_SZ \"$install_dir\\uninstall.exe\"" \
  "QuietUninstallString REG_SZ \"$install_dir\\uninstall.exe\" /S" \
  "InstallLocation REG_SZ $install_dir" "NoModify REG_DWORD 0x1" "NoRepair REG_DWORD 0x1"; do
  want="$value" awk '{ $1 = $1 } $0 == ENVIRON["want"] { found = 1 } END { exit !found }' "$work/key" ||
    { cat "$work/key" >&2; fail "the uninstall key lacks $value"; }
done
# The size Windows shows, in KiB: about the program's.
size=$(awk '$1 == "EstimatedSize" { print $3 }' "$work/key")
program_kib=$(($(stat -c %s "$install/lystrel.exe") / 1024))
[ "$((size))" -ge "$program_kib" ] || fail "EstimatedSize $size is less than the program's $program_kib KiB"

# Started as its shortcut starts it: the installed program, in the data folder.
python3 "$here/shell_link.py" "$start_menu" >"$work/link" || fail "no Start menu shortcut"
[ "$(sed -n 1p "$work/link")" = "$install_dir\\lystrel.exe" ] ||
  fail "the shortcut starts $(sed -n 1p "$work/link")"
[ "$(sed -n 2p "$work/link")" = "$data_dir" ] || fail "the shortcut starts in $(sed -n 2p "$work/link")"
run_in "$data" "$install/lystrel.exe"
[ ! -e "$install/lystrel.json" ] || fail "the program wrote its settings into the install folder"

# Installing again, with the desktop shortcut, leaves the data as it was.
mkdir "$data/lystrel-lists"
printf '{"players": []}\r\n' >"$data/lystrel-lists/mine.json"
cp -r "$data" "$work/data-before"
"$wine" "$setup" /S /DESKTOP
"$wineserver" -w
diff -r "$work/data-before" "$data" >&2 || fail "installing again changed the data folder"
python3 "$here/shell_link.py" "$desktop" >"$work/desktop-link" || fail "no desktop shortcut with /DESKTOP"
cmp -s "$work/link" "$work/desktop-link" || fail "the desktop shortcut starts another way"

# The silent uninstall, as Windows runs it; it runs on from a copy of itself, until done.
"$wine" "$install/uninstall.exe" /S
"$wineserver" -w
[ ! -e "$install" ] || fail "left in the install folder: $(ls -A "$install")"
[ ! -e "$start_menu" ] && [ ! -e "$desktop" ] || fail "a shortcut is left"
! "$wine" reg query "$key" >/dev/null 2>&1 || fail "the uninstall key is left"
diff -r "$work/data-before" "$data" >&2 || fail "uninstalling changed the data folder"

"$wineserver" -k 2>/dev/null || true
rm -rf "$work"
echo "Windows release: zip run from its folder, installed, started from its shortcut, installed again, uninstalled"
