#!/usr/bin/env bash
# Whole-program benchmark: pgx build against zip -r -6 on one generated site of ~5,000 pages
# and ~2,000 pictures (~200 MB), with pgx's peak memory against 64 MB + 2 x the largest file.
#
# Usage: bench/site_build_bench.sh [BUILD_DIR]   (default: build; pgx is BUILD_DIR/bin/pgx)
# Environment: BENCH_DIR keeps the generated site there (default: a temporary folder, removed
# afterwards); PAGES, IMAGES, TOTAL_MB change the site's size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
pgx=$build/bin/pgx
[ -x "$pgx" ] || { echo "no pgx at $pgx: build the project first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
command -v zip >/dev/null || { echo "needs zip (Debian package zip)" >&2; exit 2; }

if [ -n "${BENCH_DIR:-}" ]; then
  work=$BENCH_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
site=$work/site
rm -rf "$site" "$work/site.pgx" "$work/site.zip"

echo "Generating the site in $site ..."
python3 "$root/bench/gen_site.py" "$site" --pages "${PAGES:-5000}" --images "${IMAGES:-2000}" \
  --total-mb "${TOTAL_MB:-200}"
files=$(find "$site" -type f | wc -l)
site_bytes=$(find "$site" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
largest=$(find "$site" -type f -printf '%s\n' | sort -n | tail -1)
# Both tools start from a warm page cache.
find "$site" -type f -exec cat {} + >/dev/null

# Wall time in seconds and peak resident memory in KB from /usr/bin/time -v's report.
wall_seconds() {
  awk -F': ' '/Elapsed \(wall clock\)/ {
      n = split($2, t, ":"); s = 0
      for (i = 1; i <= n; i++) s = s * 60 + t[i]
      print s }' "$1"
}
peak_kb() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }

echo "Building with pgx ..."
/usr/bin/time -v -o "$work/pgx.time" "$pgx" build "$site/index.htm" -o "$work/site.pgx"
echo "Packing with zip -r -6 ..."
(cd "$site" && /usr/bin/time -v -o "$work/zip.time" zip -r -6 -q "$work/site.zip" .)
"$pgx" verify "$work/site.pgx" >/dev/null

pgx_s=$(wall_seconds "$work/pgx.time")
zip_s=$(wall_seconds "$work/zip.time")
pgx_kb=$(peak_kb "$work/pgx.time")
limit_kb=$(( 64 * 1024 + 2 * largest / 1024 ))
pgx_size=$(stat -c %s "$work/site.pgx")
zip_size=$(stat -c %s "$work/site.zip")
members=$("$pgx" list "$work/site.pgx" | wc -l)

awk -v files="$files" -v bytes="$site_bytes" -v largest="$largest" -v members="$members" \
    -v pgx_s="$pgx_s" -v zip_s="$zip_s" -v pgx_kb="$pgx_kb" -v limit_kb="$limit_kb" \
    -v pgx_size="$pgx_size" -v zip_size="$zip_size" -v cores="$(nproc)" 'BEGIN {
  printf "site:          %d files, %.1f MB, largest file %.2f MB, %d cores\n", files, bytes / 1048576, largest / 1048576, cores
  printf "pgx build:     %.2f s, output %.1f MB, %d members from the start page on\n", pgx_s, pgx_size / 1048576, members
  printf "zip -r -6:     %.2f s, output %.1f MB\n", zip_s, zip_size / 1048576
  printf "time ratio:    pgx / zip = %.2f\n", (zip_s > 0 ? pgx_s / zip_s : 0)
  printf "pgx peak RSS:  %.1f MB, limit 64 MB + 2 x largest = %.1f MB: %s\n", pgx_kb / 1024, limit_kb / 1024, (pgx_kb <= limit_kb ? "within" : "OVER")
}'
[ "$pgx_kb" -le "$limit_kb" ]
