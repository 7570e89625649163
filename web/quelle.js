// Where container bytes come from: a local file or blob (read in slices), or a web address
// (read by HTTP range requests). Every source answers groesse() and lesen(offset, laenge).
import { DefectFailure, GeaendertFailure } from './fehler.js';

// A File or Blob: nothing is read before it is asked for.
export class DateiQuelle {
  constructor(blob, name = blob.name || '') {
    this.blob = blob;
    this.name = name;
  }
  async oeffnen() {}
  groesse() {
    return this.blob.size;
  }
  async lesen(offset, laenge) {
    if (offset < 0 || offset + laenge > this.blob.size) {
      throw new DefectFailure(`the container ends before offset ${offset + laenge}`);
    }
    return new Uint8Array(await this.blob.slice(offset, offset + laenge).arrayBuffer());
  }
  // What another thread needs to open the same source.
  beschreibung() {
    return { art: 'datei', blob: this.blob, name: this.name };
  }
}

// A container behind a web address, read by range requests on the same address. The first
// answer fixes its size and validator (ETag, else Last-Modified); an answer with another one
// means the file changed, which GeaendertFailure reports. A server without ranges answers the
// whole file at once, which is then kept and sliced.
export class FernQuelle {
  constructor(url, name = '') {
    this.url = url;
    this.name = name || decodeURIComponent(new URL(url, globalThis.location?.href).pathname.split('/').pop());
    this.gesamt = -1;
    this.kennung = null;
    this.ganz = null;
    this.geholt = 0;  // bytes received, for the benchmark
  }

  async oeffnen() {
    const antwort = await fetch(this.url, { headers: { Range: 'bytes=0-65535' }, cache: 'no-cache' });
    if (antwort.status === 200) {
      this.ganz = new Uint8Array(await antwort.arrayBuffer());
      this.geholt += this.ganz.length;
      this.gesamt = this.ganz.length;
      return;
    }
    if (antwort.status === 416) {
      this.gesamt = 0;
      this.ganz = new Uint8Array(0);
      return;
    }
    if (antwort.status !== 206) throw new DefectFailure(`${this.url}: HTTP ${antwort.status}`);
    const bereich = /\/(\d+)\s*$/.exec(antwort.headers.get('Content-Range') || '');
    if (bereich === null) throw new DefectFailure(`${this.url}: no size in the answer`);
    this.gesamt = Number(bereich[1]);
    this.kennung = antwort.headers.get('ETag') || antwort.headers.get('Last-Modified');
    const anfang = new Uint8Array(await antwort.arrayBuffer());
    this.geholt += anfang.length;
    this.anfang = anfang;
  }

  groesse() {
    return this.gesamt;
  }

  async lesen(offset, laenge) {
    if (offset < 0 || offset + laenge > this.gesamt) {
      throw new DefectFailure(`the container ends before offset ${offset + laenge}`);
    }
    if (this.ganz !== null) return this.ganz.subarray(offset, offset + laenge);
    if (this.anfang && offset + laenge <= this.anfang.length) return this.anfang.slice(offset, offset + laenge);
    if (laenge === 0) return new Uint8Array(0);
    // Revalidated each time (a cache may keep the bytes, but asks whether they are still the
    // file's): a container rebuilt on the server must not be read half old, half new.
    const antwort = await fetch(this.url, { headers: { Range: `bytes=${offset}-${offset + laenge - 1}` }, cache: 'no-cache' });
    const kennung = antwort.headers.get('ETag') || antwort.headers.get('Last-Modified');
    const bereich = /bytes (\d+)-(\d+)\/(\d+)/.exec(antwort.headers.get('Content-Range') || '');
    if (antwort.status !== 206 || bereich === null || Number(bereich[3]) !== this.gesamt ||
        (this.kennung !== null && kennung !== this.kennung)) {
      antwort.body?.cancel();
      throw new GeaendertFailure(`${this.url} changed while it was read`);
    }
    const bytes = new Uint8Array(await antwort.arrayBuffer());
    this.geholt += bytes.length;
    if (Number(bereich[1]) !== offset || bytes.length !== laenge) {
      throw new GeaendertFailure(`${this.url} answered another range`);
    }
    return bytes;
  }

  beschreibung() {
    return { art: 'fern', url: new URL(this.url, globalThis.location?.href).href, name: this.name };
  }
}

// The source a beschreibung() stands for.
export function quelleAus(b) {
  return b.art === 'fern' ? new FernQuelle(b.url, b.name) : new DateiQuelle(b.blob, b.name);
}
