#!/usr/bin/env bash
# Prints a long real page (SQLite's SELECT documentation from Debian's sqlite3-doc) and a generated
# page of plain paragraphs and a table to PDF the old way and the new way in one run; installs
# sqlite3-doc when it is missing. A page given on the command line is measured alone.
# Usage: bench/print_bench.sh BUILD_DIR [PAGE.html] [ROUNDS]
set -euo pipefail
build=${1:?usage: print_bench.sh BUILD_DIR [PAGE.html] [ROUNDS]}
page=${2:-/usr/share/doc/sqlite3/lang_select.html}
rounds=${3:-3}
if [ ! -e "$page" ] && ! dpkg-query -W -f='${Status}' sqlite3-doc 2>/dev/null | grep -q 'install ok installed'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sqlite3-doc
fi
export QT_QPA_PLATFORM=offscreen
# The engine's sandbox cannot run as root; only this measuring run goes without it.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
"$build/bin/print_bench" "$page" "$rounds"
if [ -z "${2:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  {
    printf '<html><head><meta charset="utf-8"><title>Generated long page</title></head><body>\n'
    for i in $(seq 1 400); do
      printf '<h2>Section %d</h2><p>Paragraph %d of a generated page: plain words in a long run, ' "$i" "$i"
      printf 'so that the printed text fills many pages the way a manual does.</p>\n'
      if [ $((i % 40)) -eq 0 ]; then
        printf '<table border="1">'
        for r in $(seq 1 20); do printf '<tr><td>row %d</td><td>value %d</td></tr>' "$r" $((r * i)); done
        printf '</table>\n'
      fi
    done
    printf '</body></html>\n'
  } > "$work/generated.html"
  "$build/bin/print_bench" "$work/generated.html" "$rounds"
fi
