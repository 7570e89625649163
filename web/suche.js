// The full-text search's matching rules: the references of the search text's characters are
// read as those characters, case is folded character by character, and only occurrences
// outside tags count. Titles come from <TITLE> with every reference resolved.
import { kEntitaeten } from './entitaeten.js';

// Simple case mapping of one character: its mapping when that is one character, else itself.
export function zeichenGross(c) {
  const g = c.toUpperCase();
  return [...g].length === 1 ? g : c;
}
export function zeichenKlein(c) {
  const k = c.toLowerCase();
  return [...k].length === 1 ? k : c;
}
function grossText(text) {
  // Upper case never shortens a text: when it keeps the length, no character was expanded.
  const schnell = text.toUpperCase();
  if (schnell.length === text.length) return schnell;
  let aus = '';
  for (const c of text) aus += zeichenGross(c);
  return aus;
}

// Names of the characters 160 to 255 (HTML 4's ISO 8859-1 set), and of the four that a reader
// sees written as "&amp;", "&lt;", "&gt;" and "&quot;".
const kLatin1Namen = new Map();
for (const [name, code] of kEntitaeten) if (code >= 160 && code <= 255) kLatin1Namen.set(code, name);
const kAsciiNamen = new Map([[38, 'amp'], [60, 'lt'], [62, 'gt'], [34, 'quot']]);

// The replacements for the characters of `text`, in order: for each character its lower- and
// upper-case form, each as numeric references with up to five digits and its named reference.
export function ersetzungenFuer(text) {
  const aus = [];
  for (const c of text) {
    for (const v of [zeichenKlein(c), zeichenGross(c)]) {
      const code = v.codePointAt(0);
      if (code < 32 && code !== 9 && code !== 10) continue;
      const zahl = String(code);
      for (let z = 0; z <= 5 - zahl.length; z++) aus.push([`&#${'0'.repeat(z)}${zahl};`, v]);
      const name = kLatin1Namen.get(code) ?? kAsciiNamen.get(code);
      if (name) aus.push([`&${name};`, v]);
    }
  }
  return aus;
}

// ZeichenAngleichen on the page text: each pattern replaced until none is left.
export function angleichen(text, ersetzungen) {
  if (!text.includes('&')) return text;
  for (const [muster, zeichen] of ersetzungen) {
    while (text.includes(muster)) text = text.split(muster).join(zeichen);
  }
  return text;
}

// The search prepared once: the text as typed (blanks trimmed by the caller), upper-cased
// without case, and its replacements.
export class SuchMuster {
  constructor(suchText, grossKlein) {
    this.grossKlein = grossKlein;
    const text = grossKlein ? suchText : grossText(suchText);
    this.ersetzungen = ersetzungenFuer(text);
    this.gesucht = text;
  }

  // SeiteEnthaelt for the page's decoded characters.
  enthaelt(seite) {
    if (this.gesucht === '') return false;
    let text = angleichen(seite, this.ersetzungen);
    if (!this.grossKlein) text = grossText(text);
    // Whether an occurrence lies inside a tag depends on the last "<" or ">" before it.
    let drinnen = false;
    let gelaufen = 0;
    let von = 0;
    for (;;) {
      const pos = text.indexOf(this.gesucht, von);
      if (pos < 0) return false;
      const auf = text.lastIndexOf('<', pos - 1);
      const zu = text.lastIndexOf('>', pos - 1);
      if ((auf >= gelaufen && pos > 0) || (zu >= gelaufen && pos > 0)) drinnen = auf > zu;
      if (!drinnen) return true;
      gelaufen = pos;
      von = pos + 1;
    }
  }
}

// What browsers show for the numeric references 128 to 159.
const kC1 = [0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039,
  0x152, 0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122,
  0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178];

// Every character reference resolved in one pass: decimal and hexadecimal by code point (";"
// optional; 128-159 as windows-1252; zero, surrogates and beyond Unicode as U+FFFD), named ones
// of HTML 4 and "&apos;" with their ";". A resolved character is not read again.
export function referenzenAufloesen(text) {
  return text.replace(/&(?:#([xX][0-9A-Fa-f]+|[0-9]+);?|([A-Za-z0-9]{1,8});)/g, (ganz, zahl, name) => {
    if (zahl !== undefined) {
      const hex = zahl[0] === 'x' || zahl[0] === 'X';
      const ziffern = hex ? zahl.substring(1) : zahl;
      let cp = 0;
      for (const d of ziffern) {
        cp = cp * (hex ? 16 : 10) + parseInt(d, 16);
        if (cp > 0x10ffff) cp = 0x110000;
      }
      if (cp === 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return '\ufffd';
      if (cp >= 0x80 && cp <= 0x9f) return String.fromCodePoint(kC1[cp - 0x80]);
      return String.fromCodePoint(cp);
    }
    if (name === 'apos') return "'";
    const code = kEntitaeten.get(name);
    return code === undefined ? ganz : String.fromCodePoint(code);
  });
}

function tagFinden(seite, tag) {
  for (let i = seite.indexOf('<'); i >= 0; i = seite.indexOf('<', i + 1)) {
    let passt = true;
    for (let k = 0; k < tag.length && passt; k++) passt = i + k < seite.length && zeichenGross(seite[i + k]) === tag[k];
    if (passt) return i;
  }
  return -1;
}

// SeitenTitel: the text between the first <TITLE> and the first </TITLE> (any case), at most
// 255 characters, its references resolved; "untitled" without one.
export function seitenTitel(seite) {
  const ende = tagFinden(seite, '</TITLE>');
  const anfang = ende < 0 ? -1 : tagFinden(seite.substring(0, ende), '<TITLE>');
  if (anfang < 0 || ende < 0 || ende <= anfang + 7) return 'untitled';
  return referenzenAufloesen([...seite.substring(anfang + 7, ende)].slice(0, 255).join(''));
}
