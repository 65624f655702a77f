#!/usr/bin/env bash
# Start-up of the window against a bare WebKitGTK window, on a private X server and session bus:
# each is launched and timed to the last change of the screen (settle_watch), the two taking
# turns, one untimed round first; the program opens on a typical ledger in a private home.
# Prints both medians and writes {"appMs":..., "bareMs":...} to OUT.
#   startup_bench.sh BUILD_DIR OUT [RUNS]
# Run by scripts/bench inside xvfb-run and dbus-run-session.
set -euo pipefail
build=$1
out=$2
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
quiet_ms=${TALLYVANE_SETTLE_QUIET_MS:-1000}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export LANG=en_US.UTF-8 NO_AT_BRIDGE=1 GDK_BACKEND=x11
python3 "$here/typical_ledger.py" "$build/tallyvane-ipc-host" "$home"

watch() { "$build/bench/tallyvane_settle_watch" "$quiet_ms" 30000 "$@" 2>/dev/null; }
app=()
bare=()
for ((i = 0; i <= runs; i++)); do
  a=$(watch "$build/bench/tallyvane_bare_window")
  b=$(watch "$build/tallyvane")
  ((i == 0)) && continue
  bare+=("$a")
  app+=("$b")
done
echo "bare window: ${bare[*]} ms"
echo "the window:  ${app[*]} ms"
python3 - "$out" "${#app[@]}" "${app[@]}" "${bare[@]}" <<'PY'
import json, statistics, sys
out, n = sys.argv[1], int(sys.argv[2])
values = [float(v) for v in sys.argv[3:]]
app, bare = values[:n], values[n:]
result = {"appMs": statistics.median(app), "bareMs": statistics.median(bare)}
print(f"medians: the window {result['appMs']:.1f} ms, bare window {result['bareMs']:.1f} ms")
json.dump(result, open(out, "w"))
PY
