// Answers to the page view's requests for "?N": documents (pages, the image and sound wrapper
// pages, frames of a frameset start) and everything a document embeds.
import { latin1 } from './codec.js';
import { ConvertFailure, Ort, RangeFailure, bewacht } from './fehler.js';
import { dateiartVon, endung, mimeTypFuer } from './dateiarten.js';
import { rahmenEinsetzen } from './start.js';

export function bildSeite(n) {
  return `<HTML><BODY><IMG SRC="?${n}" BORDER=0></BODY></HTML>`;
}
export function klangSeite(n) {
  return `<HTML><BGSOUND SRC="?${n}" LOOP=1><BODY><FONT FACE="Arial" SIZE="+1">Sound</FONT></BODY></HTML>`;
}

// Inserts `einschub` where it changes nothing else: behind a leading byte-order mark and
// doctype (so the page keeps its rendering mode), else at the start. Texts of one character
// per byte; a page in UTF-16 is returned unchanged.
export function vorneEinfuegen(seite, einschub) {
  if (seite.startsWith('\xff\xfe') || seite.startsWith('\xfe\xff')) return seite;
  let pos = seite.startsWith('\xef\xbb\xbf') ? 3 : 0;
  const nach = pos + (/^[ \t\r\n]*/.exec(seite.substring(pos))[0].length);
  if (seite.substring(nach, nach + 9).toUpperCase() === '<!DOCTYPE') {
    const ende = seite.indexOf('>', nach);
    if (ende >= 0) pos = ende + 1;
  }
  return seite.substring(0, pos) + einschub + seite.substring(pos);
}

const kAuswahlAus = '<STYLE>*{-webkit-user-select:none !important;user-select:none !important}</STYLE>';
const kDruckAus = '<STYLE>@media print{html{display:none !important}}</STYLE>';

// The member number after "?"; RangeFailure for a negative one, ConvertFailure for no number.
export function nummerAus(text) {
  const m = /^ *([+-]?[0-9]+) *$/.exec(text);
  if (m === null) throw new ConvertFailure(`'${text}' is not a valid integer value`);
  const n = Number(m[1]);
  if (n < 0) throw new RangeFailure(`member ${n} does not exist`);
  return n;
}

export class Anfragen {
  // `auswahlGesperrt`: copying forbidden; `druckGesperrt`: printing forbidden.
  constructor(container, { auswahlGesperrt = false, druckGesperrt = false } = {}) {
    this.container = container;
    this.auswahlGesperrt = auswahlGesperrt;
    this.druckGesperrt = druckGesperrt;
    // Seitenstrom: a page request for a member of another kind answers what it held before.
    this.seitenstrom = '';
  }

  // HTMLStreamRequest for "?N": the document as a text of one character per byte. `startRahmen`
  // (a list, consumed) is put into the frames of a frameset page. Throws EndeMeldung.
  async seite(quelle, startRahmen = null) {
    let n;
    let art;
    await bewacht(Ort.SeitenAnfrage, () => {
      n = nummerAus(quelle);
      art = dateiartVon(endung(this.container.dateiName(n)));
    });
    let seite;
    if (art === 'Seite') {
      seite = latin1(await this.container.DateiLaden(n));
      if (startRahmen && startRahmen.length) seite = await bewacht(Ort.RahmenEinsetzen, () => rahmenEinsetzen(seite, startRahmen));
    } else if (art === 'Bild') {
      seite = bildSeite(n);
    } else if (art === 'Klang') {
      seite = klangSeite(n);
    } else {
      return this.seitenstrom;
    }
    if (this.auswahlGesperrt) seite = vorneEinfuegen(seite, kAuswahlAus);
    if (this.druckGesperrt) seite = vorneEinfuegen(seite, kDruckAus);
    this.seitenstrom = seite;
    return seite;
  }

  // HTMLImageRequest for "?N": member N's bytes and MIME type. Throws EndeMeldung.
  async bild(quelle) {
    const n = await bewacht(Ort.BildAnfrage, () => nummerAus(quelle));
    const name = await bewacht(Ort.BildAnfrage, () => this.container.dateiName(n));
    return { bytes: await this.container.DateiLaden(n), typ: mimeTypFuer(name) };
  }
}

