#!/usr/bin/env bash
# A keystroke in a day cell of the program's own window, on a private X server and session bus:
# the window on a 60-row week and on a 4-row week (two copies of the program through its window
# probe, each in a private home), beside the bare WebKitGTK window showing a plain 60-row table
# of text fields, all drawn the way the program draws on this machine. keystroke_watch sends the
# keys through the X server and times each to the draw that shows the row's new total.
# Prints the medians and writes {"sixtyRowsMs", "fourRowsMs", "bareMs", "sixtyRowsPixels", ...}
# with every sample to OUT.
#   keystroke_bench.sh BUILD_DIR OUT [KEYS]
# Run by scripts/bench inside xvfb-run (a screen of at least 2880x1280) and dbus-run-session.
set -euo pipefail
build=$1
out=$2
keys=${3:-30}
here=$(cd "$(dirname "$0")" && pwd)
probe=$build/tests/lib/shell/probe/tallyvane_window_probe
[[ -x $probe ]] || probe=$(find "$build" -name tallyvane_window_probe -type f -perm -u+x | head -n 1)

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export LANG=en_US.UTF-8 NO_AT_BRIDGE=1 GDK_BACKEND=x11
# The program draws on the processor where there is no graphics processor; so does the bare window.
if ! compgen -G '/dev/dri/renderD*' >/dev/null; then
  export WEBKIT_SKIA_ENABLE_CPU_RENDERING=${WEBKIT_SKIA_ENABLE_CPU_RENDERING:-1}
  export WEBKIT_DISABLE_DMABUF_RENDERER=${WEBKIT_DISABLE_DMABUF_RENDERER:-1}
fi

# A private home whose cursor does not blink, so that only the keystrokes draw.
make_home() {
  local home=$work/$1
  mkdir -p "$home/.config/gtk-3.0" "$home/.local/share" "$home/.cache"
  printf '[Settings]\ngtk-cursor-blink=false\n' >"$home/.config/gtk-3.0/settings.ini"
  echo "$home"
}

# Starts a program in a home; waits for it to print READY (its targets are then in its report).
start() {
  local home=$1
  shift
  mkfifo "$home/out"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    "$@" <"$home/in" >"$home/out" 2>"$home/err" &
  pids+=($!)
  exec {fd}<"$home/out"
  local line
  while read -r -t 60 line <&"$fd"; do
    [[ $line == READY ]] && return 0
  done
  echo "keystroke bench: $1 did not get ready:" >&2
  tail -n 5 "$home/err" >&2
  return 1
}

targets=()
for rows in 60 4; do
  home=$(make_home "rows-$rows")
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    python3 "$here/keystroke_ledger.py" "$build/tallyvane-ipc-host" "$home" "$rows"
  sed "s/ROWS/$rows/" "$here/find_cell.js" >"$home/script.js"
  mkfifo "$home/in"
  exec {hold}<>"$home/in"
  TALLYVANE_PROBE_APP_ID=com.tallyvane.desktop.bench$rows start "$home" "$probe" --report "$home/report.json" \
    --script "$home/script.js"
  targets+=("$rows:${pids[-1]}:$(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
if "script" not in r: sys.exit("the probe script failed: %s" % r.get("scriptError"))
t = r["script"]
print(",".join(map(str, t["cell"])) + ":" + ",".join(map(str, t["total"])))' "$home/report.json")")
done
home=$(make_home bare)
mkfifo "$home/in"
exec {hold}<>"$home/in"
start "$home" "$build/bench/tallyvane_bare_window" "$here/bare_table.html" --report "$home/report.json"
targets+=("bare:${pids[-1]}:$(python3 -c '
import json, sys
t = json.load(open(sys.argv[1]))
print(",".join(map(str, t["cell"])) + ":" + ",".join(map(str, t["total"])))' "$home/report.json")")

"$build/bench/tallyvane_keystroke_watch" "$keys" 2 3 "${targets[@]}" >"$work/samples.json"
python3 - "$work/samples.json" "$out" <<'PY'
import json, statistics, sys
samples = json.load(open(sys.argv[1]))
names = {"60": "sixtyRows", "4": "fourRows", "bare": "bare"}
result = {}
for key, name in names.items():
    s = samples[key]
    result[name + "Ms"] = statistics.median(s["ms"])
    result[name + "Pixels"] = statistics.median(s["pixels"])
    result[name + "Samples"] = s
for key, label in (("60", "the window, 60 rows"), ("4", "the window, 4 rows"), ("bare", "bare table, 60 rows")):
    s = samples[key]
    print(f"{label + ':':22} {statistics.median(s['ms']):6.1f} ms, {statistics.median(s['pixels']) / 1000:7.1f}k pixels "
          f"(medians of {len(s['ms'])}; ms: {' '.join(f'{v:.0f}' for v in s['ms'])})")
json.dump(result, open(sys.argv[2], "w"))
PY
