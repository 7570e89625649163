// One opened container: the marker scan, the header, the member table and fetching members,
// with the checks and reports of the viewer's member store.
import { adler32, entwuerfeln, hex8, kKopfschluessel, latin1, pruefsummeHex } from './codec.js';
import { ConvertFailure, DefectFailure, EndeMeldung, NewerVersionFailure, NotAContainerFailure, Ort,
  RangeFailure, bewacht } from './fehler.js';
import { getrimmt, kKopfLaenge, kKopfLaengeV1, kopfDekodieren } from './kopf.js';
import { entpacken } from './mitglied_zip.js';

// The scan reads 64 KB first (a .pgx file has its marker at 0, and a remote source holds its
// first 64 KB already), then 1 MB at a time through the program part of an executable output.
const kErsterSuchBlock = 1 << 16;
const kSuchBlock = 1 << 20;

// MarkeSuchen: the offset just past the first marker that no "*" stands directly in front of,
// or null. The states are spelled out so that the marker itself stands nowhere in this code.
export async function markeSuchen(quelle) {
  const groesse = quelle.groesse();
  const folge = [0x4d, 0x32, 0x45, 0x2a];  // the four bytes after the first star
  let zustand = -1;  // -1: empty; k: the star and k of `folge` seen
  for (let vor = 0, schritt = kErsterSuchBlock; vor < groesse; vor += schritt, schritt = kSuchBlock) {
    const block = await quelle.lesen(vor, Math.min(schritt, groesse - vor));
    for (let i = 0; i < block.length; i++) {
      const c = block[i];
      if (zustand < 0) {
        const stern = block.indexOf(0x2a, i);
        if (stern < 0) break;
        i = stern;
        zustand = 0;
        continue;
      }
      if (c === folge[zustand]) {
        zustand++;
        if (zustand === 4) return vor + i + 1;
      } else {
        zustand = -1;
      }
    }
  }
  return null;
}

function dezimal(text) {
  if (!/^[0-9]{1,19}$/.test(text)) return null;
  return Number(text);
}

// The member table from its unscrambled text: offsets, names and checksums, the end entry last,
// checked as the viewer checks it. Throws DefectFailure.
export function verzeichnisAusKlartext(text, ersterMitglied, tabellenAnfang) {
  const teile = text.split('|');
  teile.pop();  // text after the last bar belongs to no part
  if (teile.length % 3 !== 0) throw new DefectFailure('member table is incomplete');
  const eintraege = [];
  for (let i = 0; i < teile.length; i += 3) {
    const offset = dezimal(teile[i]);
    if (offset === null) throw new DefectFailure('member table offset is not a number');
    eintraege.push({ offset, name: teile[i + 1], pruefsumme: teile[i + 2] });
  }
  if (eintraege.length < 2) throw new DefectFailure('member table is incomplete');
  let vorher = ersterMitglied;
  eintraege.forEach((e, i) => {
    if (i === 0 ? e.offset !== ersterMitglied : e.offset <= vorher) {
      throw new DefectFailure('member table offsets do not increase');
    }
    vorher = e.offset;
  });
  if (eintraege[eintraege.length - 1].offset !== tabellenAnfang) {
    throw new DefectFailure('member table does not end at its own offset');
  }
  return eintraege;
}

// Decodes the stored table (checksum, unscrambling, entries).
export function verzeichnisDekodieren(stored, ersterMitglied, tabellenAnfang) {
  if (stored.length < 8) throw new DefectFailure('member table is too short');
  const rumpf = stored.subarray(0, stored.length - 8);
  if (pruefsummeHex(rumpf) !== latin1(stored.subarray(stored.length - 8))) {
    throw new DefectFailure('member table checksum does not match');
  }
  return verzeichnisAusKlartext(latin1(entwuerfeln(rumpf, kKopfschluessel)), ersterMitglied, tabellenAnfang);
}

function istZahl(text) {
  return /^[+-]?[0-9]+$/.test(getrimmt(text));
}

export class Container {
  constructor(quelle) {
    this.quelle = quelle;
    this.kopf = null;
    this.eintraege = [];
    this.markenEnde = 0;
    this.version = '2';
  }

  // The open sequence's reading part: marker, header (KopfLesen) and member table
  // (VerzeichnisLesen). Throws EndeMeldung with the viewer's report; GeaendertFailure passes.
  static async oeffnen(quelle) {
    const c = new Container(quelle);
    await bewacht(Ort.MarkeSuchen, () => quelle.oeffnen());
    const marke = await bewacht(Ort.MarkeSuchen, () => markeSuchen(quelle));
    if (marke === null) throw new EndeMeldung('KeineDateiAnzeigen', { pfad: quelle.name });
    c.markenEnde = marke;
    await bewacht(Ort.KopfLesen, () => c.kopfLesen(), quelle.name);
    await bewacht(Ort.VerzeichnisLesen, () => c.verzeichnisLesen());
    return c;
  }

  async kopfLesen() {
    const format = await this.quelle.lesen(this.markenEnde, 2);
    if (format[1] !== 0x41) throw new NotAContainerFailure(`${this.quelle.name} holds no container`);
    if (format[0] !== 0x31 && format[0] !== 0x32) throw new NewerVersionFailure(`${this.quelle.name} needs a newer viewer`);
    this.version = String.fromCharCode(format[0]);
    const laenge = this.version === '1' ? kKopfLaengeV1 : kKopfLaenge;
    this.kopf = kopfDekodieren(await this.quelle.lesen(this.markenEnde + 2, laenge), this.version);
  }

  async verzeichnisLesen() {
    const k = this.kopf;
    // The plain offsets are covered by no checksum: a start that is no number is damage, an end
    // that is no number at all the general report.
    if (!istZahl(k.VerzeichnisAnfang)) throw new DefectFailure('the member table\'s start is not a number');
    if (!istZahl(k.VerzeichnisEnde)) {
      throw new ConvertFailure(`'${getrimmt(k.VerzeichnisEnde)}' is not a valid integer value`);
    }
    const anfang = dezimal(getrimmt(k.VerzeichnisAnfang));
    const ende = dezimal(getrimmt(k.VerzeichnisEnde));
    const ersterMitglied = this.markenEnde + 2 + (this.version === '1' ? kKopfLaengeV1 : kKopfLaenge);
    if (anfang === null || ende === null || anfang < ersterMitglied || ende < anfang) {
      throw new DefectFailure('the member table\'s offsets are impossible');
    }
    const stored = await this.quelle.lesen(anfang, ende - anfang);
    this.eintraege = verzeichnisDekodieren(stored, ersterMitglied, anfang);
    this.tabellenPruefsumme = latin1(stored.subarray(stored.length - 8));
  }

  // Number of members (entries without the end entry).
  get mitglieder() {
    return this.eintraege.length - 1;
  }
  // Entries of the member table, the end entry included.
  get tabellenEintraege() {
    return this.eintraege.length;
  }
  // DateiNamen[n - 1]; n = members + 1 gives "STOP". RangeFailure for other n.
  dateiName(n) {
    if (!(n >= 1 && n <= this.eintraege.length)) throw new RangeFailure(`member ${n} is not in the member table`);
    return this.eintraege[n - 1].name;
  }
  // Member n's stored size (0 for other n).
  gespeicherteGroesse(n) {
    if (!(n >= 1 && n < this.eintraege.length)) return 0;
    return this.eintraege[n].offset - this.eintraege[n - 1].offset;
  }

  // Member n's archive bytes, checked against its Adler-32. RangeFailure, DefectFailure.
  async archivLesen(n) {
    if (!Number.isInteger(n) || n < 1 || n > this.mitglieder) throw new RangeFailure(`member ${n} does not exist`);
    const anfang = this.eintraege[n - 1].offset;
    return this.archivPruefen(n, await this.quelle.lesen(anfang, this.eintraege[n].offset - anfang));
  }

  archivPruefen(n, bytes) {
    if (hex8(adler32(bytes)) !== this.eintraege[n - 1].pruefsumme) {
      throw new DefectFailure(`member ${n} checksum does not match`);
    }
    return bytes;
  }

  // DateiLaden: member n's file bytes. Throws EndeMeldung: DefektAnzeigen (read, checksum, no
  // entry, too large), general report 9 (archive cannot be unpacked) or 10 (no such member).
  async DateiLaden(n) {
    const archiv = await bewacht(Ort.DateiLaden, () => this.archivLesen(n));
    return bewacht(Ort.Entpacken, () => entpacken(archiv));
  }

  // The archives of members n to m (n <= m) in one read, for going through many members: a
  // function that gives member k's file bytes (k from n to m), checked and unpacked as DateiLaden
  // does it. Throws EndeMeldung (location 10) when the bytes cannot be read.
  async mitgliederLesen(n, m) {
    const anfang = this.eintraege[n - 1].offset;
    const bytes = await bewacht(Ort.DateiLaden, () => {
      if (!(n >= 1 && m >= n && m <= this.mitglieder)) throw new RangeFailure(`members ${n} to ${m} do not exist`);
      return this.quelle.lesen(anfang, this.eintraege[m].offset - anfang);
    });
    return async (k) => {
      const archiv = await bewacht(Ort.DateiLaden, () => this.archivPruefen(k,
        bytes.subarray(this.eintraege[k - 1].offset - anfang, this.eintraege[k].offset - anfang)));
      return bewacht(Ort.Entpacken, () => entpacken(archiv));
    };
  }
}
