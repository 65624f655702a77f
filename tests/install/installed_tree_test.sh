#!/usr/bin/env bash
# What `cmake --install` puts under /usr: exactly the program, its launcher entry, its metadata,
# its icon at every size of the theme, its manual page and the package's documents; each icon is
# drawn at the size its folder names, and the program carries no symbols or debug information.
#   installed_tree_test.sh <staging folder> <package> <source folder> <desktop_lookup>
set -uo pipefail
source "$(dirname "$0")/common.sh"
stage=$1
source_dir=$3

sizes=(16 24 32 48 64 128 256 512)
want=(
  usr/bin/tallyvane
  usr/share/applications/$id.desktop
  usr/share/doc/tallyvane/changelog.gz
  usr/share/doc/tallyvane/copyright
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man1/tallyvane.1.gz
  usr/share/metainfo/$id.metainfo.xml
)
for size in "${sizes[@]}"; do want+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done

got=$(cd "$stage" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${want[@]}" | LC_ALL=C sort)
[[ "$got" == "$wanted" ]] || fail "the installed files differ from the listed ones:"$'\n'"$(diff <(echo "$wanted") <(echo "$got"))"

# 8-bit RGBA (colour type 6) at the folder's size.
for size in "${sizes[@]}"; do
  png=$stage/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  header=$(png_header "$png")
  [[ "$header" == "$size $size 8 6" ]] || fail "the ${size} px icon is \"$header\", not an 8-bit RGBA image of $size by $size"
done
cmp -s "$stage/usr/share/icons/hicolor/scalable/apps/$id.svg" "$source_dir/resources/icons/tallyvane-icon.svg" ||
  fail "the scalable icon is not the icon's drawing"

sections=$(readelf -S -W "$stage/usr/bin/tallyvane" 2>&1)
[[ "$sections" == *" .text "* ]] || fail "the program is no ELF file: $sections"
[[ "$sections" != *" .symtab "* && "$sections" != *" .debug_"* ]] || fail "the installed program is not stripped"
finish
