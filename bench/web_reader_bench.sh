#!/usr/bin/env bash
# Browser reader benchmark, run by hand: on a real documentation package (sqlite3-doc, installed
# when missing), the time until the first page is shown and the time of a full-text search, in
# headless Chromium (web folder behind nginx) beside the viewer on the same container in the
# same run, and the bytes the browser fetched over HTTP.
# Usage: bench/web_reader_bench.sh [BUILD_DIR] [RUNS] [PHRASE]
# The viewer's search is timed by search_bench (build with -DPAGORA_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-5}
phrase=${3:-SELECT}
bin="$build/bin"
for tool in pgx pagorun; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build it first" >&2; exit 2; }
done
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

doc=$(bench/real_package.sh 2>/dev/null || true)
if [ ! -f "$doc/index.html" ]; then
  doc=/usr/share/doc/valgrind/html
  phrase=${3:-Memcheck}
  echo "sqlite3-doc could not be installed; using $doc" >&2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/pgx" build "$doc/index.html" -o "$work/doc.pgx" --types auto >/dev/null
"$bin/pgx" build "$doc/index.html" --web "$work/www/doc" --types auto >/dev/null

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
viewer_times=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  { read -r line; t1=$(date +%s%N); cat >/dev/null; } < <(PAGORUN_TITEL_AUSGEBEN=1 "$bin/pagorun" "$work/doc.pgx" 2>/dev/null)
  viewer_times+=($(( (t1 - t0) / 1000000 )))
done
echo "container: $(stat -c %s "$work/doc.pgx") bytes from $doc; phrase '$phrase'"
printf 'first page shown, median of %d runs\n' "$runs"
printf '  viewer (process start to page shown):       %6d ms\n' "$(printf '%s\n' "${viewer_times[@]}" | median)"
/usr/bin/python3 bench/web_reader_bench.py "$work/www" "$runs" "$phrase"
if [ -x "$bin/search_bench" ]; then
  echo "viewer's search (search_bench):"
  "$bin/search_bench" "$work/doc.pgx" "$phrase" | sed 's/^/  /'
else
  echo "viewer's search: build search_bench (-DPAGORA_BENCH=ON) to time it beside the browser's"
fi
echo "Figures taken on a shared machine are rough."
