// The one table of file extensions: each extension's kind and MIME type, and which the page view shows.

const kTabelle = [
  ['.HTM', 'Seite', 'text/html', true],
  ['.HTML', 'Seite', 'text/html', true],
  ['.SHTM', 'Seite', 'text/html', true],
  ['.SHTML', 'Seite', 'text/html', true],
  ['.GIF', 'Bild', 'image/gif', true],
  ['.JPG', 'Bild', 'image/jpeg', true],
  ['.JPEG', 'Bild', 'image/jpeg', true],
  ['.BMP', 'Bild', 'image/bmp', true],
  ['.PNG', 'Bild', 'image/png', false],
  ['.WAV', 'Klang', 'audio/x-wav', false],
  ['.MID', 'Klang', 'audio/midi', false],
  ['.WOFF', 'Schrift', 'font/woff', false],
  ['.WOFF2', 'Schrift', 'font/woff2', false],
  ['.TTF', 'Schrift', 'font/ttf', false],
  ['.OTF', 'Schrift', 'font/otf', false],
  ['.CSS', 'Stil', 'text/css', false],
  ['.JS', 'Skript', 'application/javascript', false],
  ['.PGJ', 'Projekt', '', false],
  ['.PGX', 'Container', '', false],
];

// A few types the desktop's database gives where the table leaves it open.
const kWeitere = { '.SVG': 'image/svg+xml', '.WEBP': 'image/webp', '.ICO': 'image/x-icon', '.TXT': 'text/plain',
  '.PDF': 'application/pdf', '.XML': 'application/xml', '.JSON': 'application/json', '.MP3': 'audio/mpeg',
  '.OGG': 'audio/ogg', '.MP4': 'video/mp4', '.WEBM': 'video/webm', '.AVIF': 'image/avif', '.TIF': 'image/tiff',
  '.TIFF': 'image/tiff', '.EOT': 'application/vnd.ms-fontobject' };

// The upper-case extension of a stored name, from its last "." on (empty when it has none).
export function endung(name) {
  const punkt = Math.max(name.lastIndexOf('.'), name.lastIndexOf('/'));
  if (punkt < 0 || name[punkt] !== '.') return '';
  return name.substring(punkt).toUpperCase();
}

function zeile(e) {
  return kTabelle.find((z) => z[0] === e.toUpperCase());
}

// The kind of an extension: Seite, Bild, Klang, Schrift, Stil, Skript, Projekt, Container, Sonstige.
export function dateiartVon(e) {
  return zeile(e)?.[1] ?? 'Sonstige';
}

// The MIME type for a member name.
export function mimeTypFuer(name) {
  const e = endung(name);
  return zeile(e)?.[2] || kWeitere[e] || 'application/octet-stream';
}

// Anzeigeendungen: the eight extensions the page view shows; the name is trimmed of blanks and
// control characters first.
export function istAnzeigeendung(name) {
  const z = zeile(endung(name.replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, '')));
  return z !== undefined && z[3];
}

// Whether the full-text search reads a member of this name.
export function istSuchbar(name) {
  return /\.(HTM|HTML|SHTM|SHTML)$/i.test(name);
}
