#!/usr/bin/env bash
# Full-text search benchmark, run by hand: builds containers of a real documentation package
# that Debian installs (sqlite3-doc, taken in with --types png,svg,css,js) and of the build
# benchmark's generated site once, then runs search_bench on each (the search beside fetching
# and unzipping every page; its ratio is the figure to watch) and search_panel (the same search
# in the real viewer window, offscreen, beside the engine).
#
# Usage: bench/search_bench.sh [BUILD_DIR]   (default: build-bench; needs pgx, search_bench
#        and search_panel there)
# Environment: BENCH_DIR keeps the containers for later runs (default: a temporary folder);
# PHRASE_REAL ("virtual table") and PHRASE_GEN ("Page 49") are the phrases; PANEL=0 skips the
# window; RUNS (7) is the panel's number of runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
bin=$build/bin
for tool in pgx search_bench search_panel; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build it first (Release)" >&2; exit 2; }
done
phrase_real=${PHRASE_REAL:-virtual table}
phrase_gen=${PHRASE_GEN:-Page 49}

# The real package; installed here when missing.
doc=$("$root/bench/real_package.sh")

if [ -n "${BENCH_DIR:-}" ]; then
  work=$BENCH_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

real=$work/sqlite3-doc.pgx
if [ ! -f "$real" ]; then
  echo "Building $real from $doc ..."
  "$bin/pgx" build "$doc/index.html" -o "$real" --types png,svg,css,js >/dev/null
fi
gen=$work/generated.pgx
if [ ! -f "$gen" ]; then
  echo "Generating and building $gen ..."
  python3 "$root/bench/gen_site.py" "$work/generated-site" >/dev/null
  "$bin/pgx" build "$work/generated-site/index.htm" -o "$gen" >/dev/null
fi

echo "== search_bench: real documentation (sqlite3-doc) =="
"$bin/search_bench" "$real" "$phrase_real"
echo "== search_bench: generated site =="
"$bin/search_bench" "$gen" "$phrase_gen"
if [ "${PANEL:-1}" != 0 ]; then
  echo "== search_panel: real documentation (sqlite3-doc) =="
  "$bin/search_panel" "$real" "$phrase_real" "${RUNS:-7}" 2>/dev/null
  echo "== search_panel: generated site =="
  "$bin/search_panel" "$gen" "$phrase_gen" "${RUNS:-7}" 2>/dev/null
fi
