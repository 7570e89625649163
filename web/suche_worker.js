// The full-text search in a worker, so the page never waits for it: it opens the same container,
// goes through the searchable pages in member order and reports each hit as it is found.
import { Container } from './container.js';
import { istSuchbar } from './dateiarten.js';
import { feldZahl } from './kopf.js';
import { quelleAus } from './quelle.js';
import { SuchMuster, seitenTitel } from './suche.js';
import { seiteDekodieren } from './zeichensatz.js';

let geoeffnet = null;
const kBlockBytes = 4 << 20;

async function container(beschreibung) {
  if (geoeffnet === null || geoeffnet.schluessel !== beschreibung) {
    geoeffnet = { schluessel: beschreibung, c: await Container.oeffnen(quelleAus(beschreibung)) };
  }
  return geoeffnet.c;
}

// Searches `text` in every searchable member and posts { treffer: { n, titel } } per hit,
// { fortschritt } (0-100) and finally { fertig } or { meldung }.
async function suchen({ quelle, text, grossKlein }) {
  const c = await container(quelle);
  const muster = new SuchMuster(text, grossKlein);
  const start = feldZahl(c.kopf.StartNummer);
  const nummern = [];
  let gesamt = 0;
  for (let n = Math.max(start, 1); n <= c.mitglieder; n++) {
    if (istSuchbar(c.dateiName(n))) {
      nummern.push(n);
      gesamt += c.gespeicherteGroesse(n);
    }
  }
  let fertig = 0;
  // Neighbouring pages are read together, up to 4 MB at a time: one range request serves many.
  for (let i = 0; i < nummern.length;) {
    let j = i;
    const anfang = c.eintraege[nummern[i] - 1].offset;
    while (j + 1 < nummern.length && c.eintraege[nummern[j + 1]].offset - anfang <= kBlockBytes) j++;
    const laden = await c.mitgliederLesen(nummern[i], nummern[j]);
    // One page after the other: inflating side by side measured slower.
    for (; i <= j; i++) {
      const n = nummern[i];
      postMessage({ fortschritt: gesamt > 0 ? Math.floor((100 * fertig) / gesamt) : 0 });
      const seite = seiteDekodieren(await laden(n));
      if (muster.enthaelt(seite)) postMessage({ treffer: { n, titel: seitenTitel(seite) } });
      fertig += c.gespeicherteGroesse(n);
    }
  }
  postMessage({ fortschritt: 100, fertig: true });
}

// Only where this runs as a worker (one HTML file holds it beside the page's code).
if (typeof document === 'undefined') self.onmessage = (e) => {
  suchen(e.data).catch((f) => {
    if (f?.typName === 'GeaendertFailure') return postMessage({ geaendert: true });
    postMessage({ meldung: { art: f.art ?? 'FehlerAnzeigen', ort: f.ort ?? 0, nachricht: f.nachricht ?? String(f.message),
      typName: f.typName ?? 'Failure', pfad: f.pfad ?? '' } });
  });
};
