// The service worker of a hosted reader: it answers "?N" (frames, pictures, style sheets, fonts)
// from the container beside it by range requests, so a reader fetches only the members it opens.
import { Anfragen } from './anfragen.js';
import { sicherheitsRegel } from './blob_seiten.js';
import { latin1Bytes } from './codec.js';
import { Container } from './container.js';
import { GeaendertFailure } from './fehler.js';
import { skripteErlaubt } from './kopf.js';
import { FernQuelle } from './quelle.js';

const basis = new URL('./', self.location.href);
const containerName = new URL(self.location.href).searchParams.get('c') || '';
let offen = null;

function oeffnen() {
  if (offen === null) {
    offen = (async () => {
      const c = await Container.oeffnen(new FernQuelle(new URL(containerName, basis).href, containerName));
      const k = c.kopf;
      return { c, skripte: skripteErlaubt(k),
        anfragen: new Anfragen(c, { auswahlGesperrt: k.EinschraenkungenKopieren.trim() === '1',
          druckGesperrt: k.EinschraenkungenDrucken.trim() === '1' }) };
    })();
    offen.catch(() => { offen = null; });
  }
  return offen;
}

async function melden(nachricht) {
  for (const client of await self.clients.matchAll({ includeUncontrolled: true })) client.postMessage(nachricht);
}

async function antworten(nummer, rahmen, dokument) {
  try {
    const { anfragen, skripte } = await oeffnen();
    const kopfzeilen = { 'Content-Security-Policy': sicherheitsRegel(skripte).replace(/blob:/g, "'self' blob:") };
    if (dokument) {
      const seite = await anfragen.seite(nummer, rahmen === null ? null : rahmen.split('|'));
      return new Response(latin1Bytes(seite), { headers: { ...kopfzeilen, 'Content-Type': 'text/html' } });
    }
    const { bytes, typ } = await anfragen.bild(nummer);
    return new Response(bytes, { headers: { ...kopfzeilen, 'Content-Type': typ } });
  } catch (f) {
    if (f instanceof GeaendertFailure) {
      offen = null;
      await melden({ geaendert: true });
    } else {
      await melden({ meldung: { art: f.art ?? 'FehlerAnzeigen', ort: f.ort ?? 0, nachricht: f.nachricht ?? String(f.message),
        typName: f.typName ?? 'Failure', pfad: f.pfad ?? '' } });
    }
    return new Response('', { status: 500 });
  }
}

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('message', (e) => {
  if (e.data === 'neu') offen = null;
});
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (url.origin !== basis.origin) return;
  if (url.pathname !== basis.pathname && url.pathname !== `${basis.pathname}index.html`) return;
  const m = /^\?([0-9]+)(?:&rahmen=([^&]*))?$/.exec(url.search);
  // The reader itself is the document at this address; its pages load in frames.
  if (m === null || e.request.destination === 'document') return;
  const dokument = ['frame', 'iframe'].includes(e.request.destination);
  e.respondWith(antworten(m[1], m[2] === undefined ? null : decodeURIComponent(m[2]), dokument));
});
