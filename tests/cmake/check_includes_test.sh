#!/usr/bin/env bash
# cmake/check_includes.cmake on a small source tree: which includes a folder may have, written
# "..." or <...>, the window's headers outside the window, and for a transport what it reaches
# through the headers it includes.
#   check_includes_test.sh <source folder> <cmake>
set -uo pipefail
source_dir=$1
cmake=${2:-cmake}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
mkdir -p "$root/src/lib/shell" "$root/src/lib/ipc_host" "$root/src/lib/commands" "$root/src/lib/runtime" \
         "$root/src/lib/protocol" "$root/src/retainer/ledger" "$root/src/support"

# Headers of the rooms below a transport, for the chains: core.h reaches the ledger through the
# runtime, plain.h and loop.h include each other (and the protocol's message.h includes loop.h
# again), windowed.h needs GTK, and generated.h is never made.
header() { # <path under src/> <include line>...
  local path=$1
  shift
  printf '// A header of the cases.\n' >"$root/src/$path"
  printf '%s\n' "$@" >>"$root/src/$path"
}
header lib/commands/core.h '#include <string>' '#include "lib/runtime/state.h"'
header lib/runtime/state.h '#include <retainer/ledger/data_store.h>'
header retainer/ledger/data_store.h '#include <map>'
header lib/commands/plain.h '#include "lib/commands/loop.h"' '#include "lib/protocol/message.h"'
header lib/commands/loop.h '#include "lib/commands/plain.h"'
header lib/protocol/message.h '#include <string>' '#include "lib/commands/loop.h"'
header lib/commands/windowed.h '#include <gtk/gtk.h>'

# One file of src/<folder> holding one include line: passes (0) or fails the check (1), and the
# check's message names the include when it fails (and, given <shown>, holds that text).
check() { # <case> <folder> <uses> <window> <include line> <0 or 1> [<transitive> [<shown>]]
  local name=$1 folder=$2 uses=$3 window=$4 line=$5 want=$6 transitive=${7:-FALSE}
  local shown=${8:-"src/$folder/file.cpp includes"}
  rm -f "$root"/src/*/*.cpp "$root"/src/*/*/*.cpp "$root/stamp"
  printf '// A file of the case.\n%s\n' "$line" >"$root/src/$folder/file.cpp"
  local out rc=0
  out=$("$cmake" -DROOT="$root/src" -DFOLDER="$folder" "-DUSES=$uses" -DWINDOW="$window" -DTRANSITIVE="$transitive" \
          -DSTAMP="$root/stamp" -P "$source_dir/cmake/check_includes.cmake" 2>&1) || rc=1
  if ((rc != want)); then
    fail "$name: the check answered $rc, not $want:"$'\n'"$out"
  elif ((rc == 1)) && [[ "$out" != *"$shown"* ]]; then
    fail "$name: the check's message does not hold '$shown':"$'\n'"$out"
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

# A transport's check follows the chains of the project's headers; the other rooms' check reads
# only their own files, each room being checked in its turn.
lower=lib/commands,lib/protocol,support
check "a chain to a folder it does not use" lib/shell lib/commands,lib/runtime,support TRUE '#include "lib/commands/core.h"' 1 TRUE \
  'src/lib/shell/file.cpp includes "lib/commands/core.h", which includes "lib/runtime/state.h", which includes <retainer/ledger/data_store.h>'
check "a chain to a folder it does not use, angled" lib/ipc_host $lower FALSE '#include <lib/commands/core.h>' 1 TRUE \
  'src/lib/ipc_host/file.cpp includes <lib/commands/core.h>, which includes "lib/runtime/state.h"'
check "a chain, read only directly" lib/shell lib/commands,lib/runtime,support TRUE '#include "lib/commands/core.h"' 0 FALSE
check "a chain within its uses, round a loop" lib/ipc_host $lower FALSE '#include "lib/commands/plain.h"' 0 TRUE
check "a chain through a folder it does not use" lib/ipc_host lib/commands,support FALSE '#include "lib/commands/loop.h"' 1 TRUE \
  'src/lib/ipc_host/file.cpp includes "lib/commands/loop.h", which includes "lib/commands/plain.h", which includes "lib/protocol/message.h"'
check "a chain to GTK outside the window" lib/ipc_host $lower FALSE '#include "lib/commands/windowed.h"' 1 TRUE \
  'which includes <gtk/gtk.h>, which only the window may use'
check "a chain to GTK in the window" lib/shell $lower TRUE '#include "lib/commands/windowed.h"' 0 TRUE
check "a chain to a header not made yet" lib/shell $lower TRUE '#include "lib/commands/generated.h"' 0 TRUE

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "include check: all cases passed"
