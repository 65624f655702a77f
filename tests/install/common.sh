# What the checks of what installs share: the identifier that names the installed files, a
# scratch folder of the check's own (removed when it ends), the count of failed checks, and the
# header of a PNG file.
id=com.tallyvane.desktop
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Ends the check: its status says whether anything failed.
finish() {
  if ((failures)); then
    echo "$failures failed"
    exit 1
  fi
  echo "passed"
}

# The width, height, bit depth and colour type a PNG file's header gives, as "W H D C".
png_header() {
  [[ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" == 89504e470d0a1a0a ]] || { echo "not a PNG"; return; }
  local bytes
  read -ra bytes <<<"$(od -An -tu1 -j16 -N10 "$1")"
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))" \
       "$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))" "${bytes[8]}" "${bytes[9]}"
}
