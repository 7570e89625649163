// The link handler's decisions: what a clicked link does and the status text under the mouse.
import { ConvertFailure, Ort, RangeFailure, meldungAus } from './fehler.js';
import { feldZahl, getrimmt } from './kopf.js';
import { istAnzeigeendung } from './dateiarten.js';
import { T } from './texte.js';

// The command of a link text that starts with "*": [befehl, argument], matched in lower case
// (ASCII) in the viewer's order ("search" before "search:").
export function befehlLesen(link) {
  const cmd = link.substring(1).replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, '');
  const klein = cmd.replace(/[A-Z]/g, (c) => c.toLowerCase());
  for (const ganz of ['exit', 'searchonthispage', 'search']) if (klein === ganz) return [ganz, ''];
  if (klein.startsWith('search:')) return ['search:', cmd.substring(7)];
  for (const ganz of ['print', 'home', 'back', 'forward']) if (klein === ganz) return [ganz, ''];
  if (klein.startsWith('language:')) return ['language:', cmd.substring(9)];
  return ['', ''];
}

// The language index of a "language:" argument, or null (it must convert and be a menu entry).
function sprachIndex(argument, eintraege) {
  const m = /^ *([+-]?[0-9]+) *$/.exec(argument);
  if (m === null) return null;
  const i = Number(m[1]);
  return i >= 0 && i < eintraege ? i : null;
}

function mitgliedsNummer(text) {
  const m = /^ *([+-]?[0-9]+) *$/.exec(text);
  if (m === null) throw new ConvertFailure(`'${text}' is not a valid integer value`);
  return Number(m[1]);
}

// HTMLHotSpotTargetClick's decision for `link`: { art, ... } with art one of MitgliedZeigen
// (mitglied, anker), MitgliedHerunterladen (mitglied, name), NachOben, AnkerZeigen (anker),
// Beenden, TextSuchen, VolltextUmschalten, VolltextSuchen (text), Drucken, Startseite, Zurueck,
// Vorwaerts, SpracheWaehlen (sprache), Extern (text), Nichts. `u` gives kopf, container,
// zurueckAktiv, vorwaertsAktiv, sprachEintraege. Throws EndeMeldung (location 21).
export function linkAktion(link, u) {
  try {
    return entscheiden(link, u);
  } catch (f) {
    throw meldungAus(f, Ort.LinkKlick);
  }
}

function entscheiden(link, u) {
  const k = u.kopf;
  if (link.startsWith('?')) {
    const raute = link.indexOf('#');
    const n = mitgliedsNummer(raute < 0 ? link.substring(1) : link.substring(1, raute));
    const anker = raute < 0 ? '' : link.substring(raute + 1);
    if (n < 1 || n > u.container.mitglieder) throw new RangeFailure(`member ${n} does not exist`);
    const name = u.container.dateiName(n).toLowerCase().replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, '');
    if (istAnzeigeendung(name)) return { art: 'MitgliedZeigen', mitglied: n, anker };
    return { art: 'MitgliedHerunterladen', mitglied: n, name };
  }
  if (link.startsWith('#')) {
    if (link.trim().toUpperCase() === '#TOP') return { art: 'NachOben' };
    return { art: 'AnkerZeigen', anker: link.substring(1) };
  }
  if (link.startsWith('*')) {
    const [befehl, argument] = befehlLesen(link);
    switch (befehl) {
      case 'exit': return { art: 'Beenden' };
      case 'searchonthispage': return feldZahl(k.EinschraenkungenSuchen) === 0 ? { art: 'TextSuchen' } : { art: 'Nichts' };
      case 'search': return feldZahl(k.VolltextsucheAktivieren) === 0 ? { art: 'VolltextUmschalten' } : { art: 'Nichts' };
      case 'search:':
        return feldZahl(k.VolltextsucheAktivieren) === 0 ? { art: 'VolltextSuchen', text: argument } : { art: 'Nichts' };
      case 'print': return feldZahl(k.EinschraenkungenDrucken) === 0 ? { art: 'Drucken' } : { art: 'Nichts' };
      case 'home': return { art: 'Startseite' };
      case 'back': return u.zurueckAktiv ? { art: 'Zurueck' } : { art: 'Nichts' };
      case 'forward': return u.vorwaertsAktiv ? { art: 'Vorwaerts' } : { art: 'Nichts' };
      case 'language:': {
        const i = sprachIndex(argument, u.sprachEintraege);
        return i === null ? { art: 'Nichts' } : { art: 'SpracheWaehlen', sprache: i };
      }
      default: return { art: 'Nichts' };
    }
  }
  if (k.EinschraenkungenExterneLinks !== '0') return { art: 'Nichts' };
  return { art: 'Extern', text: link };
}

// The link of the home button and the "home" command.
export function startLink(kopf) {
  return `?${getrimmt(kopf.StartNummer)}`;
}

// HTMLHotSpotTargetCovered: the status text for the link under the mouse.
export function statusText(link, sprache, sprachNamen) {
  if (link === '') return '';
  if (link.startsWith('?') || link.startsWith('#')) return sprache.SprachText(T.internerLink);
  if (!link.startsWith('*')) return link;
  const [befehl, argument] = befehlLesen(link);
  switch (befehl) {
    case 'exit': return sprache.SprachText(T.beenden);
    case 'searchonthispage': return sprache.SprachText(T.textsuchen);
    case 'search': return sprache.SprachText(T.volltextsuche);
    case 'search:': return `${sprache.SprachText(T.volltextsuche)}: ${argument}`;
    case 'print': return sprache.SprachText(T.drucken);
    case 'home': return sprache.SprachText(T.startseite);
    case 'back': return sprache.SprachText(T.zurueck);
    case 'forward': return sprache.SprachText(T.vorwaerts);
    case 'language:': {
      const i = sprachIndex(argument, sprachNamen.length);
      return i === null ? '' : `${sprache.SprachText(T.sprache)}: ${sprachNamen[i]}`;
    }
    default: return '';
  }
}

// Whether an external link may be opened in a new tab on the reader's click: web and mail
// addresses only (a browser has no files beside the container to show).
export function istWebAdresse(link) {
  return /^(https?:|mailto:)/i.test(link.trim());
}
