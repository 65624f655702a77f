#!/usr/bin/env bash
# The launcher entry and the AppStream metadata as the desktop's and the software centres' tools
# read them: the validators find nothing to say, and a catalog composed from the installed tree,
# as a distribution makes one, holds the component with its icons at 64 and 128 px.
#   metadata_test.sh <staging folder> <package> <source folder> <desktop_lookup>
set -uo pipefail
source "$(dirname "$0")/common.sh"
stage=$1
entry=$stage/usr/share/applications/$id.desktop
metainfo=$stage/usr/share/metainfo/$id.metainfo.xml

out=$(desktop-file-validate "$entry" 2>&1)
rc=$?
[[ $rc -eq 0 && -z "$out" ]] || fail "desktop-file-validate (status $rc) says:"$'\n'"$out"

out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
  fail "appstreamcli validate says:"$'\n'"$out"
out=$(appstreamcli validate-tree --no-net --pedantic "$stage" 2>&1) ||
  fail "appstreamcli validate-tree says:"$'\n'"$out"

# compose answers success even when it left out an icon or the whole component, so the catalog
# itself is read.
catalog_root=$scratch/catalog
out=$(appstreamcli compose --no-net --no-color --origin tallyvane --prefix /usr --result-root "$catalog_root" "$stage" 2>&1)
catalog=$(zcat "$catalog_root/usr/share/swcatalog/xml/tallyvane.xml.gz" 2>&1)
[[ "$catalog" == *"<id>$id</id>"* ]] || fail "the composed catalog has no component $id:"$'\n'"$out"$'\n'"$catalog"
[[ "$catalog" == *"<launchable type=\"desktop-id\">$id.desktop</launchable>"* ]] ||
  fail "the composed component has no launchable entry:"$'\n'"$catalog"
for size in 64 128; do
  [[ "$catalog" == *"<icon type=\"cached\" width=\"$size\" height=\"$size\">$id.png</icon>"* ]] ||
    fail "the composed component has no $size px icon:"$'\n'"$out"$'\n'"$catalog"
  header=$(png_header "$catalog_root/usr/share/swcatalog/icons/tallyvane/${size}x${size}/$id.png" 2>&1)
  [[ "$header" == "$size $size "* ]] || fail "the catalog's $size px icon is \"$header\""
done
finish
