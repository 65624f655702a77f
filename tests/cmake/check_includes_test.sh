#!/usr/bin/env bash
# cmake/check_includes.cmake on a small source tree: which includes a folder may have, written
# "..." or <...>, and the window's headers outside the window.
#   check_includes_test.sh <source folder> <cmake>
set -uo pipefail
source_dir=$1
cmake=${2:-cmake}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
mkdir -p "$root/src/lib/shell" "$root/src/lib/ipc_host" "$root/src/retainer/ledger" "$root/src/support"

# One file of src/<folder> holding one include line: passes (0) or fails the check (1), and the
# check's message names the include when it fails.
check() { # <case> <folder> <uses> <window> <include line> <0 or 1>
  local name=$1 folder=$2 uses=$3 window=$4 line=$5 want=$6
  rm -f "$root"/src/*/*.cpp "$root"/src/*/*/*.cpp "$root/stamp"
  printf '// A file of the case.\n%s\n' "$line" >"$root/src/$folder/file.cpp"
  local out rc=0
  out=$("$cmake" -DROOT="$root/src" -DFOLDER="$folder" "-DUSES=$uses" -DWINDOW="$window" -DSTAMP="$root/stamp" \
          -P "$source_dir/cmake/check_includes.cmake" 2>&1) || rc=1
  if ((rc != want)); then
    fail "$name: the check answered $rc, not $want:"$'\n'"$out"
  elif ((rc == 1)) && [[ "$out" != *"src/$folder/file.cpp includes"* ]]; then
    fail "$name: the check's message names no include:"$'\n'"$out"
  elif ((rc == 0)) && [[ ! -f "$root/stamp" ]]; then
    fail "$name: a check that passed left no stamp"
  fi
}

check "a folder of its uses" lib/shell lib,support FALSE '#include "lib/dispatch.h"' 0
check "its own folder" lib/shell lib,support FALSE '#include "lib/shell/app.h"' 0
check "a folder of its uses, angled" lib/shell lib,support FALSE '#include <support/clock.h>' 0
check "a folder it does not use" lib/shell lib,support FALSE '#include "retainer/ledger/data_store.h"' 1
check "a folder it does not use, angled" lib/shell lib,support FALSE '#include <retainer/ledger/data_store.h>' 1
check "a folder it does not use, spaced" lib/ipc_host lib,support FALSE '  #  include   <retainer/ledger/data_store.h>' 1
check "a header of no folder" lib lib,support FALSE '#include "dispatch.h"' 1
check "the standard library" lib/ipc_host lib,support FALSE '#include <vector>' 0
check "a library of the system" lib/ipc_host lib,support FALSE '#include <nlohmann/json.hpp>' 0
check "GTK outside the window" lib lib,support FALSE '#include <gtk/gtk.h>' 1
check "GLib outside the window" lib lib,support FALSE '#include <glib.h>' 1
check "GTK in the window" lib/shell lib,support TRUE '#include <gtk/gtk.h>' 0
check "a folder it does not use, in the window" lib/shell lib,support TRUE '#include <retainer/ledger/data_store.h>' 1

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "include check: all cases passed"
