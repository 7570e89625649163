#!/usr/bin/env bash
# Portable outputs on a machine without Qt: runs them in a mount namespace where every Qt 6
# library, the WebEngine helper and its resources, ICU and libzip are hidden (so the runtime's own
# trimmed ICU data is what the pages get), and feeds the launcher damaged outputs and unusable
# caches. Needs root (unshare -m, mounts).
# Usage: portable_test.sh BIN_DIR SOURCE_DIR BUILD_DIR
set -uo pipefail

bin=$1 src=$2 build=$3
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d /tmp/pagora-portable-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fehler=0
fall() { echo "== $*"; }
nein() { echo "FAIL: $*"; fehler=1; }

if [ "$(id -u)" -ne 0 ]; then echo "needs root for unshare -m; skipped"; exit 77; fi

site=$src/examples/site/index.htm
titel=$(grep -io -m1 '<title>[^<]*' "$site" | sed 's/<[^>]*>//')
"$bin/pgx" build "$site" -o "$work/tour" --exe --portable > /dev/null || { echo "FAIL: portable build"; exit 1; }
cp "$work/tour" "$work/tour2"
hash=$(grep -a -o -m1 '^hash [0-9a-f]\{32\}$' "$work/tour" | cut -c6-)
[ -n "$hash" ] || { echo "FAIL: no runtime hash in the output"; exit 1; }

# Runs "$@" with Qt, the helper, its resources, ICU and libzip hidden.
ohne_qt() {
  mkdir -p "$work/leer.d"
  : > "$work/leer"
  unshare -m bash -c '
    set -e
    leer=$1 leerd=$2; shift 2
    while IFS= read -r -d "" f; do mount --bind "$leer" "$f"; done < <(
      find /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu -maxdepth 1 -type f \
        \( -name "libQt6*" -o -name "libicu*" -o -name "libzip*" \) -print0 2>/dev/null)
    for d in /usr/lib/x86_64-linux-gnu/qt6 /usr/lib/qt6 /usr/share/qt6; do
      [ -d "$d" ] && mount --bind "$leerd" "$d"
    done
    # The hiding works: the installed viewer cannot start any more.
    if [ -s /usr/lib/x86_64-linux-gnu/libQt6Core.so.6 ]; then echo "Qt still visible" >&2; exit 99; fi
    "$@"' ohne_qt "$work/leer" "$work/leer.d" "$@"
}

laeuft() {  # OUTPUT CACHE [extra env...] -> prints the title
  local out=$1 cache=$2; shift 2
  env "$@" XDG_CACHE_HOME="$cache" PAGORUN_TITEL_AUSGEBEN=1 "$out"
}

fall "runs without Qt, ICU and libzip"
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c1" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err1")
rc=$?
[ $rc -eq 0 ] || { nein "exit code $rc"; cat "$work/err1"; }
[ "$ergebnis" = "$titel" ] || nein "title '$ergebnis', expected '$titel'"
[ -f "$work/c1/pagora/runtime-$hash/.pagora-laufzeit" ] || nein "no unpacked runtime with its marker"
grep -q "loader\|error while loading" "$work/err1" && nein "loader error: $(cat "$work/err1")"
# A start that works says nothing about the engine's GL settings.
grep -q "GL Type\|Init Parameters" "$work/err1" && nein "the engine's GL settings on stderr: $(cat "$work/err1")"
# The start parameter reaches the viewer: page 2 of the tour.
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c1" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2 2> "$work/err1")
[ "$ergebnis" = "Moving around" ] || { nein "start parameter 2: title '$ergebnis'"; cat "$work/err1"; }

fall "pages in legacy CJK encodings, Thai and Japanese text, on the runtime's trimmed ICU data"
# Each page declares its charset only in <meta>; its title must come out right. The last one
# breaks long Thai and Japanese lines without spaces in a narrow column (ICU's dictionaries).
mkdir -p "$work/cjk"
python3 - "$work/cjk" <<'PY'
import sys
d = sys.argv[1]
seiten = [("sjis", "shift_jis", "shift_jis", "日本語のページ"), ("eucjp", "euc-jp", "euc_jp", "日本語のページ"),
          ("iso2022jp", "iso-2022-jp", "iso2022_jp", "日本語のページ"), ("gbk", "gbk", "gbk", "中文网页"),
          ("gb2312", "gb2312", "gbk", "简体中文"), ("big5", "big5", "big5", "中文網頁"),
          ("euckr", "euc-kr", "euc_kr", "한국어 페이지"), ("cp1251", "windows-1251", "cp1251", "Русская страница")]
for name, label, codec, titel in seiten:
    html = f'<html><head><meta charset="{label}"><title>{titel}</title></head><body><p>{titel}</p></body></html>'
    open(f"{d}/{name}.htm", "wb").write(html.encode(codec))
    open(f"{d}/{name}.titel", "w", encoding="utf-8").write(titel)
umbruch = "ภาษาไทยเป็นภาษาที่มีระดับเสียงของคำแน่นอนหรือวรรณยุกต์เช่นเดียวกับภาษาจีน" * 3
ja = "日本語の文章は単語の間に空白を置かずに書かれます。" * 3
open(f"{d}/umbruch.htm", "w", encoding="utf-8").write(
    '<html><head><meta charset="utf-8"><title>ภาษาไทย 日本語</title><style>p { width: 6em }</style></head>'
    f'<body><p lang="th">{umbruch}</p><p lang="ja">{ja}</p></body></html>')
open(f"{d}/umbruch.titel", "w", encoding="utf-8").write("ภาษาไทย 日本語")
PY
for seite in sjis eucjp iso2022jp gbk gb2312 big5 euckr cp1251 umbruch; do
  "$bin/pgx" build "$work/cjk/$seite.htm" -o "$work/cjk/$seite" --exe --portable > /dev/null || { nein "$seite: build"; continue; }
  ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c1" PAGORUN_TITEL_AUSGEBEN=1 "$work/cjk/$seite" 2> "$work/cjk/$seite.err")
  [ "$ergebnis" = "$(cat "$work/cjk/$seite.titel")" ] || { nein "$seite: title '$ergebnis'"; cat "$work/cjk/$seite.err"; }
  rm -f "$work/cjk/$seite"
done

fall "fresh HOME: the first run unpacks, the second reuses"
mkdir -p "$work/h2"
for lauf in 1 2; do
  ergebnis=$(ohne_qt env -u XDG_CACHE_HOME HOME="$work/h2" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err2")
  [ "$ergebnis" = "$titel" ] || { nein "run $lauf: title '$ergebnis'"; cat "$work/err2"; }
  marke=$work/h2/.cache/pagora/runtime-$hash/.pagora-laufzeit
  if [ $lauf -eq 1 ]; then
    vorher=$(stat -c '%i %Y' "$marke" 2>/dev/null) || nein "first run left no runtime in ~/.cache"
  else
    [ "$(stat -c '%i %Y' "$marke")" = "$vorher" ] || nein "the second run unpacked again"
  fi
done
[ -z "$(find "$work/h2/.cache/pagora" -maxdepth 1 -name '.runtime-*')" ] || nein "temporary folders left"

fall "read-only cache: a clear message, nothing written"
mkdir -p "$work/ro"
ausgabe=$(unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && "$@"' ro \
  "$work/ro" env XDG_CACHE_HOME="$work/ro" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err3")
rc=$?
[ $rc -ne 0 ] || nein "exit code 0 on a read-only cache"
[ -z "$ausgabe" ] || nein "the viewer ran: '$ausgabe'"
grep -q "cannot be unpacked into $work/ro" "$work/err3" || nein "message: $(cat "$work/err3")"
[ -z "$(ls -A "$work/ro")" ] || nein "something was written into the read-only cache"

fall "two outputs at once unpack once, and both run"
ohne_qt bash -c '
  env XDG_CACHE_HOME="$1" PAGORUN_TITEL_AUSGEBEN=1 "$2" > "$4/a.out" 2> "$4/a.err" &
  env XDG_CACHE_HOME="$1" PAGORUN_TITEL_AUSGEBEN=1 "$3" > "$4/b.out" 2> "$4/b.err" &
  wait' zwei "$work/c4" "$work/tour" "$work/tour2" "$work"
[ "$(cat "$work/a.out")" = "$titel" ] || { nein "first output: '$(cat "$work/a.out")'"; cat "$work/a.err"; }
[ "$(cat "$work/b.out")" = "$titel" ] || { nein "second output: '$(cat "$work/b.out")'"; cat "$work/b.err"; }
[ "$(find "$work/c4/pagora" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 1 ] || nein "not exactly one runtime folder: $(ls -a "$work/c4/pagora")"

# Bad input: each case a clear message and exit code 125, no viewer started, nothing half-written.
schlecht() {  # NAME OUTPUT CACHE PATTERN
  local name=$1 out=$2 cache=$3 muster=$4
  fall "$name"
  local ausgabe rc
  ausgabe=$(env XDG_CACHE_HOME="$cache" PAGORUN_TITEL_AUSGEBEN=1 "$out" 2> "$work/err")
  rc=$?
  [ $rc -eq 125 ] || nein "$name: exit code $rc"
  [ -z "$ausgabe" ] || nein "$name: the viewer ran: '$ausgabe'"
  grep -q "$muster" "$work/err" || nein "$name: message: $(cat "$work/err")"
  grep -q "Segmentation\|core dumped\|error while loading" "$work/err" && nein "$name: crash or loader error"
  [ ! -d "$cache/pagora/runtime-$hash" ] || nein "$name: a runtime folder was left"
  [ -z "$(find "$cache" -name '.runtime-*' 2>/dev/null)" ] || nein "$name: a temporary folder was left"
}

groesse=$(stat -c %s "$work/tour")
head -c $((groesse / 2)) "$work/tour" > "$work/halb" && chmod +x "$work/halb"
schlecht "truncated output" "$work/halb" "$work/c5" "damaged or incomplete"
front=$(stat -c %s "$bin/pagorun-portable")
head -c $((front - 1000)) "$work/tour" > "$work/ohne_container" && chmod +x "$work/ohne_container"
schlecht "output cut at the end of its runtime" "$work/ohne_container" "$work/c5b" "damaged or incomplete"
# Cut right after the runtime part, or inside the container's marker: without the launcher's
# check the viewer would find no container and ask for a file.
for rest in 0 3; do
  head -c $((front + rest)) "$work/tour" > "$work/nur_laufzeit" && chmod +x "$work/nur_laufzeit"
  schlecht "output cut $rest bytes after its runtime" "$work/nur_laufzeit" "$work/c5c" "damaged or incomplete"
done

cp "$work/tour" "$work/kippt"
kopf_ende=$(grep -a -b -o -m1 '^dateien [0-9]*$' "$work/kippt" | cut -d: -f1)
mitte=$((kopf_ende + 4000000))
python3 -c 'import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(int(sys.argv[2])); b = f.read(1); f.seek(int(sys.argv[2])); f.write(bytes([b[0] ^ 0x10]))' "$work/kippt" "$mitte"
schlecht "flipped byte in the runtime archive" "$work/kippt" "$work/c6" "damaged"

fall "a different runtime under the expected name is replaced"
fremd=$work/c7/pagora/runtime-$hash
mkdir -p "$fremd"
printf '#!/bin/sh\necho FOREIGN\n' > "$fremd/pagorun" && chmod +x "$fremd/pagorun"
printf 'pagora-laufzeit 2\nhash %s\nx 10 %s pagorun\n' "$hash" "$(printf '%032d' 0)" > "$fremd/.pagora-laufzeit"
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c7" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err7")
[ "$ergebnis" = "$titel" ] || { nein "title '$ergebnis'"; cat "$work/err7"; }
grep -qx "hash $hash" "$fremd/.pagora-laufzeit" && [ "$(wc -l < "$fremd/.pagora-laufzeit")" -gt 100 ] \
  || nein "the foreign folder is still there"
cp -a "$fremd" "$work/echte_laufzeit"  # a genuine unpacked runtime for the cases below

fall "a half-unpacked folder (a file cut short) is replaced"
bib=$(find "$work/c7/pagora/runtime-$hash/lib" -name 'libQt6Core*' | head -n1)
truncate -s 1000 "$bib"
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c7" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err8")
[ "$ergebnis" = "$titel" ] || { nein "title '$ergebnis'"; cat "$work/err8"; }
[ "$(stat -c %s "$bib")" -gt 1000 ] || nein "the damaged library was not replaced"

# Planted runtimes: a start must run none of them and write nothing outside its cache. Each
# planted viewer is a script that leaves a trace when it runs.
falle() {  # FOLDER: the genuine runtime copied there, its viewer replaced by a same-size script
  rm -rf "$1" && mkdir -p "$(dirname "$1")" && cp -a "$work/echte_laufzeit" "$1"
  local g; g=$(stat -c %s "$1/pagorun")
  { printf '#!/bin/sh\ntouch %s/GELAUFEN\necho PLANTED\n' "$work"; head -c "$g" /dev/zero | tr '\0' '#'; } \
    | head -c "$g" > "$1/pagorun"
  chmod 0755 "$1/pagorun"
}
gelaufen() { [ -e "$work/GELAUFEN" ] && { nein "$1: the planted viewer ran"; rm -f "$work/GELAUFEN"; }; }

fall "a runtime with its viewer changed (same size, marker untouched) is replaced"
falle "$work/c12/pagora/runtime-$hash"
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c12" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err12")
[ "$ergebnis" = "$titel" ] || { nein "title '$ergebnis'"; cat "$work/err12"; }
gelaufen "changed viewer"
cmp -s "$work/c12/pagora/runtime-$hash/pagorun" "$work/echte_laufzeit/pagorun" || nein "the changed viewer was kept"

fall "a runtime with a library beside the listed ones is replaced"
rm -rf "$work/c13" && mkdir -p "$work/c13/pagora" && cp -a "$work/echte_laufzeit" "$work/c13/pagora/runtime-$hash"
cp "$work/echte_laufzeit/plugins/imageformats/$(ls "$work/echte_laufzeit/plugins/imageformats" | head -n1)" \
  "$work/c13/pagora/runtime-$hash/plugins/imageformats/libextra.so"
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c13" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err13")
[ "$ergebnis" = "$titel" ] || { nein "title '$ergebnis'"; cat "$work/err13"; }
[ ! -e "$work/c13/pagora/runtime-$hash/plugins/imageformats/libextra.so" ] || nein "the extra plug-in was kept"

fall "runtimes that others can change, or that belong to another user, are replaced"
for art in fremder schreibbar; do
  c=$work/c14-$art
  falle "$c/pagora/runtime-$hash"
  if [ $art = fremder ]; then chown -R nobody "$c/pagora/runtime-$hash"; else chmod -R o+w "$c/pagora/runtime-$hash"; fi
  ergebnis=$(ohne_qt env XDG_CACHE_HOME="$c" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err14")
  [ "$ergebnis" = "$titel" ] || { nein "$art: title '$ergebnis'"; cat "$work/err14"; }
  gelaufen "$art"
  [ "$(stat -c %u "$c/pagora/runtime-$hash")" = 0 ] || nein "$art: the folder is still the other user's"
done

# A cache base that is not the reader's own: nothing runs, nothing is written, the message says why.
unsicher() {  # NAME CACHE PATTERN
  fall "$1"
  local vorher nachher ausgabe rc
  vorher=$(find "$work" -path "$work/prefix" -prune -o -print 2>/dev/null | sort | md5sum)
  ausgabe=$(env XDG_CACHE_HOME="$2" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err")
  rc=$?
  nachher=$(find "$work" -path "$work/prefix" -prune -o -print 2>/dev/null | sort | md5sum)
  [ $rc -eq 125 ] || nein "$1: exit code $rc"
  [ -z "$ausgabe" ] || nein "$1: a viewer ran: '$ausgabe'"
  gelaufen "$1"
  grep -q "$3" "$work/err" || nein "$1: message: $(cat "$work/err")"
  [ "$vorher" = "$nachher" ] || nein "$1: something was written"
}
mkdir -p "$work/geteilt" && chmod 1777 "$work/geteilt"
falle "$work/geteilt/pagora/runtime-$hash"
chown -R nobody "$work/geteilt/pagora"
unsicher "a runtime planted by another user in a shared cache" "$work/geteilt" "belongs to another user"
chown nobody "$work/geteilt" && chmod 0755 "$work/geteilt/pagora" && chown root "$work/geteilt/pagora" && chmod 0777 "$work/geteilt/pagora"
unsicher "a cache base that others can change" "$work/geteilt" "can be changed by other users"
mkdir -p "$work/c15" "$work/draussen"
ln -s "$work/draussen" "$work/c15/pagora"
unsicher "a cache base that is a symbolic link" "$work/c15" "is a symbolic link"
[ -z "$(ls -A "$work/draussen")" ] || nein "written through the symbolic link: $(ls -A "$work/draussen")"

fall "a lock file that is a symbolic link is not followed"
mkdir -p "$work/c16/pagora" "$work/draussen2"
ln -s "$work/draussen2/angelegt" "$work/c16/pagora/runtime-$hash.lock"
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c16" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err16")
[ "$ergebnis" = "$titel" ] || { nein "title '$ergebnis'"; cat "$work/err16"; }
[ -z "$(ls -A "$work/draussen2")" ] || nein "the lock's link target was made: $(ls -A "$work/draussen2")"
[ ! -L "$work/c16/pagora/runtime-$hash.lock" ] || nein "the lock is still a link"

fall "a cache on a noexec mount: advice, nothing left behind"
mkdir -p "$work/nx"
for unter in "" /tief/unten; do
  ausgabe=$(unshare -m bash -c 'c=$1; shift; mount -t tmpfs -o noexec keinexec "$c" || exit 98
    "$@"; echo "rc=$?"; find "$c" -mindepth 1' noexec \
    "$work/nx" env XDG_CACHE_HOME="$work/nx$unter" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err17")
  [ "$ausgabe" = "rc=125" ] || nein "noexec$unter: $ausgabe"
  grep -q 'mounted with "noexec".*Set XDG_CACHE_HOME' "$work/err17" || nein "noexec message: $(cat "$work/err17")"
done

fall "a start that fails shows its message on screen: the bus, else the next dialog program"
# An empty read-only cache, no notify-send and no session bus; recorders on PATH stand in for the
# dialog programs, and only the one under test and those after it are there.
mkdir -p "$work/ro2" "$work/rec"
for prog in zenity kdialog xmessage; do
  {
    echo '#!/bin/sh'
    echo 'PATH=/usr/bin:/bin'
    if [ $prog = xmessage ]; then
      echo "{ printf '%s\\n' \"\$@\"; cat; } > \"$work/rec/$prog.log\""
    else
      echo "printf '%s\\n' \"\$@\" > \"$work/rec/$prog.log\""
    fi
  } > "$work/rec/$prog"
  chmod +x "$work/rec/$prog"
done
for fallback in zenity kdialog xmessage; do
  rm -rf "$work/recpath" && mkdir -p "$work/recpath" && rm -f "$work/rec/"*.log
  case $fallback in
    zenity) dabei="zenity kdialog xmessage" ;;
    kdialog) dabei="kdialog xmessage" ;;
    xmessage) dabei="xmessage" ;;
  esac
  for prog in $dabei; do ln -s "$work/rec/$prog" "$work/recpath/$prog"; done
  unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && "$@"' ro \
    "$work/ro2" env -i PATH="$work/recpath" DISPLAY=:97 DBUS_SESSION_BUS_ADDRESS="unix:path=$work/kein-bus" \
    XDG_CACHE_HOME="$work/ro2" "$work/tour" > /dev/null 2> "$work/err18"
  log=$work/rec/$fallback.log
  [ -f "$log" ] || { nein "$fallback: not shown ($(ls "$work/rec"))"; continue; }
  grep -q "cannot be unpacked into $work/ro2" "$log" || nein "$fallback: message: $(cat "$log")"
  grep -q "tour cannot start" "$log" || nein "$fallback: title: $(cat "$log")"
  [ "$(find "$work/rec" -name '*.log' | wc -l)" -eq 1 ] || nein "$fallback: more than one dialog"
done
if command -v dbus-run-session > /dev/null && /usr/bin/python3 -c 'import dbus, gi' 2> /dev/null; then
  # A session bus with a notification service: the message goes there, and no dialog program runs.
  rm -rf "$work/recpath" && mkdir -p "$work/recpath" && rm -f "$work/rec/"*.log "$work/notify.log"*
  ln -s "$work/rec/zenity" "$work/recpath/zenity"
  ausgabe=$(dbus-run-session -- bash -c '
    /usr/bin/python3 "$1" "$2" & dienst=$!
    for _ in $(seq 100); do [ -e "$2.bereit" ] && break; sleep 0.1; done
    env PATH="$3" DISPLAY=:97 "$4" > /dev/null 2>&1; echo "rc=$?"
    kill $dienst' bus "$src/portable/tests/benachrichtigung.py" "$work/notify.log" "$work/recpath" \
    "$work/nur_laufzeit" 2>&1)
  echo "$ausgabe" | grep -q "^rc=125$" || nein "bus: $ausgabe"
  grep -q "nur_laufzeit cannot start" "$work/notify.log" 2> /dev/null || nein "bus: no notification ($ausgabe)"
  grep -q "damaged or incomplete" "$work/notify.log" 2> /dev/null || nein "bus: text: $(cat "$work/notify.log" 2>&1)"
  grep -q "urgency 2" "$work/notify.log" 2> /dev/null || nein "bus: not critical: $(cat "$work/notify.log" 2>&1)"
  [ ! -f "$work/rec/zenity.log" ] || nein "bus: a dialog program ran as well"
fi

fall "a plain executable output is the stripped viewer and its container, nothing more"
"$bin/pgx" build "$site" -o "$work/plain" --exe > /dev/null || nein "plain build"
"$bin/pgx" build "$site" -o "$work/plain.pgx" > /dev/null || nein "container build"
vorne=$(stat -c %s "$bin/pagorun-front")
[ "$vorne" -lt "$(stat -c %s "$bin/pagorun")" ] || nein "the front is not smaller than the viewer"
readelf -S "$bin/pagorun-front" | grep -q "\.debug_\|\.symtab" && nein "the front carries debugging sections or symbols"
cmp -s -n "$vorne" "$bin/pagorun-front" "$work/plain" || nein "the output does not start with the front"
[ "$(tail -c +$((vorne + 1)) "$work/plain" | head -c 7)" = "*M2E*2A" ] || nein "no container right after the front"
# The container's offsets grow by a few digits with the front's size: a few bytes per member.
plain=$(stat -c %s "$work/plain") pgx=$(stat -c %s "$work/plain.pgx")
mitglieder=$("$bin/pgx" list "$work/plain.pgx" | wc -l)
[ "$plain" -le $((pgx + vorne + 8 * (mitglieder + 2))) ] \
  || nein "plain output $plain bytes, container $pgx + front $vorne (+ offsets)"
ergebnis=$(env PAGORUN_TITEL_AUSGEBEN=1 "$work/plain" 2> "$work/err19")
[ "$ergebnis" = "$titel" ] || { nein "plain output: title '$ergebnis'"; cat "$work/err19"; }

fall "full disk"
mkdir -p "$work/c9"
ausgabe=$(unshare -m bash -c 'c=$1; shift; mount -t tmpfs -o size=20m voll "$c" || exit 98
  "$@"; echo "rc=$?"; ls -A "$c/pagora"' voll \
  "$work/c9" env XDG_CACHE_HOME="$work/c9" PAGORUN_TITEL_AUSGEBEN=1 "$work/tour" 2> "$work/err9")
echo "$ausgabe" | grep -q "^rc=125$" || nein "full disk: $ausgabe"
grep -q "not enough free space" "$work/err9" || nein "full disk message: $(cat "$work/err9")"
# The lock file may stay; no runtime folder and no temporary one may.
echo "$ausgabe" | grep -q "^runtime-[0-9a-f]*$\|^\.runtime" && nein "full disk left: $ausgabe"

fall "the builder refuses a front that is cut short"
mkdir -p "$work/bin"
cp -r "$bin/pgx" "$bin/Branding" "$work/bin/" && head -c 1000000 "$bin/pagorun-portable" > "$work/bin/pagorun-portable"
"$work/bin/pgx" build "$site" -o "$work/schlecht" --exe --portable > /dev/null 2> "$work/err10"
[ $? -ne 0 ] || nein "built with a damaged runtime front"
grep -q "not a whole portable viewer runtime" "$work/err10" || nein "builder message: $(cat "$work/err10")"
[ ! -e "$work/schlecht" ] || nein "an output was left"

fall "installed: pgx finds the runtime beside itself"
cmake --install "$build" --prefix "$work/prefix" > /dev/null || nein "cmake --install"
"$work/prefix/bin/pgx" build "$site" -o "$work/installiert" --exe --portable > /dev/null 2> "$work/err11" \
  || nein "installed pgx: $(cat "$work/err11")"
ergebnis=$(ohne_qt env XDG_CACHE_HOME="$work/c1" PAGORUN_TITEL_AUSGEBEN=1 "$work/installiert" 2> "$work/err11")
[ "$ergebnis" = "$titel" ] || { nein "installed output: title '$ergebnis'"; cat "$work/err11"; }

exit $fehler
