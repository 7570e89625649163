// The container header: one table of its 30 fields, its decoding and the viewer's number rules.
import { entwuerfeln, kKopfschluessel, latin1, pruefsummeHex } from './codec.js';
import { ConvertFailure, DefectFailure } from './fehler.js';

// Field, width, and whether a version "1" header holds it.
export const kKopfFelder = [
  ['VerzeichnisAnfang', 10, true],
  ['VerzeichnisEnde', 10, true],
  ['Kennung', 4, true],
  ['StartNummer', 2, true],
  ['Reserve255', 255, true],
  ['Reserve8A', 8, true],
  ['SpracheAuswahl', 2, true],
  ['FensterArt', 1, true],
  ['FensterRahmen', 1, true],
  ['FensterBeenden', 1, true],
  ['FensterBreite', 4, true],
  ['FensterHoehe', 4, true],
  ['FensterFixiert', 1, true],
  ['LeistenMenue', 1, true],
  ['LeistenNav', 1, true],
  ['LeistenStat', 1, true],
  ['EinschraenkungenKopieren', 1, true],
  ['EinschraenkungenDrucken', 1, true],
  ['EinschraenkungenSuchen', 1, true],
  ['VolltextsucheAktivieren', 1, false],
  ['VolltextsucheErgebnisframe', 20, false],
  ['EinschraenkungenExterneLinks', 1, true],
  ['EinschraenkungenTastenkombinationen', 1, true],
  ['EinschraenkungenBildSpeichernUnter', 1, true],
  ['PasswortStartAktiv', 1, true],
  ['PasswortStart', 20, true],
  ['PasswortEndeAktiv', 1, true],
  ['PasswortEnde', 20, true],
  ['Reserve1', 1, true],
  ['Reserve8', 8, true],
];

const kKlartextZeichen = 20;
const kPruefsummeZeichen = 8;

function breite(version1) {
  return kKopfFelder.reduce((s, [, w, v1]) => s + (!version1 || v1 ? w : 0), 0);
}
// 392 and 371 bytes: the fields and the checksum.
export const kKopfLaenge = breite(false) + kPruefsummeZeichen;
export const kKopfLaengeV1 = breite(true) + kPruefsummeZeichen;
if (kKopfLaenge !== 392 || kKopfLaengeV1 !== 371) throw new Error('header table is wrong');

// Decodes a stored header of `version` '1' or '2': checks the checksum of characters 21 to the
// end of the fields, unscrambles them and cuts the fields by width. Field values are strings of
// one character per byte, as stored (padded with blanks). Throws DefectFailure.
export function kopfDekodieren(stored, version) {
  const v1 = version === '1';
  const laenge = v1 ? kKopfLaengeV1 : kKopfLaenge;
  if ((version !== '1' && version !== '2') || stored.length !== laenge) {
    throw new DefectFailure('header has the wrong length');
  }
  const scrambled = stored.subarray(kKlartextZeichen, laenge - kPruefsummeZeichen);
  const pruefsumme = latin1(stored.subarray(laenge - kPruefsummeZeichen));
  if (pruefsummeHex(scrambled) !== pruefsumme) throw new DefectFailure('header checksum does not match');
  const plain = latin1(stored.subarray(0, kKlartextZeichen)) + latin1(entwuerfeln(scrambled, kKopfschluessel));
  const kopf = {};
  let pos = 0;
  for (const [name, w, inV1] of kKopfFelder) {
    if (v1 && !inV1) continue;
    kopf[name] = plain.substring(pos, pos + w);
    pos += w;
  }
  if (v1) {
    kopf.VolltextsucheAktivieren = '1';
    kopf.VolltextsucheErgebnisframe = ' '.repeat(20);
  }
  kopf.Pruefsumme = pruefsumme;
  return kopf;
}

// The integer written in `text` as the viewer reads header fields: blanks, an optional sign,
// decimal digits, blanks; null when it is anything else or leaves the 32-bit range.
export function ganzzahlLesen(text) {
  const m = /^ *([+-]?)([0-9]+) *$/.exec(text);
  if (m === null) return null;
  const wert = Number(m[1] === '-' ? -BigInt(m[2]) : BigInt(m[2]));
  if (wert > 2147483647 || wert < -2147483648) return null;
  return wert;
}

// A field read as a number where the viewer reads it so; ConvertFailure when it holds none.
export function feldZahl(text) {
  const z = ganzzahlLesen(text);
  if (z === null) throw new ConvertFailure(`'${text.trim()}' is not a valid integer value`);
  return z;
}

// Whether the author let page scripts run: the reserved field holds the word "scripts" among
// blank-separated words.
export function skripteErlaubt(kopf) {
  return kopf.Reserve255.split(' ').includes('scripts');
}

// The field without its padding blanks.
export function getrimmt(wert) {
  return wert.replace(/^ +| +$/g, '');
}
