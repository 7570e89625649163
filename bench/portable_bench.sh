#!/usr/bin/env bash
# Portable output benchmark, run by hand: what the runtime adds to an output and what each large
# part of it costs; the first start of a portable output including unpacking; later starts beside
# the installed viewer on the same container (alternating, in one run); and the build time of a
# portable output beside a plain executable one. Runs on the example site and on the SQLite
# documentation that Debian installs (sqlite3-doc, installed here when missing).
# Usage: bench/portable_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bin="$build/bin"
for tool in pgx pagorun pagorun-front pagorun-portable; do
  [ -e "$bin/$tool" ] || { echo "missing $bin/$tool: build it first (target pagorun_portable)" >&2; exit 2; }
done
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

doc=/usr/share/doc/sqlite3
if [ ! -f "$doc/index.html" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sqlite3-doc >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ms() { echo $(( ($2 - $1) / 1000000 )); }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
# MB = 10^6 bytes throughout.
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1000000 }'; }

# Milliseconds from launch until the viewer prints the start page's title.
time_title() {
  local t0 t1 line
  t0=$(date +%s%N)
  line=$(env PAGORUN_TITEL_AUSGEBEN=1 "$@" 2>/dev/null | head -n1)
  t1=$(date +%s%N)
  [ -n "$line" ] || { echo "no page from: $*" >&2; exit 1; }
  ms "$t0" "$t1"
}

echo "== what the runtime costs"
kosten="$bin/pagorun-portable.kosten"
printf '  runtime front (launcher + archive): %s\n' "$(mb "$(stat -c %s "$bin/pagorun-portable")")"
if [ -f "$kosten" ]; then
  awk -F'\t' '
    function teil(p) {
      if (p ~ /libQt6WebEngineCore/) return "Qt WebEngine (Chromium)";
      if (p ~ /libicudata/) return "ICU data";
      if (p ~ /libicu/) return "ICU code";
      if (p ~ /^lib\/libQt6/) return "other Qt libraries";
      if (p ~ /^resources\//) return "engine resources (.pak)";
      if (p ~ /^translations\//) return "locales and translations";
      if (p ~ /^plugins\//) return "Qt plug-ins";
      if (p ~ /^gstreamer/) return "GStreamer elements";
      if (p ~ /^lib\//) return "other libraries";
      return "viewer, helper, launcher, qt.conf";
    }
    { g[teil($3)] += $1; r[teil($3)] += $2 }
    END { for (t in g) printf "%12.1f MB packed %8.1f MB unpacked  %s\n", g[t] / 1000000, r[t] / 1000000, t }
  ' "$kosten" | sort -rn | sed 's/^/  /'
fi

bench_site() {
  local name=$1 start=$2
  echo "== $name"
  local plain_times=() port_times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N); "$bin/pgx" build "$start" -o "$work/plain" --exe >/dev/null; t1=$(date +%s%N)
    plain_times+=("$(ms "$t0" "$t1")")
    t0=$(date +%s%N); "$bin/pgx" build "$start" -o "$work/portable" --exe --portable >/dev/null; t1=$(date +%s%N)
    port_times+=("$(ms "$t0" "$t1")")
  done
  "$bin/pgx" build "$start" -o "$work/site.pgx" >/dev/null
  local plain_build port_build
  plain_build=$(printf '%s\n' "${plain_times[@]}" | median)
  port_build=$(printf '%s\n' "${port_times[@]}" | median)
  printf '  build, median of %d: plain executable %d ms, portable %d ms, difference %d ms (goal <= 1000)\n' \
    "$runs" "$plain_build" "$port_build" $((port_build - plain_build))
  local sp sx sc
  sp=$(stat -c %s "$work/plain"); sx=$(stat -c %s "$work/portable"); sc=$(stat -c %s "$work/site.pgx")
  # The plain output's viewer is already the stripped one (pagorun-front).
  printf '  size: container %s, plain %s (container + stripped viewer %s), portable %s, added %s = %d bytes (goal <= 90 MB)\n' \
    "$(mb "$sc")" "$(mb "$sp")" "$(mb $((sc + $(stat -c %s "$bin/pagorun-front"))))" "$(mb "$sx")" \
    "$(mb $((sx - sp)))" $((sx - sp))

  local first=() later=() installed=()
  for i in $(seq "$runs"); do
    first+=("$(XDG_CACHE_HOME="$work/cache-first-$i" time_title "$work/portable")")
    rm -rf "$work/cache-first-$i"
  done
  XDG_CACHE_HOME="$work/cache" time_title "$work/portable" >/dev/null
  for _ in $(seq "$runs"); do
    later+=("$(XDG_CACHE_HOME="$work/cache" time_title "$work/portable")")
    installed+=("$(time_title "$bin/pagorun" "$work/site.pgx")")
  done
  local f l n
  f=$(printf '%s\n' "${first[@]}" | median)
  l=$(printf '%s\n' "${later[@]}" | median)
  n=$(printf '%s\n' "${installed[@]}" | median)
  printf '  first start incl. unpacking: %d ms (goal <= 3000); unpacking about %d ms of it\n' "$f" $((f - l))
  printf '  later starts: portable %d ms, installed viewer %d ms, ratio %s (goal <= 1.10)\n' "$l" "$n" \
    "$(awk -v a="$l" -v b="$n" 'BEGIN { printf "%.2f", a / b }')"
  # What the launcher's check of the cached runtime (every file hashed) costs each later start.
  if [ -x "$bin/laufzeit_pruefung" ]; then
    "$bin/laufzeit_pruefung" "$work/portable" "$work/cache" "$runs" | sed 's/^/  /'
  else
    echo "  (the launcher's check alone: build the target laufzeit_pruefung with -DPAGORA_BENCH=ON)"
  fi
}

bench_site "example site" examples/site/index.htm
bench_site "SQLite documentation (sqlite3-doc)" "$doc/index.html"
