#!/bin/sh
# Builds the Debian package, checks that it declares its libraries and that apt can satisfy
# them here, unpacks it into a scratch root and starts the unpacked program until its window
# maps. Needs an X display.
#   package_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/x11.sh"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/lystrel_*_amd64.deb)

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libwxgtk3.2 libwxbase3.2 libsqlite3-0 libcurl4 libicu; do
  case "$depends" in
    *"$lib"*) ;;
    *) echo "the package does not declare $lib"; exit 1 ;;
  esac
done
# wxWidgets' own words in the user's language are recommended beside it.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
case "$recommends" in
  *"wx3.2-i18n"*) ;;
  *) echo "the package does not recommend wx3.2-i18n"; exit 1 ;;
esac
# apt resolves the package's dependencies as it would for a real install.
apt-get install -s "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/lystrel usr/share/applications/io.github.lystrel.lystrel.desktop \
  usr/share/metainfo/io.github.lystrel.lystrel.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/lystrel.png usr/share/locale/de/LC_MESSAGES/lystrel.mo; do
  [ -s "$root/$f" ] || { echo "not in the package: $f"; exit 1; }
done

mkdir "$work/home"
cd "$work/home"
"$root/usr/bin/lystrel" &
pid=$!
win=$(window_id "$LYSTREL_TITLE" 30) || { echo "the packaged program's window did not map"; exit 1; }
# Started here, it keeps its settings here (written before the window shows).
[ -s "$work/home/lystrel.json" ] || { echo "no lystrel.json in the working folder"; exit 1; }
echo "packaged program mapped window $win"
