// Documents for a reader without a service worker (a file: page, a picked file): each "?N"
// that a page, frame or style sheet embeds is rewritten to a blob address of that member.
// Links stay "?N": their clicks go through the link handler.
import { vorneEinfuegen } from './anfragen.js';
import { latin1, latin1Bytes } from './codec.js';
import { seitenZeichensatz } from './zeichensatz.js';

const kEingebettet = /^(src|background|data|poster|lowsrc|href)$/i;
const kMitglied = /^\s*\?([0-9]+)(#.*)?\s*$/;

// The Content-Security-Policy of every document: nothing from outside the container; scripts
// only when the author allowed them, and then only the container's own.
export function sicherheitsRegel(skripte) {
  return `default-src blob: data: 'unsafe-inline'; script-src ${skripte ? "blob: 'unsafe-inline' 'unsafe-eval'" : "'none'"}; ` +
    "connect-src 'none'; form-action 'none'; base-uri 'none'";
}

export class BlobSeiten {
  constructor(anfragen, { skripte = false } = {}) {
    this.anfragen = anfragen;
    this.skripte = skripte;
    this.mitglieder = new Map();  // n -> Promise of a blob address (embedded members)
    this.inArbeit = new Set();    // style sheets whose rewriting is under way (guards loops)
    this.adressen = [];
  }

  blob(bytes, typ) {
    const url = URL.createObjectURL(new Blob([bytes], { type: typ }));
    this.adressen.push(url);
    return url;
  }

  freigeben() {
    for (const url of this.adressen) URL.revokeObjectURL(url);
    this.adressen = [];
    this.mitglieder.clear();
  }

  // The address of member n as something a document embeds (a style sheet with its own "?N"
  // rewritten).
  mitgliedUrl(n) {
    if (!this.mitglieder.has(n)) {
      this.mitglieder.set(n, (async () => {
        const { bytes, typ } = await this.anfragen.bild(String(n));
        if (typ !== 'text/css' || this.inArbeit.has(`c${n}`)) return this.blob(bytes, typ);
        this.inArbeit.add(`c${n}`);
        try {
          return this.blob(latin1Bytes(await this.stilUmschreiben(latin1(bytes))), typ);
        } finally {
          this.inArbeit.delete(`c${n}`);
        }
      })());
    }
    return this.mitglieder.get(n);
  }

  // The document for "?N" (a page request) as text for a frame's srcdoc or document.write;
  // `startRahmen` as Anfragen.seite. Its frames are left empty (about:blank) with their member
  // in data-pgx-seite, for the page view to fill: an address of a page of its own would not be
  // readable by a page opened from a file.
  async seitenHtml(n, startRahmen = null) {
    const seite = await this.anfragen.seite(String(n), startRahmen);
    const satz = seitenZeichensatz(latin1Bytes(seite.substring(0, 8192)));
    if (satz.startsWith('UTF-16')) return new TextDecoder(satz.toLowerCase()).decode(latin1Bytes(seite).subarray(2));
    const text = await this.seiteUmschreiben(seite);
    let label = satz || 'windows-1252';
    if (satz === 'UTF-8' || satz.startsWith('utf-16')) label = 'utf-8';
    try {
      return new TextDecoder(label).decode(latin1Bytes(text));
    } catch {
      return new TextDecoder('windows-1252').decode(latin1Bytes(text));
    }
  }

  async ersetzen(text, re, fn) {
    const teile = [];
    let bis = 0;
    for (const m of text.matchAll(re)) {
      teile.push(text.substring(bis, m.index), fn(m));
      bis = m.index + m[0].length;
    }
    teile.push(text.substring(bis));
    return (await Promise.all(teile)).join('');
  }

  // url(?N) and @import "?N" of a style sheet or style attribute.
  stilUmschreiben(css) {
    return this.ersetzen(css, /(url\(\s*['"]?|@import\s+['"])\s*\?([0-9]+)(#[^'")\s]*)?/gi, async (m) => {
      const n = Number(m[2]);
      if (n < 1 || n > this.anfragen.container.mitglieder) return m[0];
      return m[1] + (await this.mitgliedUrl(n));
    });
  }

  async wertUmschreiben(tag, attr, wert) {
    const m = kMitglied.exec(wert);
    if (m === null) return null;
    const n = Number(m[1]);
    if (n < 1 || n > this.anfragen.container.mitglieder) return null;
    if (/^(a|area)$/i.test(tag) && /^href$/i.test(attr)) return null;
    if (/^href$/i.test(attr) && !/^link$/i.test(tag)) return null;
    return (await this.mitgliedUrl(n)) + (m[2] ?? '');
  }

  async tagUmschreiben(ganz, name, attrs) {
    const rahmen = /^(frame|iframe)$/i.test(name);
    let seite = '';
    const neu = await this.ersetzen(attrs, /(\s)([^\s"'>\/=]+)(\s*=\s*)("([^"]*)"|'([^']*)'|([^\s>"']+))/g, async (a) => {
      const wert = a[5] ?? a[6] ?? a[7];
      if (/^style$/i.test(a[2])) {
        const css = await this.stilUmschreiben(wert);
        return `${a[1]}${a[2]}${a[3]}"${css.replace(/"/g, '&quot;')}"`;
      }
      if (!kEingebettet.test(a[2])) return a[0];
      if (rahmen && /^src$/i.test(a[2])) {
        const m = kMitglied.exec(wert);
        if (m === null) return a[0];
        seite = `${m[1]}${m[2] ?? ''}`;
        return `${a[1]}${a[2]}${a[3]}"about:blank"`;
      }
      const ersatz = await this.wertUmschreiben(name, a[2], wert);
      return ersatz === null ? a[0] : `${a[1]}${a[2]}${a[3]}"${ersatz}"`;
    });
    if (!seite) return `<${name}${neu}>`;
    const schluss = neu.endsWith('/') ? '/' : '';
    return `<${name}${schluss ? neu.slice(0, -1) : neu} data-pgx-seite="${seite.replace(/"/g, '&quot;')}"${schluss}>`;
  }

  // The page (one character per byte) with its embedded "?N" rewritten and the security rule
  // put in front.
  async seiteUmschreiben(seite) {
    let text = await this.ersetzen(seite, /<style(\s[^>]*)?>([\s\S]*?)<\/style>/gi, async (m) =>
      `<style${m[1] ?? ''}>${await this.stilUmschreiben(m[2])}</style>`);
    text = await this.ersetzen(text, /<([a-zA-Z][^\s\/>]*)((?:[^>"']|"[^"]*"|'[^']*')*)>/g, (m) =>
      this.tagUmschreiben(m[0], m[1], m[2]));
    const regel = `<meta http-equiv="Content-Security-Policy" content="${sicherheitsRegel(this.skripte)}">`;
    return vorneEinfuegen(text, regel);
  }
}
