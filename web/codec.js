// Scrambler, Adler-32 and CRC-32: the checksums every container part is held to.

// The one key of headers and member tables, and the scrambler's feedback constants.
export const kKopfschluessel = 31291;
const kMultiplier = 52845;
const kAddend = 22719;

// Entwuerfeln: unscrambles `bytes` (Uint8Array) under `key` into a new array. The stored byte
// feeds the 16-bit state, so the state at any point depends on stored bytes alone.
export function entwuerfeln(bytes, key) {
  const out = new Uint8Array(bytes.length);
  let s = key & 0xffff;
  for (let i = 0; i < bytes.length; i++) {
    const x = bytes[i];
    out[i] = x ^ (s >>> 8);
    s = (Math.imul(s + x, kMultiplier) + kAddend) & 0xffff;
  }
  return out;
}

// Verwuerfeln: the writing direction (the scrambled byte feeds the state); used by tests.
export function verwuerfeln(bytes, key) {
  const out = new Uint8Array(bytes.length);
  let s = key & 0xffff;
  for (let i = 0; i < bytes.length; i++) {
    const y = bytes[i] ^ (s >>> 8);
    out[i] = y;
    s = (Math.imul(s + y, kMultiplier) + kAddend) & 0xffff;
  }
  return out;
}

// Adler-32 continued over `bytes` from `adler` (start value 1). Sums are reduced every 5552
// bytes, the most that cannot overflow 32 bits (zlib's NMAX).
export function adler32(bytes, adler = 1) {
  let a = adler & 0xffff;
  let b = adler >>> 16;
  let i = 0;
  const n = bytes.length;
  while (i < n) {
    const ende = Math.min(n, i + 5552);
    for (; i < ende; i++) {
      a += bytes[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

// 8 upper-case hexadecimal digits, most significant first.
export function hex8(wert) {
  return (wert >>> 0).toString(16).toUpperCase().padStart(8, '0');
}

// PruefsummeHex: Adler-32 of `bytes` as 8 upper-case hex digits (blockwise summing gives the
// same value as one pass, so one pass serves headers, tables and archives alike).
export function pruefsummeHex(bytes) {
  return hex8(adler32(bytes));
}

// Pruefzeichen: the tag of a language text stored under `id`, from its UTF-8 bytes.
export function pruefzeichen(textBytes, id) {
  return pruefsummeHex(entwuerfeln(textBytes, id)).substring(1, 5);
}

let crcTabelle = null;

// CRC-32 (zip's polynomial) continued over `bytes`.
export function crc32(bytes, crc = 0) {
  if (crcTabelle === null) {
    crcTabelle = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTabelle[n] = c >>> 0;
    }
  }
  let c = ~crc >>> 0;
  for (let i = 0; i < bytes.length; i++) c = crcTabelle[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}

// Bytes as a string of one character per byte (for ASCII fields and pattern work on pages).
export function latin1(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192) {
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return s;
}

// The inverse of latin1: every character's low byte.
export function latin1Bytes(text) {
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i) & 0xff;
  return out;
}
