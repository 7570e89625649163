#!/usr/bin/env bash
# Start-up benchmark, run by hand: time from process start until the example site's start page
# is loaded and shown, for an executable output (pagorun with the container appended) and for
# the same start page loaded from disk as a plain file URL in a bare web view.
# Usage: bench/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
bin="$build/bin"
for tool in pgx pagorun startup_view; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build it first" >&2; exit 2; }
done
# Benchmarks run without a display too; as root the web engine's sandbox cannot start.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/pgx" build examples/site/index.htm -o "$work/tour" --exe >/dev/null
page="$PWD/examples/site/index.htm"

# Milliseconds from launch until the program prints its first line (the page's title).
time_first_line() {
  local t0 t1 line
  t0=$(date +%s%N)
  { read -r line; t1=$(date +%s%N); cat >/dev/null; } < <("$@" 2>/dev/null)
  [ -n "$line" ] || { echo "no page from: $*" >&2; exit 1; }
  echo $(( (t1 - t0) / 1000000 ))
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

output_times=()
file_times=()
for _ in $(seq "$runs"); do
  output_times+=("$(PAGORUN_TITEL_AUSGEBEN=1 time_first_line "$work/tour")")
  file_times+=("$(time_first_line "$bin/startup_view" "$page")")
done
printf 'start page shown, median of %d runs\n' "$runs"
printf '  executable output (container member): %5d ms\n' "$(printf '%s\n' "${output_times[@]}" | median)"
printf '  plain file URL in a bare web view:    %5d ms\n' "$(printf '%s\n' "${file_times[@]}" | median)"
