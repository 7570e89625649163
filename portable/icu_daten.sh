#!/usr/bin/env bash
# Builds the portable runtime's libicudata: the data blob of the system's library less the items
# that icu_daten.txt removes, linked into a shared library with the same soname and data symbol,
# so that the bundled libicuuc takes it in place of the system's.
# Usage: icu_daten.sh SYSTEM_LIBICUDATA RULES OUT_DIR   (writes OUT_DIR/libicudata.so.NN and
#        OUT_DIR/entfernt.txt, the items removed)
set -euo pipefail

lib=$1 regeln=$2 out=$3
# icupkg (Debian: icu-devtools) lives in /usr/sbin, which a user's PATH may lack.
icupkg() { "${ICUPKG:-/usr/sbin/icupkg}" "$@"; }
rm -rf "$out"
mkdir -p "$out"
lib=$(readlink -f "$lib")

# The data symbol (icudtNN_dat) and the section it lies in: the blob is the whole symbol.
read -r adresse groesse symbol < <(nm -D -S --defined-only "$lib" | awk '$4 ~ /^icudt[0-9]+_dat$/ {print $1, $2, $4}')
[ -n "${symbol:-}" ] || { echo "no icudt*_dat symbol in $lib" >&2; exit 1; }
version=${symbol#icudt}
version=${version%_dat}
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
# File offset of the symbol: its address less the address of the section that holds it, plus
# that section's offset.
versatz=
while read -r s_adr s_off s_gr; do
  if [ $((16#$s_gr)) -gt 0 ] && [ $((16#$s_adr)) -le $((16#$adresse)) ] &&
     [ $((16#$adresse)) -lt $((16#$s_adr + 16#$s_gr)) ]; then
    versatz=$((16#$s_off + 16#$adresse - 16#$s_adr))
    break
  fi
done < <(readelf -S -W "$lib" | sed -n 's/^ *\[ *[0-9]*\] *//p' | awk '{print $3, $4, $5}')
[ -n "${versatz:-}" ] || { echo "no section holds $symbol in $lib" >&2; exit 1; }
paket=icudt${version}l
dd if="$lib" of="$out/$paket.dat" bs=1M iflag=skip_bytes,count_bytes skip="$versatz" count=$((16#$groesse)) status=none

# Which items go: the first rule that matches decides.
mapfile -t regeln_z < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$regeln" | awk '{print $1}')
# The conversion tables, taken out once to read their headers.
mkdir -p "$out/cnv"
icupkg -l "$out/$paket.dat" | grep '\.cnv$' > "$out/cnv.txt" || true
icupkg -x "$out/cnv.txt" -d "$out/cnv" "$out/$paket.dat"
einbyte() {  # a single-byte conversion table: maxBytesPerChar of its static data is 1
  local f=$out/cnv/$1 kopf
  [ -f "$f" ] || return 1
  kopf=$(od -An -tu2 -N2 "$f" | tr -d ' ')
  [ "$(od -An -tu1 -j $((kopf + 71)) -N1 "$f" | tr -d ' ')" = 1 ]
}
: > "$out/entfernt.txt"
while read -r item; do
  for r in "${regeln_z[@]}"; do
    art=${r:0:1} muster=${r:1} nur1=
    if [ "${muster#1byte:}" != "$muster" ]; then nur1=1; muster=${muster#1byte:}; fi
    # shellcheck disable=SC2254
    case "$item" in $muster) ;; *) continue ;; esac
    if [ -n "$nur1" ] && ! einbyte "$item"; then continue; fi
    [ "$art" = "-" ] && echo "$item" >> "$out/entfernt.txt"
    break
  done
done < <(icupkg -l "$out/$paket.dat")
rm -rf "$out/cnv" "$out/cnv.txt"
[ -s "$out/entfernt.txt" ] && icupkg -r "$out/entfernt.txt" "$out/$paket.dat"

cat > "$out/daten.S" <<ASM
  .section .rodata
  .globl $symbol
  .type $symbol, @object
  .balign 16
$symbol:
  .incbin "$out/$paket.dat"
  .size $symbol, . - $symbol
  .section .note.GNU-stack,"",@progbits
ASM
gcc -shared -nostdlib -Wl,-soname,"$soname" -Wl,--build-id -o "$out/$soname" "$out/daten.S"
rm -f "$out/daten.S" "$out/$paket.dat"
