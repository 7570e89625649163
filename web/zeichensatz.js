// A page's charset and its characters, as the viewer's search reads them.

const kMetaSuchbereich = 4096;

function charsetName(wert) {
  const m = /^[ "']*([A-Za-z0-9\-_:.]+)/.exec(wert);
  return m ? m[1].toLowerCase() : '';
}

function charsetImText(text) {
  const re = /charset[ \t\n\r]*=/gi;
  let m;
  while ((m = re.exec(text)) !== null) {
    const name = charsetName(text.substring(m.index + m[0].length));
    if (name) return name;
  }
  return '';
}

// The attributes of the start tags named `meta` in `kopf` (text of one character per byte).
function* metaAttribute(kopf) {
  const tag = /<meta(?=[\s/>])([^>]*)>?/gi;
  let m;
  while ((m = tag.exec(kopf)) !== null) {
    const attrs = [];
    const attr = /([^\s"'>\/=]+)(?:\s*=\s*(?:"([^"]*)"?|'([^']*)'?|([^\s>]*)))?/g;
    let a;
    while ((a = attr.exec(m[1])) !== null) attrs.push([a[1], a[2] ?? a[3] ?? a[4] ?? '']);
    yield attrs;
  }
}

// The charset a page declares: a byte-order mark, else a <meta charset> or <meta content="…
// charset=…"> within its first 4096 bytes (a tag running over that bound is read whole),
// lower-cased; '' when it declares none.
export function seitenZeichensatz(bytes) {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return 'UTF-8';
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return 'UTF-16LE';
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return 'UTF-16BE';
  let ende = Math.min(bytes.length, kMetaSuchbereich);
  if (ende < bytes.length) {
    const zu = bytes.indexOf(0x3e, ende);
    ende = zu < 0 ? bytes.length : zu;
  }
  const kopf = new TextDecoder('latin1').decode(bytes.subarray(0, ende));
  if (!/charset/i.test(kopf)) return '';
  for (const attrs of metaAttribute(kopf)) {
    for (const [name, wert] of attrs) {
      let satz = '';
      if (name.toLowerCase() === 'charset') satz = charsetName(wert);
      else if (name.toLowerCase() === 'content') satz = charsetImText(wert);
      if (satz) return satz;
    }
  }
  return '';
}

function cutNul(text) {
  const nul = text.indexOf('\0');
  return nul < 0 ? text : text.substring(0, nul);
}

// The page's characters decoded by its declared charset (windows-1252 when it declares none or
// one the browser does not know; a UTF-16 label read from ASCII bytes means UTF-8), cut before
// the first NUL.
export function seiteDekodieren(bytes) {
  const satz = seitenZeichensatz(bytes);
  if (satz === 'UTF-16LE' || satz === 'UTF-16BE') {
    return cutNul(new TextDecoder(satz.toLowerCase()).decode(bytes.subarray(2)));
  }
  let label = satz === '' ? 'windows-1252' : satz;
  if (satz === 'UTF-8' || satz.startsWith('utf-16') || satz === 'unicode-1-1-utf-8') label = 'utf-8';
  let decoder;
  try {
    decoder = new TextDecoder(label, { ignoreBOM: false });
  } catch {
    decoder = new TextDecoder('windows-1252');
  }
  return cutNul(decoder.decode(bytes));
}
