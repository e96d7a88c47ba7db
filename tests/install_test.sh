#!/bin/sh
# Validates the desktop entry and the AppStream file, then installs into a scratch prefix and
# checks that every file a desktop needs is there.
#   install_test.sh SOURCE_DIR BUILD_DIR APP_ID
set -eu
src=$1
build=$2
app_id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

desktop-file-validate "$src/resources/lystrel.desktop"
appstreamcli validate --no-net --pedantic "$build/$app_id.metainfo.xml"
# Launchers start the program in the home folder, where its settings then live; a Path key
# would move them.
if grep -q '^Path=' "$src/resources/lystrel.desktop"; then
  echo "the desktop entry must not set Path"
  exit 1
fi
grep -qx 'Exec=lystrel' "$src/resources/lystrel.desktop"

cmake --install "$build" --prefix "$prefix" >/dev/null
missing=0
for f in bin/lystrel \
  "share/applications/$app_id.desktop" \
  "share/metainfo/$app_id.metainfo.xml"; do
  if [ ! -s "$prefix/$f" ]; then
    echo "not installed: $f"
    missing=1
  fi
done
# A catalog for each language, where gettext looks under the prefix.
for lang in $(sed -e 's/#.*//' "$src/po/LINGUAS"); do
  f="share/locale/$lang/LC_MESSAGES/lystrel.mo"
  [ -s "$prefix/$f" ] || { echo "not installed: $f"; missing=1; }
done
# Every size a menu uses, each a real RGBA PNG of that size.
for size in 16 24 32 48 64 128 256; do
  f="$prefix/share/icons/hicolor/${size}x${size}/apps/lystrel.png"
  file "$f" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    { echo "missing or wrong icon: $(file "$f")"; missing=1; }
done
[ -x "$prefix/bin/lystrel" ] || { echo "bin/lystrel is not executable"; missing=1; }
exit $missing
