// The reader's window: opens a container (beside the page, inside it, or picked by the reader),
// asks the start password, shows pages with the link rules, and runs the full-text search.
import { Anfragen } from './anfragen.js';
import { BlobSeiten } from './blob_seiten.js';
import { latin1 } from './codec.js';
import { Container } from './container.js';
import { EndeMeldung, GeaendertFailure, Ort, bewacht, dateiNameOhneOrdner, formatText, kDefektFestText,
  meldungAus } from './fehler.js';
import { feldZahl, getrimmt, skripteErlaubt } from './kopf.js';
import { linkAktion, startLink, statusText, istWebAdresse } from './links.js';
import { DateiQuelle, FernQuelle } from './quelle.js';
import { startParameterLesen } from './start.js';
import { Sprache, T } from './texte.js';

const $ = (id) => document.getElementById(id);
const kEingabeUtf8 = new TextEncoder();

// True when `eingabe` matches `erwartet` with the letters a to z made upper case on both sides.
export function passwortStimmt(erwartet, eingabe) {
  const gross = (s) => s.replace(/[a-z]/g, (c) => c.toUpperCase());
  return gross(erwartet) === gross(eingabe);
}

class Leser {
  constructor() {
    this.sprache = new Sprache(0);
    this.c = null;
    this.beendet = false;
    this.ansicht = $('ansicht');
    this.suche = null;
    this.treffer = [];
    this.generation = 0;
    this.knoepfeVerdrahten();
  }

  text(n) {
    return this.sprache.SprachText(n);
  }

  // The box of a report, in the current language; afterwards the reading ends.
  melden(m) {
    if (!(m instanceof EndeMeldung) && m?.art === undefined) {
      console.error(m);
      m = new EndeMeldung('FehlerAnzeigen', { nachricht: String(m?.message ?? m), typName: 'Failure' });
    }
    if (this.beendet) return;
    this.beendet = true;
    let text;
    try {
      switch (m.art) {
        case 'FehlerAnzeigen': text = formatText(this.text(T.fehler), '1.3', m.ort, m.nachricht, m.typName); break;
        case 'KeineDateiAnzeigen': text = `The file "${dateiNameOhneOrdner(m.pfad)}" is not a Pagora-file !!!`; break;
        case 'VersionFehlerAnzeigen': text = formatText(this.text(T.version), dateiNameOhneOrdner(m.pfad)); break;
        case 'DefektAnzeigen': text = this.text(T.defekt); break;
        default: text = kDefektFestText;
      }
    } catch {
      text = kDefektFestText;
    }
    this.suchAbbruch();
    this.ansicht.removeAttribute('srcdoc');
    this.ansicht.src = 'about:blank';
    document.body.dataset.meldung = m.art;
    $('meldungText').textContent = text;
    $('meldungOk').textContent = 'OK';
    try { $('meldungOk').textContent = this.text(T.ok); } catch { /* the fixed text stands */ }
    $('meldung').showModal();
  }

  // ---- opening ------------------------------------------------------------------------------

  async oeffnen(quelle, parameter) {
    this.generation++;
    document.body.dataset.geoeffnet = String(this.generation);
    this.beendet = false;
    this.verlaufBegonnen = false;
    delete document.body.dataset.meldung;
    delete document.body.dataset.bereit;
    this.blobSeiten?.freigeben();
    this.suchAbbruch();
    $('ergebnisse').replaceChildren();
    $('ablage').hidden = true;
    // The service worker serves the folder's own container only; a file the reader picks is
    // written into the frames.
    this.dienst = this.dienstFuer !== undefined && quelle instanceof FernQuelle && quelle.url === this.dienstFuer;
    try {
      this.c = await Container.oeffnen(quelle);
      this.quelle = quelle;
      await this.fensterEinrichten();
      await this.logoAnzeigen();
      if (!(await this.startPasswort())) {
        this.beendet = true;
        return;
      }
      await this.startseiteZeigen(parameter);
    } catch (f) {
      if (f instanceof GeaendertFailure) return this.oeffnen(this.neueQuelle(quelle), parameter);
      this.melden(f instanceof EndeMeldung ? f : f?.art ? f : meldungAus(f, Ort.ContainerOeffnen));
    }
  }

  neueQuelle(quelle) {
    return quelle instanceof FernQuelle ? new FernQuelle(quelle.url, quelle.name) : quelle;
  }

  // The header's language, bars and restrictions (FensterEinrichten's part a page can follow).
  async fensterEinrichten() {
    const k = this.c.kopf;
    await bewacht(Ort.KopfLesen, () => {
      const i = feldZahl(k.SpracheAuswahl);
      this.sprache = new Sprache(Sprache.gibt(i) ? i : 0);
    });
    await bewacht(Ort.FensterEinrichten, () => {
      const zahl = (f) => feldZahl(k[f]);
      this.kopieren = zahl('EinschraenkungenKopieren') === 0;
      this.drucken = zahl('EinschraenkungenDrucken') === 0;
      this.seitenSuche = zahl('EinschraenkungenSuchen') === 0;
      this.volltext = zahl('VolltextsucheAktivieren') === 0;
      zahl('FensterArt');
      if (zahl('FensterArt') === 2) { zahl('FensterBreite'); zahl('FensterHoehe'); }
      this.bilderSpeichern = zahl('EinschraenkungenBildSpeichernUnter') === 0;
      $('leiste').hidden = zahl('LeistenNav') === 1;
      $('status').hidden = zahl('LeistenStat') === 1;
      $('menue').hidden = zahl('LeistenMenue') === 1;
    });
    this.skripte = skripteErlaubt(k);
    this.anfragen = new Anfragen(this.c, { auswahlGesperrt: !this.kopieren, druckGesperrt: !this.drucken });
    this.blobSeiten = new BlobSeiten(this.anfragen, { skripte: this.skripte });
    this.ansicht.setAttribute('sandbox', this.skripte ? 'allow-same-origin allow-scripts' : 'allow-same-origin');
    $('drucken').hidden = !this.drucken;
    $('suchen').hidden = !this.volltext && !this.seitenSuche;
    document.body.classList.toggle('ohneDruck', !this.drucken);
    this.texteAnwenden();
  }

  texteAnwenden() {
    const setzen = (id, n, nach = '') => { $(id).textContent = this.text(n) + nach; };
    setzen('zurueck', T.zurueck); setzen('vorwaerts', T.vorwaerts); setzen('startseite', T.startseite);
    setzen('suchen', T.suchen); setzen('drucken', T.drucken); setzen('oeffnen', T.oeffnen);
    setzen('lblVolltextsuche', T.volltextsuche); setzen('lblSuchenNach', T.suchenNach, ':');
    setzen('lblGrossKlein', T.grossKlein); setzen('sucheStarten', T.sucheStarten);
    setzen('sucheAnhalten', T.anhalten); setzen('lblSuchergebnis', T.suchergebnis, ':');
    setzen('ablageText', T.ablegen); setzen('passwortOk', T.ok); setzen('passwortAbbruch', T.abbruch);
    const auswahl = $('sprache');
    auswahl.replaceChildren(...Sprache.namen().map((name, i) => new Option(name, String(i), false, i === this.sprache.auswahl)));
    const gesperrt = this.c && (!this.kopieren || !this.drucken || !this.seitenSuche || !this.bilderSpeichern);
    $('hinweis').textContent = gesperrt ? this.text(T.grenzenHinweis) : '';
    this.titelSetzen();
  }

  async logoAnzeigen() {
    const logo = $('logo');
    logo.hidden = true;
    if ($('leiste').hidden || this.c.dateiName(1) === '') return;
    const { bytes, typ } = await this.anfragen.bild('1');
    logo.src = URL.createObjectURL(new Blob([bytes], { type: typ }));
    logo.hidden = false;
  }

  // The start password, asked as the viewer asks it: true when the reading may go on.
  startPasswort() {
    const k = this.c.kopf;
    if (k.PasswortStartAktiv !== '1') return true;
    const erwartet = getrimmt(k.PasswortStart);
    const dialog = $('passwort');
    $('passwortText').textContent = `${this.text(T.passwortStart)}:`;
    return new Promise((fertig) => {
      const frage = () => {
        $('passwortFeld').value = '';
        dialog.showModal();
      };
      dialog.onclose = () => {
        if (dialog.returnValue !== 'ok') return fertig(false);
        if (passwortStimmt(erwartet, latin1(kEingabeUtf8.encode($('passwortFeld').value)))) return fertig(true);
        $('meldungText').textContent = this.text(T.passwortFalsch);
        $('meldung').onclose = () => { $('meldung').onclose = null; frage(); };
        $('meldung').showModal();
      };
      frage();
    });
  }

  async startseiteZeigen(parameter) {
    const start = await bewacht(Ort.StartseiteZeigen, () => feldZahl(this.c.kopf.StartNummer));
    const z = startParameterLesen(parameter, start, this.c.tabellenEintraege);
    this.startRahmen = z.startRahmen.length && z.startRahmenAktiv ? z.startRahmen.slice() : null;
    await this.linkKlick(`?${z.mitglied}${z.anker}`, '_top', null);
    this.startRahmen = null;
    document.body.dataset.bereit = '1';
  }

  // ---- showing pages ------------------------------------------------------------------------

  // Shows member n as a page in the frame element `element` (the view itself or a frame in it).
  // With the service worker the frame loads "?N"; without one the page is written into the
  // frame (srcdoc, or the frame's own document) and its frames are filled the same way.
  async seiteLaden(element, n, anker) {
    const rahmen = this.startRahmen;
    this.startRahmen = null;
    if (this.dienst) {
      const zusatz = rahmen ? `&rahmen=${encodeURIComponent(rahmen.join('|'))}` : '';
      await this.laden(element, new URL(`?${n}${zusatz}`, location.href).href);
    } else {
      const html = await this.blobSeiten.seitenHtml(n, rahmen);
      if (element === this.ansicht) {
        await new Promise((fertig) => {
          element.addEventListener('load', fertig, { once: true });
          element.removeAttribute('src');
          element.srcdoc = html;
        });
      } else {
        this.schreiben(element.contentWindow, html);
      }
      await this.rahmenFuellen(element.contentWindow, 0);
      this.verdrahten(this.ansicht.contentWindow);
    }
    this.ankerZeigen(element.contentWindow, anker);
  }

  // Replaces the document of `win` by `html` (its listeners go with the old content).
  schreiben(win, html) {
    const doc = win.document;
    doc.pgxVerdrahtet = false;
    doc.open();
    doc.write(html);
    doc.close();
  }

  // Fills the frames that a written page left empty, down to a depth where pages that frame
  // themselves stop.
  async rahmenFuellen(win, tiefe) {
    if (tiefe > 8 || !win) return;
    let doc;
    try { doc = win.document; } catch { return; }
    for (const f of doc.querySelectorAll('frame[data-pgx-seite], iframe[data-pgx-seite]')) {
      const wert = f.getAttribute('data-pgx-seite');
      f.removeAttribute('data-pgx-seite');
      const raute = wert.indexOf('#');
      const html = await this.blobSeiten.seitenHtml(raute < 0 ? wert : wert.substring(0, raute));
      if (!f.contentWindow) continue;
      this.schreiben(f.contentWindow, html);
      await this.rahmenFuellen(f.contentWindow, tiefe + 1);
      if (raute >= 0) this.ankerZeigen(f.contentWindow, wert.substring(raute + 1));
    }
  }

  // Without the service worker the reader keeps the history itself: each entry lists the pages
  // shown since the last one in the whole view, which showing again in order restores.
  verlaufMerken(ziel, n, anker, rahmen) {
    if (this.dienst || this.wiederherstellen) return;
    const schritt = { ziel, n, anker, rahmen };
    const vorher = history.state?.pgx;
    const schritte = ziel === '_top' || !vorher ? [schritt] : [...vorher, schritt];
    if (!this.verlaufBegonnen) {
      this.verlaufBegonnen = true;
      history.replaceState({ pgx: schritte }, '');
    } else {
      history.pushState({ pgx: schritte }, '');
    }
  }

  async verlaufZeigen(schritte) {
    this.wiederherstellen = true;
    try {
      for (const s of schritte) {
        this.startRahmen = s.rahmen ? s.rahmen.slice() : null;
        await this.linkKlick(`?${s.n}${s.anker ? `#${s.anker}` : ''}`, s.ziel, null);
      }
    } finally {
      this.wiederherstellen = false;
    }
  }

  // The frame element named `name` in the shown documents, or null.
  rahmenSuchen(name, win = this.ansicht.contentWindow) {
    if (!name || !win) return null;
    let doc;
    try { doc = win.document; } catch { return null; }
    for (const f of doc.querySelectorAll('frame, iframe')) {
      if (f.name === name) return f;
      const tiefer = this.rahmenSuchen(name, f.contentWindow);
      if (tiefer) return tiefer;
    }
    return null;
  }

  // Loads `adresse` into the frame element `element` and resolves once it is shown.
  laden(element, adresse) {
    return new Promise((fertig) => {
      const weiter = () => { element.removeEventListener('load', weiter); fertig(); };
      element.addEventListener('load', weiter);
      element.src = adresse;
    });
  }

  ankerZeigen(win, anker) {
    if (!anker || !win) return;
    const doc = win.document;
    let el = doc.getElementById(anker) || doc.getElementsByName(anker)[0];
    if (!el) {
      const klein = anker.toLowerCase();
      el = [...doc.querySelectorAll('[id], a[name]')].find((e) => (e.id || e.getAttribute('name') || '').toLowerCase() === klein);
    }
    el?.scrollIntoView();
  }

  titelSetzen() {
    let titel = '';
    try { titel = this.ansicht.contentDocument?.title ?? ''; } catch { /* not readable */ }
    document.title = titel;
  }

  // HTMLHotSpotTargetClick: `ziel` the resolved frame name, `von` the window of the link.
  async linkKlick(link, ziel, von) {
    if (this.beendet) return;
    let a;
    try {
      a = linkAktion(link, { kopf: this.c.kopf, container: this.c, zurueckAktiv: true, vorwaertsAktiv: true,
        sprachEintraege: Sprache.namen().length });
    } catch (f) {
      return this.melden(f);
    }
    const generation = this.generation;
    try {
      switch (a.art) {
        case 'MitgliedZeigen': {
          if (this.ladenAktiv) return;
          this.ladenAktiv = true;
          try {
            const element = ziel === '_top' ? this.ansicht : this.rahmenSuchen(ziel) ?? this.ansicht;
            const rahmen = this.startRahmen ? this.startRahmen.slice() : null;
            if (generation !== this.generation) return;
            await this.seiteLaden(element, a.mitglied, a.anker);
            this.verlaufMerken(element === this.ansicht ? '_top' : ziel, a.mitglied, a.anker, rahmen);
            this.titelSetzen();
          } finally {
            this.ladenAktiv = false;
          }
          break;
        }
        case 'MitgliedHerunterladen': {
          const bytes = await this.c.DateiLaden(a.mitglied);
          const ziel2 = document.createElement('a');
          ziel2.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
          ziel2.download = a.name;
          ziel2.click();
          break;
        }
        case 'NachOben': (von ?? this.ansicht.contentWindow).scrollTo(0, 0); break;
        case 'AnkerZeigen': this.ankerZeigen(von ?? this.ansicht.contentWindow, a.anker); break;
        case 'TextSuchen': this.seitenSuche && this.aufSeiteSuchen(); break;
        case 'VolltextUmschalten': this.panelUmschalten(); break;
        case 'VolltextSuchen':
          this.panelUmschalten();
          if (!$('panel').hidden) {
            $('suchfeld').value = a.text;
            this.feldGeaendert();
            if (!$('sucheStarten').disabled) this.sucheStarten();
          }
          break;
        case 'Drucken': this.ansicht.contentWindow?.print(); break;
        case 'Startseite': return this.linkKlick(startLink(this.c.kopf), '_top', null);
        case 'Zurueck': history.back(); break;
        case 'Vorwaerts': history.forward(); break;
        case 'SpracheWaehlen': this.spracheWaehlen(a.sprache); break;
        case 'Beenden': window.close(); break;
        case 'Extern': if (istWebAdresse(a.text)) window.open(a.text.trim(), '_blank', 'noopener,noreferrer'); break;
        default: break;
      }
    } catch (f) {
      if (f instanceof GeaendertFailure) return this.oeffnen(this.neueQuelle(this.quelle), '');
      this.melden(f?.art ? f : meldungAus(f, Ort.LinkKlick));
    }
  }

  spracheWaehlen(i) {
    this.sprache = new Sprache(i);
    this.texteAnwenden();
  }

  // The frame a link goes to, as the page view resolves it: its own frame without a target,
  // "_top" for "_top", "_parent", "_blank" and names that match no frame.
  zielAufloesen(ziel, win) {
    if (ziel === '' || ziel === '_self') {
      const el = win.frameElement;
      return !el || el === this.ansicht ? '_top' : el.name || '_top';
    }
    if (ziel.startsWith('_')) return '_top';
    return this.rahmenSuchen(ziel) ? ziel : '_top';
  }

  // Wires a shown document (and the frames in it) to the link handler and the restrictions.
  verdrahten(win) {
    let doc;
    try { doc = win.document; } catch { return; }
    if (!doc) return;
    if (!doc.pgxVerdrahtet) this.dokumentVerdrahten(win, doc);
    for (const f of doc.querySelectorAll('frame, iframe')) {
      if (!f.pgxVerdrahtet) {
        f.pgxVerdrahtet = true;
        f.addEventListener('load', () => this.verdrahten(f.contentWindow));
      }
      this.verdrahten(f.contentWindow);
    }
  }

  dokumentVerdrahten(win, doc) {
    doc.pgxVerdrahtet = true;
    doc.addEventListener('click', (ev) => {
      const a = ev.target.closest?.('a[href], area[href]');
      if (!a || ev.button !== 0) return;
      ev.preventDefault();
      const basisZiel = doc.querySelector('base[target]')?.getAttribute('target') ?? '';
      const ziel = this.zielAufloesen(a.getAttribute('target') ?? basisZiel, win);
      this.linkKlick(a.getAttribute('href'), ziel, win);
    }, true);
    doc.addEventListener('mouseover', (ev) => {
      const a = ev.target.closest?.('a[href], area[href]');
      try {
        $('statusText').textContent = statusText(a ? a.getAttribute('href') : '', this.sprache, Sprache.namen());
      } catch (f) {
        this.melden(meldungAus(f, Ort.LinkStatus));
      }
    });
    doc.addEventListener('keydown', (ev) => this.taste(ev));
    if (!this.kopieren) {
      for (const art of ['copy', 'cut', 'contextmenu', 'dragstart']) doc.addEventListener(art, (ev) => ev.preventDefault(), true);
    }
    if (!this.bilderSpeichern) {
      // The browser's own "Save image as" sits in the context menu of a picture, and a picture
      // can be dragged out.
      for (const art of ['contextmenu', 'dragstart']) {
        doc.addEventListener(art, (ev) => { if (ev.target?.closest?.('img, picture, svg')) ev.preventDefault(); }, true);
      }
    }
  }

  // Keys the author's restrictions take away, as far as a page can take them.
  taste(ev) {
    const mod = ev.ctrlKey || ev.metaKey;
    const k = ev.key.toLowerCase();
    if (mod && ((k === 'p' && !this.drucken) || (k === 'f' && !this.seitenSuche) || ((k === 'c' || k === 'a') && !this.kopieren))) {
      ev.preventDefault();
    }
  }

  aufSeiteSuchen() {
    const text = $('suchfeld').value.trim() || window.prompt(this.text(T.textsuchen)) || '';
    if (text) this.ansicht.contentWindow?.find?.(text, $('grossKlein').checked);
  }

  // ---- full-text search ---------------------------------------------------------------------

  panelUmschalten() {
    $('panel').hidden = !$('panel').hidden;
    if (!$('panel').hidden) $('suchfeld').focus();
  }

  feldGeaendert() {
    $('sucheStarten').disabled = this.suche !== null || $('suchfeld').value.trim() === '';
  }

  // The search's worker: the module beside this page, or in one HTML file the page's own code as
  // a classic script (a page opened from a file may not start module workers from blobs).
  arbeiter() {
    if (globalThis.pgxArbeiterUrl) return new Worker(globalThis.pgxArbeiterUrl);
    return new Worker(new URL('suche_worker.js', document.baseURI), { type: 'module' });
  }

  sucheStarten() {
    if ($('sucheStarten').disabled || !this.c) return;
    const text = $('suchfeld').value.trim();
    const grossKlein = $('grossKlein').checked;
    $('ergebnisse').replaceChildren();
    this.treffer = [];
    $('fortschritt').value = 0;
    delete document.body.dataset.sucheFertig;
    const suche = this.arbeiter();
    this.suche = suche;
    $('sucheStarten').disabled = true;
    $('sucheAnhalten').disabled = false;
    suche.onmessage = (e) => {
      const d = e.data;
      if (d.treffer) this.trefferZeigen(d.treffer);
      if (d.fortschritt !== undefined) $('fortschritt').value = d.fortschritt;
      if (d.geaendert) {
        this.suchAbbruch();
        this.oeffnen(this.neueQuelle(this.quelle), '');
      }
      if (d.meldung) {
        this.suchAbbruch();
        this.melden(new EndeMeldung(d.meldung.art, d.meldung));
      }
      if (d.fertig) {
        this.suchAbbruch();
        document.body.dataset.sucheFertig = String(this.treffer.length);
      }
    };
    suche.onerror = (e) => {
      this.suchAbbruch();
      console.error(e.message);
    };
    suche.postMessage({ quelle: this.quelle.beschreibung(), text, grossKlein });
  }

  suchAbbruch() {
    this.suche?.terminate();
    this.suche = null;
    $('sucheAnhalten').disabled = true;
    this.feldGeaendert();
  }

  trefferZeigen({ n, titel }) {
    this.treffer.push(n);
    const li = document.createElement('li');
    li.textContent = titel;
    li.dataset.mitglied = String(n);
    li.addEventListener('click', () => this.trefferOeffnen(li, n));
    $('ergebnisse').append(li);
  }

  async trefferOeffnen(li, n) {
    for (const e of $('ergebnisse').children) e.classList.toggle('gewaehlt', e === li);
    const name = getrimmt(this.c.kopf.VolltextsucheErgebnisframe);
    const ziel = name && this.rahmenSuchen(name) ? name : '_top';
    await this.linkKlick(`?${n}`, ziel, null);
    const rahmen = ziel === '_top' ? this.ansicht : this.rahmenSuchen(ziel);
    rahmen?.contentWindow?.find?.($('suchfeld').value.trim(), $('grossKlein').checked);
  }

  // ---- buttons and the local file -----------------------------------------------------------

  knoepfeVerdrahten() {
    $('zurueck').onclick = () => history.back();
    $('vorwaerts').onclick = () => history.forward();
    $('startseite').onclick = () => this.c && this.linkKlick(startLink(this.c.kopf), '_top', null);
    $('suchen').onclick = () => (this.volltext ? this.panelUmschalten() : this.seitenSuche && this.aufSeiteSuchen());
    $('drucken').onclick = () => this.drucken && this.ansicht.contentWindow?.print();
    $('panelZu').onclick = () => this.panelUmschalten();
    $('suchfeld').oninput = () => this.feldGeaendert();
    $('suchfeld').onkeydown = (e) => { if (e.key === 'Enter') this.sucheStarten(); };
    $('sucheStarten').onclick = () => this.sucheStarten();
    $('sucheAnhalten').onclick = () => this.suchAbbruch();
    $('sprache').onchange = () => this.spracheWaehlen(Number($('sprache').value));
    $('oeffnen').onclick = () => $('datei').click();
    $('datei').onchange = () => { const f = $('datei').files[0]; if (f) this.oeffnen(new DateiQuelle(f), ''); };
    document.addEventListener('keydown', (ev) => this.taste(ev));
    const ablage = $('ansichtRahmen');
    ablage.addEventListener('dragover', (e) => { e.preventDefault(); $('ablage').classList.add('ueber'); });
    ablage.addEventListener('dragleave', () => $('ablage').classList.remove('ueber'));
    ablage.addEventListener('drop', (e) => {
      e.preventDefault();
      $('ablage').classList.remove('ueber');
      const f = e.dataTransfer.files[0];
      if (f) this.oeffnen(new DateiQuelle(f), '');
    });
    this.ansicht.addEventListener('load', () => {
      this.verdrahten(this.ansicht.contentWindow);
      this.titelSetzen();
    });
    window.addEventListener('popstate', (e) => {
      if (!this.dienst && e.state?.pgx && !this.beendet) this.verlaufZeigen(e.state.pgx);
    });
    navigator.serviceWorker?.addEventListener('message', (e) => {
      if (e.data?.meldung) this.melden(new EndeMeldung(e.data.meldung.art, e.data.meldung));
      if (e.data?.geaendert) this.oeffnen(this.neueQuelle(this.quelle), '');
    });
  }

  // Nothing to read yet: the languages of the table and the place to drop a file.
  leerZeigen() {
    this.texteAnwenden();
    $('ablage').hidden = false;
  }
}

// The container inside this page (the one-file form), as a blob: the browser decodes the Base64
// itself (a data: address forgives the line breaks), much faster than a loop in a script.
async function eingebetteterContainer() {
  const el = document.getElementById('pgx-daten');
  if (!el) return null;
  const antwort = await fetch(`data:application/octet-stream;base64,${el.textContent}`);
  el.textContent = '';
  return antwort.blob();
}

// A service worker for "?N" where the page is served over HTTP(S) and names its container.
async function dienstStarten(name) {
  if (!name || !('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return false;
  try {
    await navigator.serviceWorker.register(`sw.js?c=${encodeURIComponent(name)}`, { type: 'module', scope: './' });
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((fertig) => {
        navigator.serviceWorker.addEventListener('controllerchange', fertig, { once: true });
        setTimeout(fertig, 3000);
      });
    }
    navigator.serviceWorker.controller?.postMessage('neu');
    return navigator.serviceWorker.controller !== null;
  } catch (f) {
    console.warn('no service worker:', f);
    return false;
  }
}

async function start() {
  const leser = new Leser();
  globalThis.pgxLeser = leser;
  const parameter = decodeURIComponent(location.hash.replace(/^#/, ''));
  const eingebettet = await eingebetteterContainer();
  if (eingebettet) {
    const name = document.body.dataset.name || 'container.pgx';
    return leser.oeffnen(new DateiQuelle(eingebettet, name), parameter);
  }
  const name = document.body.dataset.container;
  // A web folder opened from disk cannot fetch its container: the reader picks or drops it.
  if (!name || location.protocol === 'file:') return leser.leerZeigen();
  if (await dienstStarten(name)) leser.dienstFuer = name;
  return leser.oeffnen(new FernQuelle(name, name), parameter);
}

if (typeof document !== 'undefined' && document.getElementById('ansicht')) start();
