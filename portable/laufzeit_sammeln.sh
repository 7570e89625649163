#!/usr/bin/env bash
# Lists the viewer's portable runtime: pagorun, every shared library it and its plug-ins load
# outside the base set (basis.txt), the WebEngine helper, its resources and locales, ICU, the
# GStreamer elements that play sounds, and qt.conf. Files that must change (the programs, whose
# library search path is set here, and qt.conf) are written into OUT_DIR; everything else is
# only named, so nothing large is copied. OUT_DIR/liste holds one line per runtime entry:
#   KIND<TAB>PATH IN THE RUNTIME<TAB>SOURCE FILE      (KIND: d folder, f file, x program)
# and OUT_DIR/glibc the newest glibc version anything in it needs.
# Usage: laufzeit_sammeln.sh PAGORUN BASIS_TXT OUT_DIR [LIBRARY...]
#   each LIBRARY (e.g. the trimmed libicudata from icu_daten.sh) is bundled in place of the
#   system's library of its file name.
set -euo pipefail

pagorun=$1 basis=$2 out=$3
shift 3
declare -A ersatz=()
for f in "$@"; do ersatz[$(basename "$f")]=$(readlink -f "$f"); done
multiarch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
libdir=/usr/lib/$multiarch
qtplugins=$libdir/qt6/plugins
qtlibexec=/usr/lib/qt6/libexec
qtdata=/usr/share/qt6
gstdir=$libdir/gstreamer-1.0

rm -rf "$out"
mkdir -p "$out/libexec"
liste=$out/liste.neu
: > "$liste"
# What basis.txt leaves out of the runtime ("-PATTERN reason"), as shell patterns on the path
# in the runtime.
mapfile -t ohne < <(sed -n -e 's/#.*//' -e 's/^-\([^[:space:]]*\).*/\1/p' "$basis")
weggelassen() {
  local p=$1 m
  for m in "${ohne[@]}"; do
    # shellcheck disable=SC2254
    case "$p" in $m) return 0 ;; esac
  done
  return 1
}
eintrag() { printf '%s\t%s\t%s\n' "$1" "$2" "${3:-}" >> "$liste"; }
ordner() { eintrag d "$1"; }

# The programs, with their library search path pointing into the runtime. DT_RPATH (not
# RUNPATH) also covers the libraries' own dependencies and the plug-ins they open.
install -m 0755 "$pagorun" "$out/pagorun"
# Debugging information and the symbol table are of no use to a reader and cost MBs in every output.
strip --strip-all "$out/pagorun"
install -m 0755 "$qtlibexec/QtWebEngineProcess" "$out/libexec/QtWebEngineProcess"
install -m 0755 "$libdir/gstreamer1.0/gstreamer-1.0/gst-plugin-scanner" "$out/libexec/gst-plugin-scanner"
patchelf --force-rpath --set-rpath '$ORIGIN/lib' "$out/pagorun"
patchelf --force-rpath --set-rpath '$ORIGIN/../lib' "$out/libexec/QtWebEngineProcess"
patchelf --force-rpath --set-rpath '$ORIGIN/../lib' "$out/libexec/gst-plugin-scanner"

cat > "$out/qt.conf" <<'CONF'
[Paths]
Prefix = .
Libraries = lib
LibraryExecutables = libexec
Plugins = plugins
Data = .
Translations = translations
CONF
sed -e 's/^Prefix = \./Prefix = ../' "$out/qt.conf" > "$out/libexec/qt.conf"

ordner libexec
# The engine's helper makes this (empty) folder beside itself at its first start; made here, the
# unpacked runtime stays exactly what its marker lists, which the launcher checks at every start.
ordner libexec/locales
eintrag x libexec/QtWebEngineProcess "$out/libexec/QtWebEngineProcess"
eintrag x libexec/gst-plugin-scanner "$out/libexec/gst-plugin-scanner"
eintrag f libexec/qt.conf "$out/libexec/qt.conf"
eintrag f qt.conf "$out/qt.conf"

elfs=("$out/pagorun" "$out/libexec/QtWebEngineProcess" "$out/libexec/gst-plugin-scanner")

# Plug-ins: the display platforms, GL on X11, pictures, icons, printing, input methods and the
# sound backend (what basis.txt leaves out is skipped).
ordner plugins
for kind in platforms xcbglintegrations imageformats iconengines printsupport \
            platforminputcontexts multimedia wayland-shell-integration wayland-decoration-client \
            wayland-graphics-integration-client; do
  [ -d "$qtplugins/$kind" ] || continue
  ordner "plugins/$kind"
  for f in "$qtplugins/$kind"/*.so; do
    weggelassen "plugins/$kind/$(basename "$f")" && continue
    eintrag f "plugins/$kind/$(basename "$f")" "$f"
    elfs+=("$f")
  done
done

# GStreamer elements that play a sound file through the host's sound server.
ordner gstreamer-1.0
for e in coreelements playback typefindfunctions wavparse audioconvert audioresample volume \
         autodetect pulseaudio alsa audioparsers app; do
  f=$gstdir/libgst$e.so
  [ -f "$f" ] || continue
  eintrag f "gstreamer-1.0/libgst$e.so" "$f"
  elfs+=("$f")
done

# The engine's resources; locales of the eight interface languages
# (en-US is the engine's own fallback; Esperanto has none and falls back to it).
ordner resources
for f in "$qtdata"/resources/*.pak; do
  weggelassen "resources/$(basename "$f")" && continue
  eintrag f "resources/$(basename "$f")" "$f"
done
ordner translations
ordner translations/qtwebengine_locales
for l in en-US en-GB de es it fr nl pt-BR pt-PT; do
  eintrag f "translations/qtwebengine_locales/$l.pak" "$qtdata/translations/qtwebengine_locales/$l.pak"
done
for l in de es it fr nl pt_BR pt; do
  for f in "$qtdata/translations/qtbase_$l.qm" "$qtdata/translations/qtwebengine_$l.qm"; do
    [ -f "$f" ] && eintrag f "translations/$(basename "$f")" "$f"
  done
done

# The base set as shell patterns.
mapfile -t muster < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$basis" | awk '{print $1}')
in_basis() {
  local n=$1 m
  for m in "${muster[@]}"; do
    # shellcheck disable=SC2254
    case "$n" in $m) return 0 ;; esac
  done
  return 1
}

# Every library the programs and plug-ins load, following DT_NEEDED from them. A base-set
# library is the host's and so are its own dependencies (the host's D-Bus brings its systemd,
# its PulseAudio its codecs): the walk does not go through it. ldd only says where each name
# resolves on this machine.
ordner lib
declare -A pfade=() genommen=()
for elf in "${elfs[@]}"; do
  while read -r name pfeil pfad _; do
    [ "$pfeil" = "=>" ] || continue
    if [ "$pfad" = "not" ]; then echo "missing library $name for $elf" >&2; exit 1; fi
    pfade[$name]=${ersatz[$name]:-$(readlink -f "$pfad")}
  done < <(ldd "$elf")
done
libs=()
offen=("${elfs[@]}")
while [ ${#offen[@]} -gt 0 ]; do
  elf=${offen[0]}
  offen=("${offen[@]:1}")
  while read -r name; do
    in_basis "$name" && continue
    [ -n "${genommen[$name]:-}" ] && continue
    [ -n "${pfade[$name]:-}" ] || { echo "no path for $name (needed by $elf)" >&2; exit 1; }
    genommen[$name]=1
    echo "$name"
    eintrag f "lib/$name" "${pfade[$name]}"
    libs+=("${pfade[$name]}")
    offen+=("${pfade[$name]}")
  done < <(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }')
done > "$out/bibliotheken"

eintrag x pagorun "$out/pagorun"

# The newest glibc version anything in the runtime needs: the launcher checks the host for it.
objdump -T "${elfs[@]}" "${libs[@]}" 2>/dev/null | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' \
  | sort -uV | tail -n1 > "$out/glibc"
mv "$liste" "$out/liste"
