#!/usr/bin/env bash
# A program built without the page (ui/dist missing) carries the placeholder page: its install is
# refused before it copies anything, and so scripts/package makes no package of it. Configured
# from a copy of the sources without ui/, nothing needs building for that.
#   placeholder_test.sh <source folder>
set -uo pipefail
source "$(dirname "$0")/common.sh"
source_dir=$1

mkdir "$scratch/source"
cp -r "$source_dir"/{CMakeLists.txt,cmake,src,resources,tests,bench,scripts} "$scratch/source/"
if ! out=$(cmake -S "$scratch/source" -B "$scratch/build" -DTALLYVANE_BUILD_BENCH=OFF 2>&1); then
  fail "the copy did not configure:"$'\n'"$out"
else
  out=$(DESTDIR=$scratch/installed cmake --install "$scratch/build" --prefix /usr 2>&1) &&
    fail "the install of a program with the placeholder page went through"
  [[ "$out" == *"The program embeds the placeholder page"* ]] || fail "the install did not say why it stopped:"$'\n'"$out"
  [[ -z "$(find "$scratch/installed" ! -type d 2>/dev/null)" ]] || fail "the refused install copied files"

  out=$(bash "$scratch/source/scripts/package" --from "$scratch/build" --out "$scratch/package" 2>&1) &&
    fail "scripts/package packed a program with the placeholder page"
  [[ -z "$(find "$scratch/package" -name '*.deb' 2>/dev/null)" ]] || fail "scripts/package wrote a package:"$'\n'"$out"
fi
finish
