// The reader's interface language: the viewer's eight-language table, each text checked against
// its integrity tag when it is asked for.
import { pruefzeichen } from './codec.js';
import { TextDefectFailure } from './fehler.js';
import { kTexteDaten } from './texte_daten.js';

const kUtf8 = new TextEncoder();

export class Sprache {
  // `auswahl`: SpracheAuswahl as a number (0 to 7).
  constructor(auswahl = 0) {
    this.auswahl = auswahl;
  }

  // Whether the table holds language `i` (its name, text 1000 x i).
  static gibt(i) {
    return Number.isInteger(i) && i >= 0 && kTexteDaten.has(1000 * i);
  }

  // The captions of the language menu: text 1000 x k for k = 0, 1, … while it exists (tags are
  // not checked here).
  static namen() {
    const namen = [];
    for (let k = 0; kTexteDaten.has(1000 * k); k++) namen.push(kTexteDaten.get(1000 * k).substring(4));
    return namen;
  }

  // SprachText: text n of the current language. Throws TextDefectFailure when its tag does not
  // match or the table lacks it.
  SprachText(n) {
    const nummer = n + 1000 * this.auswahl;
    const gespeichert = kTexteDaten.get(nummer) ?? '';
    const text = gespeichert.substring(4);
    if (gespeichert.length < 4 || pruefzeichen(kUtf8.encode(text), nummer) !== gespeichert.substring(0, 4)) {
      throw new TextDefectFailure(`language text ${nummer} fails its check`);
    }
    return text;
  }
}

// Text numbers the reader shows.
export const T = {
  ok: 1, abbruch: 2, zurueck: 3, vorwaerts: 4, startseite: 6, suchen: 7, drucken: 8,
  beenden: 10, textsuchen: 14, sprache: 15, internerLink: 20, passwortStart: 26, passwortFalsch: 28,
  version: 29, fehler: 30, defekt: 31, volltextsuche: 37, suchenNach: 38, grossKlein: 39,
  sucheStarten: 40, suchergebnis: 41, herunterladen: 43, keineTreffer: 70, oeffnen: 74,
  ablegen: 91, anhalten: 92, grenzenHinweis: 93,
};
