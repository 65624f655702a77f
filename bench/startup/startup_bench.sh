#!/usr/bin/env bash
# Start-up of the window against a bare WebKitGTK window, on a private X server and session bus:
# each is launched and timed to the last change of the screen (settle_watch), taking turns, one
# untimed round first; the program opens on a typical ledger in a private home. Given a static
# copy of the first screen (ui/bench/first-screen.bench.ts), the bare window shows it too: what
# drawing that screen costs, apart from the program's own work. The bare windows draw as the
# program does: on a machine without a render node the program has WebKit draw on the processor
# (src/lib/window_rules/rendering_choice.cpp), and the same variables are set for them here.
# Prints the medians and writes {"appMs":..., "bareMs":..., "staticMs":...} to OUT, with the same
# keys ending in "DrawnMs" for the time to the last change of at least 1% of the screen.
#   startup_bench.sh BUILD_DIR OUT [RUNS] [FIRST_SCREEN.html]
# Run by scripts/bench inside xvfb-run and dbus-run-session.
set -euo pipefail
build=$1
out=$2
runs=${3:-5}
first_screen=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
# Long enough that the content coming some time after the window was mapped is waited for, also
# on a busy machine.
quiet_ms=${TALLYVANE_SETTLE_QUIET_MS:-3000}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export LANG=en_US.UTF-8 NO_AT_BRIDGE=1 GDK_BACKEND=x11
if ! compgen -G "/dev/dri/renderD*" >/dev/null; then
  export WEBKIT_SKIA_ENABLE_CPU_RENDERING=${WEBKIT_SKIA_ENABLE_CPU_RENDERING:-1}
  export WEBKIT_DISABLE_DMABUF_RENDERER=${WEBKIT_DISABLE_DMABUF_RENDERER:-1}
fi
python3 "$here/typical_ledger.py" "$build/tallyvane-ipc-host" "$home"

watch() { "$build/bench/tallyvane_settle_watch" "$quiet_ms" 30000 "$@" 2>/dev/null; }
app=()
bare=()
static=()
for ((i = 0; i <= runs; i++)); do
  a=$(watch "$build/bench/tallyvane_bare_window")
  b=$(watch "$build/tallyvane")
  [[ -n "$first_screen" ]] && c=$(watch "$build/bench/tallyvane_bare_window" "$first_screen")
  ((i == 0)) && continue
  bare+=("$a")
  app+=("$b")
  [[ -n "$first_screen" ]] && static+=("$c")
done
settled() { local t; for t in "$@"; do printf '%s ' "${t%% *}"; done; }
echo "bare window:                        $(settled "${bare[@]}")ms"
echo "the window:                         $(settled "${app[@]}")ms"
[[ -n "$first_screen" ]] && echo "bare window, static first screen:   $(settled "${static[@]}")ms"
python3 - "$out" "${#app[@]}" "${app[@]}" "${bare[@]}" "${static[@]}" <<'PY'
import json, statistics, sys
out, n = sys.argv[1], int(sys.argv[2])
runs = [tuple(float(v) for v in run.split()) for run in sys.argv[3:]]
groups = {"app": runs[:n], "bare": runs[n:2 * n], "static": runs[2 * n:]}
result = {}
for name, group in groups.items():
    if group:
        result[name + "Ms"] = statistics.median(t[0] for t in group)
        result[name + "DrawnMs"] = statistics.median(t[1] for t in group)
line = f"medians: the window {result['appMs']:.1f} ms, bare window {result['bareMs']:.1f} ms"
if "staticMs" in result:
    line += f", static first screen {result['staticMs']:.1f} ms"
print(line)
line = f"drawn (last change of 1% of the screen): the window {result['appDrawnMs']:.1f} ms, bare window {result['bareDrawnMs']:.1f} ms"
if "staticDrawnMs" in result:
    line += f", static first screen {result['staticDrawnMs']:.1f} ms"
print(line)
json.dump(result, open(out, "w"))
PY
