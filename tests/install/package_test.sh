#!/usr/bin/env bash
# The Debian package: lintian finds no error and no warning in it; its dependencies hold on this
# machine, which built it, and pin the libharu the program was linked with to the version
# installed here; and dpkg installs it into a scratch root, where it lists the launcher entry,
# the metadata and the rest of the staging folder as its files.
#   package_test.sh <staging folder> <package> <source folder> <desktop_lookup>
set -uo pipefail
source "$(dirname "$0")/common.sh"
stage=$1
deb=$2

out=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || fail "lintian says:"$'\n'"$out"

depends=$(dpkg-deb --field "$deb" Depends)
out=$(dpkg-checkbuilddeps -d "$depends" /dev/null 2>&1) || fail "the package's dependencies do not hold here: $out"
# The libharu the program itself needs, found as the dynamic linker finds it.
needed=$(readelf -d "$stage/usr/bin/tallyvane" | sed -n 's/.*Shared library: \[\(libhpdf[^]]*\)\].*/\1/p')
library=$(ldd "$stage/usr/bin/tallyvane" | sed -n "s/^[[:space:]]*$needed => \([^ ]*\).*/\1/p")
owner=$(dpkg-query --search "$(realpath "$library")" 2>/dev/null)
owner=${owner%%:*}
version=$(dpkg-query --show --showformat='${Version}' "$owner" 2>/dev/null)
[[ -n "$needed" && -n "$owner" && -n "$version" ]] || fail "the program's libharu ($needed, $library) belongs to no package"
[[ ", $depends," == *", $owner (= $version),"* ]] || fail "the package does not pin $owner to $version: $depends"

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The scratch root holds none of the libraries the package depends on.
out=$(dpkg --root="$root" --force-not-root --force-depends --log=/dev/null --install "$deb" 2>&1) ||
  fail "dpkg could not install the package:"$'\n'"$out"
listed=$(dpkg --root="$root" --listfiles tallyvane 2>&1)
for file in /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml; do
  grep -qx "$file" <<<"$listed" || fail "dpkg -L does not list $file:"$'\n'"$listed"
done
listed_files=$(while read -r path; do [[ -f "$root$path" ]] && echo "${path#/}"; done <<<"$listed" | LC_ALL=C sort)
staged_files=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ "$listed_files" == "$staged_files" ]] ||
  fail "the package's files differ from the staging folder's:"$'\n'"$(diff <(echo "$staged_files") <(echo "$listed_files"))"
cmp -s "$root/usr/bin/tallyvane" "$stage/usr/bin/tallyvane" || fail "the installed program differs from the staged one"
finish
