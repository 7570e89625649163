#!/usr/bin/env bash
# Prints a long real page (SQLite's SELECT documentation from Debian's sqlite3-doc) to PDF the old
# way and the new way in one run; installs sqlite3-doc when it is missing.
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
