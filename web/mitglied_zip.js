// Single-entry zip archives: finding the entry "...jw1qik.", inflating it with the browser's own
// deflate-raw stream, stopped at its declared size, and checking its size and CRC-32.
import { crc32 } from './codec.js';
import { DefectFailure, ZipFailure } from './fehler.js';

export const kEintragName = '...jw1qik.';
// Deflate never expands data by more than this factor, so a larger declared size is a lie.
const kMaxInflateRatio = 1032;
// Members that declare more than this are not held whole in memory (the viewer's bound).
export const kGanzGrenzeBytes = 256 * 1024 * 1024;

const le16 = (a, i) => a[i] | (a[i + 1] << 8);
const le32 = (a, i) => (le16(a, i) | (le16(a, i + 2) << 16)) >>> 0;

function nameIst(a, at, laenge) {
  if (laenge !== kEintragName.length || at + laenge > a.length) return false;
  for (let k = 0; k < laenge; k++) if (a[at + k] !== kEintragName.charCodeAt(k)) return false;
  return true;
}

// The entry of archive `a` (Uint8Array): { daten, groesse, methode, crc }. Reads the end record
// (with a comment of up to 65535 bytes), the central directory and the entry's local header;
// every offset is checked against the archive's size. Throws ZipFailure for a damaged or
// unsupported archive, DefectFailure when it lacks the entry.
export function eintragFinden(a) {
  const n = a.length;
  let e = -1;
  for (let i = n - 22; i >= 0 && i >= n - 22 - 65535; i--) {
    if (le32(a, i) === 0x06054b50 && i + 22 + le16(a, i + 20) === n) {
      e = i;
      break;
    }
  }
  if (e < 0) throw new ZipFailure('Not a zip archive');
  const anzahl = le16(a, e + 10);
  const zGroesse = le32(a, e + 12);
  let z = le32(a, e + 16);
  if (le16(a, e + 4) !== 0 || le16(a, e + 6) !== 0 || z > e || zGroesse > e - z) {
    throw new ZipFailure('Not a zip archive');
  }
  for (let k = 0; k < anzahl; k++) {
    if (z + 46 > e || le32(a, z) !== 0x02014b50) throw new ZipFailure('Not a zip archive');
    const nameLaenge = le16(a, z + 28);
    const weiter = z + 46 + nameLaenge + le16(a, z + 30) + le16(a, z + 32);
    if (weiter > e) throw new ZipFailure('Not a zip archive');
    if (nameIst(a, z + 46, nameLaenge)) {
      const flags = le16(a, z + 8);
      const methode = le16(a, z + 10);
      const crc = le32(a, z + 16);
      const packGroesse = le32(a, z + 20);
      const groesse = le32(a, z + 24);
      const l = le32(a, z + 42);
      if (flags & 1) throw new ZipFailure('the archive\'s entry is encrypted');
      if (methode !== 0 && methode !== 8) throw new ZipFailure('the archive\'s entry uses an unknown compression method');
      if (packGroesse === 0xffffffff || groesse === 0xffffffff) {
        throw new ZipFailure('the archive\'s entry is too large to unpack in memory');
      }
      if (l + 30 > n || le32(a, l) !== 0x04034b50) throw new ZipFailure('the archive\'s entry is damaged');
      const daten = l + 30 + le16(a, l + 26) + le16(a, l + 28);
      if (daten > n || packGroesse > n - daten) throw new ZipFailure('the archive\'s entry is cut short');
      if (groesse > n * kMaxInflateRatio + 64 || (methode === 0 && groesse !== packGroesse)) {
        throw new ZipFailure('the archive\'s entry is larger than its data allows');
      }
      return { daten: a.subarray(daten, daten + packGroesse), groesse, methode, crc };
    }
    z = weiter;
  }
  throw new DefectFailure(`the archive has no entry ${kEintragName}`);
}

// The size the entry of `a` declares (its central directory's), throwing as eintragFinden.
export function deklarierteGroesse(a) {
  return eintragFinden(a).groesse;
}

// Inflates `packed` (raw deflate) into exactly `groesse` bytes. Output past the declared size is
// never kept: the stream is cancelled at that size. Throws ZipFailure when the data is damaged,
// longer or shorter than declared.
export async function inflateGenau(packed, groesse) {
  const aus = new Uint8Array(groesse);
  let geschrieben = 0;
  const ds = new DecompressionStream('deflate-raw');
  const schreiber = ds.writable.getWriter();
  // A damaged stream rejects these too; the reading side reports it.
  schreiber.write(packed).catch(() => {});
  schreiber.close().catch(() => {});
  const leser = ds.readable.getReader();
  try {
    for (;;) {
      const { done, value } = await leser.read();
      if (done) break;
      if (value.length > groesse - geschrieben) {
        leser.cancel().catch(() => {});
        throw new ZipFailure('the archive\'s entry is larger than it declares');
      }
      aus.set(value, geschrieben);
      geschrieben += value.length;
    }
  } catch (f) {
    if (f instanceof ZipFailure) throw f;
    throw new ZipFailure('the archive\'s entry is damaged');
  }
  if (geschrieben !== groesse) throw new ZipFailure('the archive\'s entry is shorter than it declares');
  return aus;
}

// Entpacken: the entry's content, its size and CRC-32 checked. Throws ZipFailure,
// DefectFailure (no entry, or a declared size beyond what is held in memory).
export async function entpacken(archiv) {
  const e = eintragFinden(archiv);
  if (e.groesse > kGanzGrenzeBytes) {
    throw new DefectFailure(`the member declares ${e.groesse} bytes, more than the reader holds in memory`);
  }
  const inhalt = e.methode === 0 ? e.daten.slice() : await inflateGenau(e.daten, e.groesse);
  if (crc32(inhalt) !== e.crc) throw new ZipFailure('the archive\'s entry fails its CRC-32');
  return inhalt;
}
