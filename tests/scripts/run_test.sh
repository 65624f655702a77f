#!/usr/bin/env bash
# scripts/run, scripts/build and scripts/build-page on a copy of the scripts, with npm, cmake and
# the program replaced by stand-ins that write down how they were called: what a first start
# builds, that a second one builds nothing again, and when the page is built again.
#   run_test.sh <source folder>
set -uo pipefail
source_dir=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect_log() { # <what> <wanted calls, one a line>
  local got
  got=$(cat "$root/calls" 2>/dev/null)
  [[ "$got" == "$2" ]] || fail "$1: the calls were"$'\n'"$got"$'\n'"not"$'\n'"$2"
}
start() { : >"$root/calls"; }

mkdir -p "$root/scripts" "$root/bin" "$root/ui/src" "$root/ui/tests" "$root/ui/node_modules" "$root/resources/icons"
cp "$source_dir"/scripts/{run,build,build-page} "$root/scripts/"
echo 'echo setup >>"$CALLS"' >"$root/scripts/setup"
echo 'project(tallyvane VERSION 1.2.3)' >"$root/CMakeLists.txt"
echo '<svg/>' >"$root/resources/icons/tallyvane-icon.svg"
echo '{}' >"$root/ui/package.json"
echo '{"lockfileVersion": 3}' >"$root/ui/node_modules/.package-lock.json"
echo 'export {};' >"$root/ui/src/main.tsx"
echo 'test();' >"$root/ui/tests/page.test.ts"

# npm builds dist/ (or fails when PAGE_BUILD_FAILS is set); cmake configures by writing the cache
# and builds the program when asked for it or for everything; the program says how it started.
cat >"$root/bin/npm" <<'STUB'
#!/usr/bin/env bash
echo "npm $*" >>"$CALLS"
[[ -z "${PAGE_BUILD_FAILS:-}" ]] || { echo '<ht' >dist/index.html; exit 1; }
mkdir -p dist && echo '<html>' >dist/index.html
STUB
cat >"$root/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
if [[ $1 == -S ]]; then
  mkdir -p "$4" && echo "CMAKE_BUILD_TYPE:STRING=${5#-DCMAKE_BUILD_TYPE=}" >"$4/CMakeCache.txt"
elif [[ $1 == --build ]]; then
  printf '#!/usr/bin/env bash\necho "tallyvane started with $*"\n' >"$2/tallyvane" && chmod +x "$2/tallyvane"
fi
STUB
chmod +x "$root/bin/npm" "$root/bin/cmake"
export PATH="$root/bin:$PATH" CALLS="$root/calls"
unset TALLYVANE_SKIP_UI TALLYVANE_SUPPORT_EMAIL
jobs=$(nproc)

# A first start: each step said before it runs, the page, then only the program, then the program.
start
out=$(bash "$root/scripts/run" --example 2>&1) || fail "the first start failed: $out"
[[ "$out" == "run: installing what is missing
run: building the page
run: building the program
run: starting build/tallyvane
tallyvane started with --example" ]] || fail "the first start said:"$'\n'"$out"
expect_log "first start" "setup
npm run --silent build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j$jobs --target tallyvane"

# Started again with nothing changed: neither the page is built nor the folder configured again.
start
out=$(bash "$root/scripts/run" 2>&1) || fail "the second start failed: $out"
[[ "$out" == *"page: up to date"* ]] || fail "the second start did not find the page up to date: $out"
expect_log "second start" "setup
cmake --build build -j$jobs --target tallyvane"

# The test run's build of everything in the same folder reuses both, and so does a start after it.
start
bash "$root/scripts/build" build RelWithDebInfo >/dev/null || fail "building everything failed"
expect_log "building everything" "cmake --build build -j$jobs"
# Another build type or options configure again; a folder of its own is configured at first.
start
bash "$root/scripts/build" build-asan Asan -DOPTION=OFF --target x >/dev/null || fail "the sanitizer build failed"
expect_log "another folder" "cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Asan -DOPTION=OFF
cmake --build build-asan -j$jobs --target x"

# The page is built again when what it is built from changes in content, not when a file is only
# touched or a test changes.
page_builds() { # <case> <0 or 1>
  start
  bash "$root/scripts/build-page" >/dev/null 2>&1 || fail "$1: the page build failed"
  local n
  n=$(grep -c '^npm' "$root/calls")
  [[ $n == "$2" ]] || fail "$1: the page was built $n times, not $2"
}
touch "$root/ui/src/main.tsx" "$root/CMakeLists.txt"
page_builds "files touched" 0
echo 'test(2);' >"$root/ui/tests/page.test.ts"
page_builds "a test changed" 0
echo 'export const a = 1;' >"$root/ui/src/main.tsx"
page_builds "a source changed" 1
echo 'body {}' >"$root/ui/src/styles.css"
page_builds "a source added" 1
printf 'project(tallyvane VERSION 1.2.3)\nadd_subdirectory(tests)\n' >"$root/CMakeLists.txt"
page_builds "another CMake line changed" 0
echo 'project(tallyvane VERSION 1.2.4)' >"$root/CMakeLists.txt"
page_builds "the version changed" 1
echo '{"lockfileVersion": 3, "packages": {}}' >"$root/ui/node_modules/.package-lock.json"
page_builds "other packages installed" 1
TALLYVANE_SUPPORT_EMAIL=help@example.com page_builds "another support address" 1
page_builds "the default support address again" 1
rm -rf "$root/ui/dist"
page_builds "dist/ removed" 1

# A page build that fails fails the start, and the next start builds the page again, even from
# the sources the last good build had: the failed one may have left half a page.
echo 'export const a = 2;' >"$root/ui/src/main.tsx"
start
PAGE_BUILD_FAILS=1 bash "$root/scripts/run" >/dev/null 2>&1 && fail "a start whose page build fails went on"
grep -q '^cmake' "$root/calls" && fail "the program was built after the page build failed"
echo 'export const a = 1;' >"$root/ui/src/main.tsx"
page_builds "after a failed page build" 1

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "scripts: all cases passed"
