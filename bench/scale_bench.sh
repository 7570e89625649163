#!/usr/bin/env bash
# Scale benchmark, run by hand: sites of many small pages (bench/scale_site.py: pages linked
# from index pages of 1,000 links each), 10,000, 100,000 and 1,000,000 of them. For each size,
# side by side with the peer tool on the same files:
#   build   pgx build  against zip -r -6 (wall, user+sys, peak RSS against pgx's memory bound:
#           64 MB + 2 x the largest file, and that plus the bare text of the build lists, one
#           full path, offset and checksum per member)
#   list    pgx list   against unzip -Z1 on the zip (both write one line per member from the
#           archive's directory), and against writing the same lines (cat of pgx's listing)
#   sizes   pgx list --sizes, which also reads and checks every member archive, against unzip -Z1
#   verify  pgx verify against unzip -tqq on the zip (both inflate and check every member)
#   open    the viewer (pagorun, offscreen) from launch until the first page is shown and its
#           title printed, which includes reading the header and the member table
# Medians of RUNS runs (builds: BUILD_RUNS), the tools taking turns; the load average is printed
# beside each size. The sites and outputs are made once into BENCH_DIR and reused.
#
# Usage: bench/scale_bench.sh [BUILD_DIR]   (default build-bench; needs pgx and pagorun there)
# Environment: BENCH_DIR (default /tmp/pagora-scale, kept), SIZES ("10000 100000 1000000"),
# RUNS (5), BUILD_RUNS (RUNS), OPEN=0 skips the viewer, STEPS=build measures the builds only
# (default "build check": also list, verify and open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
pgx=$build/bin/pgx
pagorun=$build/bin/pagorun
sizes=${SIZES:-10000 100000 1000000}
runs=${RUNS:-5}
build_runs=${BUILD_RUNS:-$runs}
work=${BENCH_DIR:-/tmp/pagora-scale}
[ -x "$pgx" ] || { echo "no pgx at $pgx: build it first (Release)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
command -v zip >/dev/null && command -v unzip >/dev/null || { echo "needs zip and unzip" >&2; exit 2; }
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
mkdir -p "$work"

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Runs a command under /usr/bin/time, appending "wall user+sys maxrss_kb" to file $1.
timed() { local out=$1; shift; /usr/bin/time -f "%e %U %S %M" -o "$out.one" "$@"; awk '{print $1, $2 + $3, $4}' "$out.one" >> "$out"; }
col() { awk -v c="$1" '{print $c}' "$2" | median; }
load() { cut -d' ' -f1 /proc/loadavg; }
# Milliseconds from launch until the program prints its first line.
first_line_ms() {
  local t0 t1 line
  t0=$(date +%s%N)
  { read -r line; t1=$(date +%s%N); cat >/dev/null; } < <("$@" 2>/dev/null)
  [ -n "$line" ] || { echo "no page from: $*" >&2; return 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f\n", (b - a) / 1e9}'
}

printf '%-10s %-8s %10s %10s %10s %10s %7s  %s\n' members step "pgx s" "pgx cpu s" "peer s" "peer cpu s" ratio "notes"
for n in $sizes; do
  site=$work/site-$n
  stamp="$(sha1sum "$root/bench/scale_site.py" | cut -c1-12) $n"
  if [ ! -f "$site/.stamp" ] || [ "$(cat "$site/.stamp")" != "$stamp" ]; then
    rm -rf "$site" "$work/$n.pgx" "$work/$n.zip"
    echo "Generating $n pages in $site ..." >&2
    python3 "$root/bench/scale_site.py" "$site" "$n"
    echo "$stamp" > "$site/.stamp"
  fi
  largest=$(find "$site" -type f -printf '%s\n' | sort -n | tail -1)
  limit_kb=$(( 64 * 1024 + 2 * largest / 1024 ))
  # The build lists every member keeps for the whole build (its full path, its offset as
  # decimal text and its 8-digit checksum), at their bare text size: the bound with them grows
  # with the site, the fixed one does not.
  lists_kb=$(( ($(find "$(cd "$site" && pwd)" -type f -printf '%p\n' | wc -c) + 18 * $(find "$site" -type f | wc -l)) / 1024 ))
  lists_limit_kb=$(( limit_kb + lists_kb ))
  find "$site" -type f -exec cat {} + >/dev/null
  l0=$(load)

  # Build, in turns with zip.
  rm -f "$work/b.pgx.t" "$work/b.zip.t"
  for ((i = 1; i <= build_runs; i++)); do
    rm -f "$work/$n.pgx" "$work/$n.zip"
    timed "$work/b.pgx.t" "$pgx" build "$site/index.htm" -o "$work/$n.pgx" >/dev/null
    (cd "$site" && timed "$work/b.zip.t" zip -r -6 -q "$work/$n.zip" . -x .stamp)
  done
  "$pgx" list "$work/$n.pgx" > "$work/$n.lines"
  members=$(( $(wc -l < "$work/$n.lines") - 1 ))  # without the line of column titles
  rss_kb=$(awk '{print $3}' "$work/b.pgx.t" | sort -n | tail -1)
  pgx_size=$(stat -c %s "$work/$n.pgx"); zip_size=$(stat -c %s "$work/$n.zip")

  # List, verify and open, in turns with the peers.
  rm -f "$work"/{l,s,v}.{pgx,zip}.t "$work/o.t" "$work/c.t"
  check_runs=$runs
  case " ${STEPS:-build check} " in *" check "*) ;; *) check_runs=0 ;; esac
  for ((i = 1; i <= check_runs; i++)); do
    timed "$work/l.pgx.t" sh -c "'$pgx' list '$work/$n.pgx' > /dev/null"
    timed "$work/l.zip.t" sh -c "unzip -Z1 '$work/$n.zip' > /dev/null"
    timed "$work/c.t" sh -c "cat '$work/$n.lines' > /dev/null"
    timed "$work/s.pgx.t" sh -c "'$pgx' list --sizes '$work/$n.pgx' > /dev/null"
    timed "$work/s.zip.t" sh -c "unzip -Z1 '$work/$n.zip' > /dev/null"
    timed "$work/v.pgx.t" sh -c "'$pgx' verify '$work/$n.pgx' > /dev/null"
    timed "$work/v.zip.t" unzip -tqq "$work/$n.zip"
    if [ "${OPEN:-1}" != 0 ] && [ -x "$pagorun" ]; then
      PAGORUN_TITEL_AUSGEBEN=1 first_line_ms "$pagorun" "$work/$n.pgx" >> "$work/o.t"
    fi
  done
  l1=$(load)
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
  bp=$(col 1 "$work/b.pgx.t"); bz=$(col 1 "$work/b.zip.t"); bpc=$(col 2 "$work/b.pgx.t"); bzc=$(col 2 "$work/b.zip.t")
  printf '%-10s %-8s %10s %10s %10s %10s %7s  %s\n' "$n" build "$bp" "$bpc" "$bz" "$bzc" "$(ratio "$bp" "$bz")" \
    "cpu ratio $(ratio "$bpc" "$bzc"); peak RSS $((rss_kb / 1024)) MB (bound 64 MB + 2 x largest = $((limit_kb / 1024)) MB: $([ "$rss_kb" -le "$limit_kb" ] && echo within || echo OVER); with the build lists $((lists_limit_kb / 1024)) MB: $([ "$rss_kb" -le "$lists_limit_kb" ] && echo within || echo OVER)); size pgx/zip $(ratio "$pgx_size" "$zip_size") ($pgx_size / $zip_size bytes); $members members listed"
  for step in l s v; do
    [ -s "$work/$step.pgx.t" ] || continue
    case $step in l) name=list ;; s) name=sizes ;; v) name=verify ;; esac
    peer=$([ $step = v ] && echo "unzip -t" || echo "unzip -Z1")
    [ $step = l ] && peer="$peer; writing the same lines (cat) $(col 1 "$work/c.t") s"
    a=$(col 1 "$work/$step.pgx.t"); b=$(col 1 "$work/$step.zip.t"); ac=$(col 2 "$work/$step.pgx.t"); bc_=$(col 2 "$work/$step.zip.t")
    printf '%-10s %-8s %10s %10s %10s %10s %7s  %s\n' "$n" "$name" "$a" "$ac" "$b" "$bc_" "$(ratio "$a" "$b")" \
      "peer: $peer; pgx peak RSS $(( $(awk '{print $3}' "$work/$step.pgx.t" | sort -n | tail -1) / 1024 )) MB"
  done
  if [ -s "$work/o.t" ]; then
    printf '%-10s %-8s %10s %10s %10s %10s %7s  %s\n' "$n" open "$(median < "$work/o.t")" - - - - \
      "pagorun from launch to the first page shown (includes starting the web engine)"
  fi
  echo "           load average $l0 before, $l1 after; medians of $runs runs ($build_runs builds)"
done
