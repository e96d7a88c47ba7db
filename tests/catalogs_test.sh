#!/bin/sh
# The catalogs keep up with the sources: each language of po/LINGUAS has its catalog, passes
# msgfmt's checks (the arguments of every format kept, plural forms, the header), has every text
# translated and none fuzzy, and holds every text that a template made now from the sources
# holds; po/lystrel.pot is that template; the Language menu offers each language.
#   catalogs_test.sh SOURCE_DIR MSGFMT MSGCMP POT_SCRIPT POT_COMMAND...
# POT_COMMAND runs POT_SCRIPT (cmake/pot.cmake) once given -DOUTPUT=FILE -P POT_SCRIPT.
set -eu
src=$1
msgfmt=$2
msgcmp=$3
pot_script=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" -DOUTPUT="$work/lystrel.pot" -P "$pot_script"
fresh="$work/lystrel.pot"
failed=0
fail() {
  echo "$1"
  failed=1
}

# The template as committed holds the sources' texts, no fewer and no more.
"$msgcmp" -N --use-untranslated "$src/po/lystrel.pot" "$fresh" >"$work/out" 2>&1 ||
  { fail "po/lystrel.pot lacks texts of the sources (make pot makes it anew):"; cat "$work/out"; }
"$msgcmp" -N --use-untranslated "$fresh" "$src/po/lystrel.pot" >"$work/out" 2>&1 ||
  { fail "po/lystrel.pot holds texts the sources no longer have (make pot makes it anew):"; cat "$work/out"; }

languages=$(sed -e 's/#.*//' "$src/po/LINGUAS")
for lang in $languages; do
  po="$src/po/$lang.po"
  if [ ! -f "$po" ]; then
    fail "$lang: po/LINGUAS lists it, and there is no po/$lang.po"
    continue
  fi
  if ! "$msgfmt" --check --statistics -o /dev/null "$po" >"$work/stats" 2>&1; then
    fail "$lang: msgfmt --check finds faults:"
    cat "$work/stats"
  fi
  stats=$(tail -n 1 "$work/stats")
  case "$stats" in
    *fuzzy* | *untranslated*) fail "$lang: not complete: $stats" ;;
    *) echo "$lang: $stats" ;;
  esac
  if ! "$msgcmp" -N --use-fuzzy --use-untranslated "$po" "$fresh" >"$work/out" 2>&1; then
    fail "$lang: lacks texts of the sources (make po merges them in):"
    cat "$work/out"
  fi
  grep -q "{\"$lang\", \"" "$src/src/ui/language_menu.cpp" ||
    fail "$lang: the Language menu (src/ui/language_menu.cpp) does not offer it"
done
for po in "$src"/po/*.po; do
  lang=$(basename "$po" .po)
  case " $(echo $languages) " in
    *" $lang "*) ;;
    *) fail "po/$lang.po is not in po/LINGUAS, so it is never built" ;;
  esac
done
exit $failed
