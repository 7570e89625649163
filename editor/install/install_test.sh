#!/usr/bin/env bash
# Installs the build in $1 into a temporary prefix and checks that the installed programs find one
# another and their data: pgx builds the example site with the default logo into an executable
# output, the output opens with its own copy of the viewer, and the viewer opens both help files.
set -euo pipefail
build=$1
src=$2
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
for f in bin/pagora bin/pagorun bin/pgx lib/pagora/pagorun-front lib/pagora/HELP.PGX lib/pagora/HILFE.PGX lib/pagora/Branding/qmark.gif \
         share/applications/pagora.desktop share/applications/pagorun.desktop share/mime/packages/pagora.xml \
         share/icons/hicolor/scalable/apps/pagora.svg; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done

# Copied away from the source tree, so nothing can be found there by accident.
cp -r "$src/examples/site" "$work/site"
cd "$work"
"$prefix/bin/pgx" build site/index.htm -o tour --exe
"$prefix/bin/pgx" verify tour > /dev/null
"$prefix/bin/pgx" list tour | sed -n 2p | grep -q "INDEX.HTM"
# An executable output starts with the installed viewer without its debugging sections.
cmp -n "$(stat -c %s "$prefix/lib/pagora/pagorun-front")" tour "$prefix/lib/pagora/pagorun-front"

expected=$(grep -io '<title>[^<]*' site/index.htm | head -1 | sed 's/<title>//I')
title=$(PAGORUN_TITEL_AUSGEBEN=1 timeout 120 ./tour)
[ "$title" = "$expected" ] || { echo "the output shows '$title', not '$expected'"; exit 1; }

for help in HELP.PGX:"Pagora Help" HILFE.PGX:"Pagora-Hilfe"; do
  title=$(PAGORUN_TITEL_AUSGEBEN=1 timeout 120 "$prefix/bin/pagorun" "$prefix/lib/pagora/${help%%:*}")
  [ "$title" = "${help#*:}" ] || { echo "${help%%:*} shows '$title'"; exit 1; }
done
echo "installed, built and opened"
