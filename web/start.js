// The start parameter (first page, its anchor, frames of a frameset start) and RahmenEinsetzen.
import { ConvertFailure, Ort, meldungAus } from './fehler.js';

// Numeric: at most 5 characters, every one a digit; the empty text counts as numeric.
function numerisch(t) {
  return t.length <= 5 && /^[0-9]*$/.test(t);
}

function amAnkerTeilen(t) {
  const raute = t.indexOf('#');
  return raute < 0 ? [t, ''] : [t.substring(0, raute), t.substring(raute)];
}

function zahl(t) {
  if (t === '') throw meldungAus(new ConvertFailure(`'' is not a valid integer value`), Ort.StartseiteZeigen);
  return Number(t);
}

// StartseiteZeigen's reading of `parameter` for a container whose start page is `startNummer`
// and whose table has `tabellenEintraege` entries: { mitglied, anker, startRahmen,
// startRahmenAktiv }. Throws EndeMeldung (location 19) where the viewer's conversion fails.
export function startParameterLesen(parameter, startNummer, tabellenEintraege) {
  const p = parameter.trim();
  const z = { mitglied: startNummer, anker: '', startRahmen: [], startRahmenAktiv: false };
  let seitenteil = p;
  if (p.startsWith('!')) {
    z.startRahmenAktiv = true;
    const rest = p.substring(1);
    const teile = [];
    let anfang = 0;
    for (let i = 0; i < rest.length; i++) {
      if (rest[i] === '|') {
        teile.push(rest.substring(anfang, i));
        anfang = i + 1;
      }
    }
    if (anfang < rest.length) teile.push(rest.substring(anfang));
    seitenteil = teile.length ? teile.shift() : '';
    z.startRahmen = teile.map((item) => {
      const [nummer, anker] = amAnkerTeilen(item);
      if (!numerisch(nummer)) return '';
      const m = startNummer + zahl(nummer) - 1;
      return startNummer <= m && m < tabellenEintraege ? `${m}${anker}` : '';
    });
  }
  if (seitenteil === '') {
    z.startRahmen = [];
    return z;
  }
  const [nummer, anker] = amAnkerTeilen(seitenteil);
  z.anker = anker;
  z.mitglied = numerisch(nummer) ? startNummer + zahl(nummer) - 1 : startNummer;
  if (z.mitglied < startNummer || z.mitglied >= tabellenEintraege) {
    z.mitglied = startNummer;
    z.startRahmen = [];
  }
  return z;
}

// RahmenEinsetzen: puts the frame references `rahmen` (consumed from the front) into the SRC
// values of the page's FRAME definitions, in order, by the viewer's scanner: inside tags, the
// word FRAME (IFRAME too), one blank, SRC, "=", a double-quoted value. `seite` is a text of one
// character per byte.
export function rahmenEinsetzen(seite, rahmen) {
  let aus = '';
  let imTag = false;
  let z = 'leer';
  let i = 0;
  const liest = (wort) => seite.substring(i, i + wort.length).toUpperCase() === wort;
  while (i < seite.length) {
    const c = seite[i];
    if (c === '<') imTag = true;
    if (c === '>') imTag = false;
    if (!imTag) {
      aus += c;
      i++;
      continue;
    }
    if (liest('FRAME')) {
      aus += seite.substring(i, i + 5);
      i += 5;
      z = 'frame';
      continue;
    }
    if (z === 'frameBlank' && liest('SRC')) {
      aus += seite.substring(i, i + 3);
      i += 3;
      z = 'frameSrc';
      continue;
    }
    aus += c;
    i++;
    const leer = c === '\t' || c === '\n' || c === '\r';
    if (z === 'frame' && c === ' ') {
      z = 'frameBlank';
    } else if (z === 'frameSrc' && c === '=') {
      z = 'frameSrcGleich';
    } else if ((z === 'frameBlank' || z === 'frameSrc' || z === 'frameSrcGleich') && leer) {
      // unchanged
    } else if (z === 'frameSrcGleich' && c === '"') {
      const ende = seite.indexOf('"', i);
      const wertEnde = ende < 0 ? seite.length : ende;
      if (rahmen.length === 0) {
        aus += seite.substring(i, wertEnde);
      } else {
        if (rahmen[0] !== '') aus += `?${rahmen[0]}`;
        rahmen.shift();
      }
      if (ende >= 0) aus += '"';
      i = ende < 0 ? seite.length : ende + 1;
      z = 'leer';
    } else {
      z = 'leer';
    }
  }
  return aus;
}
