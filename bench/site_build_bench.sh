#!/usr/bin/env bash
# Whole-program benchmark: pgx build against zip -r -6 on generated sites, with pgx's peak memory
# against 64 MB + 2 x the largest file. Two sites (modes):
#   default  ~5,000 pages and ~2,000 pictures (~200 MB), few links per page
#   dense    a documentation set: ~450 pages, 55 MB, index pages with thousands of links, every
#            page linking 50-200 others and shared styles and scripts with version queries, PNG
#            and SVG pictures in nested folders, links to missing files and web addresses
#            (built with --types png,svg,css,js so that pgx takes in what zip packs)
#   real     a real documentation package that Debian installs: sqlite3-doc (installed when
#            missing), from its index.html, with --types png,svg,css,js
# pgx and zip run alternately in the same loop, RUNS times each; the medians are reported, with
# user + system CPU, which load on the machine disturbs less than wall time.
#
# Usage: bench/site_build_bench.sh [BUILD_DIR]   (default: build; pgx is BUILD_DIR/bin/pgx)
# Environment: MODES ("default dense real"), RUNS (3); BENCH_DIR keeps the generated sites there and
# reuses them when generated with the same settings (default: a temporary folder, removed
# afterwards); PAGES, IMAGES, TOTAL_MB change the default site's size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
pgx=$build/bin/pgx
modes=${MODES:-default dense real}
runs=${RUNS:-3}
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

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

status=0
for mode in $modes; do
  site=$work/site-$mode
  start=index.htm
  case $mode in
    real)  site=$("$root/bench/real_package.sh")
           start=index.html
           types=(--types png,svg,css,js) ;;
    default) gen_args=(--pages "${PAGES:-5000}" --images "${IMAGES:-2000}" --total-mb "${TOTAL_MB:-200}")
             types=() ;;
    dense)   gen_args=(--dense)
             types=(--types png,svg,css,js) ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
  esac
  if [ "$mode" != real ]; then
    stamp="$(sha1sum "$root/bench/gen_site.py" | cut -c1-12) ${gen_args[*]}"
    if [ ! -f "$site/.stamp" ] || [ "$(cat "$site/.stamp")" != "$stamp" ]; then
      rm -rf "$site"
      echo "Generating the $mode site in $site ..."
      python3 "$root/bench/gen_site.py" "$site" "${gen_args[@]}"
      echo "$stamp" > "$site/.stamp"
    fi
  fi
  files=$(find "$site" -type f ! -name .stamp | wc -l)
  site_bytes=$(find "$site" -type f ! -name .stamp -printf '%s\n' | awk '{s += $1} END {print s}')
  largest=$(find "$site" -type f -printf '%s\n' | sort -n | tail -1)
  # Both tools start from a warm page cache.
  find "$site" -type f -exec cat {} + >/dev/null

  : > "$work/pgx.runs"
  : > "$work/zip.runs"
  for ((i = 1; i <= runs; i++)); do
    rm -f "$work/site.pgx" "$work/site.zip"
    # Alternate which tool goes first, so that neither always meets the other's after-effects.
    for tool in $([ $((i % 2)) -eq 1 ] && echo "pgx zip" || echo "zip pgx"); do
      if [ "$tool" = pgx ]; then
        /usr/bin/time -f "%e %U %S %M" -a -o "$work/pgx.runs" \
          "$pgx" build "$site/$start" -o "$work/site.pgx" "${types[@]}" > "$work/pgx.out"
      else
        (cd "$site" && /usr/bin/time -f "%e %U %S %M" -a -o "$work/zip.runs" \
          zip -r -6 -q "$work/site.zip" . -x .stamp)
      fi
    done
  done
  "$pgx" verify "$work/site.pgx" >/dev/null

  pgx_s=$(awk '{print $1}' "$work/pgx.runs" | median)
  zip_s=$(awk '{print $1}' "$work/zip.runs" | median)
  pgx_cpu=$(awk '{print $2 + $3}' "$work/pgx.runs" | median)
  zip_cpu=$(awk '{print $2 + $3}' "$work/zip.runs" | median)
  pgx_kb=$(awk '{print $4}' "$work/pgx.runs" | sort -n | tail -1)
  pgx_all=$(awk '{printf "%s%s", sep, $1; sep = " "}' "$work/pgx.runs")
  zip_all=$(awk '{printf "%s%s", sep, $1; sep = " "}' "$work/zip.runs")
  limit_kb=$(( 64 * 1024 + 2 * largest / 1024 ))
  pgx_size=$(stat -c %s "$work/site.pgx")
  zip_size=$(stat -c %s "$work/site.zip")
  members=$(( $("$pgx" list "$work/site.pgx" | wc -l) - 1 ))  # without the line of column titles

  echo "== $mode site =="
  awk -v files="$files" -v bytes="$site_bytes" -v largest="$largest" -v members="$members" \
      -v pgx_s="$pgx_s" -v zip_s="$zip_s" -v pgx_cpu="$pgx_cpu" -v zip_cpu="$zip_cpu" \
      -v pgx_all="$pgx_all" -v zip_all="$zip_all" -v runs="$runs" -v pgx_kb="$pgx_kb" \
      -v limit_kb="$limit_kb" -v pgx_size="$pgx_size" -v zip_size="$zip_size" \
      -v cores="$(nproc)" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
    printf "site:          %d files, %.1f MB, largest file %.2f MB, %d cores, load %s\n", files, bytes / 1048576, largest / 1048576, cores, load
    printf "pgx build:     median %.2f s wall (runs: %s), %.2f s user+sys, output %d bytes, %d members from the start page on\n", pgx_s, pgx_all, pgx_cpu, pgx_size, members
    printf "zip -r -6:     median %.2f s wall (runs: %s), %.2f s user+sys, output %d bytes\n", zip_s, zip_all, zip_cpu, zip_size
    printf "time ratio:    pgx / zip = %.2f wall, %.2f user+sys (medians of %d runs)\n", (zip_s > 0 ? pgx_s / zip_s : 0), (zip_cpu > 0 ? pgx_cpu / zip_cpu : 0), runs
    printf "size ratio:    pgx / zip = %.4f\n", pgx_size / zip_size
    printf "pgx peak RSS:  %.1f MB, limit 64 MB + 2 x largest = %.1f MB: %s\n", pgx_kb / 1024, limit_kb / 1024, (pgx_kb <= limit_kb ? "within" : "OVER")
  }'
  if [ -s "$work/pgx.out" ]; then
    echo "pgx's summary of what stays outside (first lines):"
    head -4 "$work/pgx.out" | sed 's/^/  /'
  fi
  [ "$pgx_kb" -le "$limit_kb" ] || status=1
done
exit $status
