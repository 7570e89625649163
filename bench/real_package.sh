#!/usr/bin/env bash
# Prints the folder of the real documentation package the benchmarks use (Debian's sqlite3-doc),
# installing the package first when it is missing.
set -euo pipefail
doc=/usr/share/doc/sqlite3
if [ ! -f "$doc/index.html" ]; then
  echo "Installing sqlite3-doc ..." >&2
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -qq --no-install-recommends sqlite3-doc >&2 \
    || { $SUDO apt-get update -qq >&2 && $SUDO apt-get install -y -qq --no-install-recommends sqlite3-doc >&2; }
fi
echo "$doc"
