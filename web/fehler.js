// The failure family of the viewer, its location numbers and the report each failure shows.

export class Failure extends Error {
  get typName() { return 'Failure'; }
}
export class DefectFailure extends Failure {
  get typName() { return 'DefectFailure'; }
}
export class NotAContainerFailure extends Failure {
  get typName() { return 'NotAContainerFailure'; }
}
export class NewerVersionFailure extends Failure {
  get typName() { return 'NewerVersionFailure'; }
}
export class ConvertFailure extends Failure {
  get typName() { return 'ConvertFailure'; }
}
export class RangeFailure extends Failure {
  get typName() { return 'RangeFailure'; }
}
export class ZipFailure extends Failure {
  get typName() { return 'ZipFailure'; }
}
export class IoFailure extends Failure {
  get typName() { return 'IoFailure'; }
}
export class TextDefectFailure extends Failure {
  get typName() { return 'TextDefectFailure'; }
}

// A remote container whose bytes changed while it was read: it is opened again, never mixed.
export class GeaendertFailure extends Failure {
  get typName() { return 'GeaendertFailure'; }
}

// The viewer's location numbers of the operations the reader shares with it.
export const Ort = {
  MarkeSuchen: 7,
  KopfLesen: 8,
  Entpacken: 9,
  DateiLaden: 10,
  FensterEinrichten: 11,
  VerzeichnisLesen: 12,
  BildAnfrage: 14,
  ContainerOeffnen: 18,
  StartseiteZeigen: 19,
  LinkKlick: 21,
  LinkStatus: 22,
  RahmenEinsetzen: 23,
  SeitenAnfrage: 24,
};

// The report that ends the reading: `art` is one of FehlerAnzeigen, KeineDateiAnzeigen,
// VersionFehlerAnzeigen, DefektAnzeigen, DefektAnzeigenFest.
export class EndeMeldung extends Error {
  constructor(art, { ort = 0, nachricht = '', typName = '', pfad = '' } = {}) {
    super(nachricht || art);
    this.art = art;
    this.ort = ort;
    this.nachricht = nachricht;
    this.typName = typName;
    this.pfad = pfad;
  }
}

// The one mapping from a failure to its report, as the viewer makes it.
export function meldungAus(f, ort, pfad = '') {
  if (f instanceof TextDefectFailure) return new EndeMeldung('DefektAnzeigenFest');
  if (f instanceof DefectFailure) return new EndeMeldung('DefektAnzeigen');
  if (f instanceof NotAContainerFailure) return new EndeMeldung('KeineDateiAnzeigen', { pfad });
  if (f instanceof NewerVersionFailure) return new EndeMeldung('VersionFehlerAnzeigen', { pfad });
  return new EndeMeldung('FehlerAnzeigen', { ort, nachricht: f.message, typName: f.typName });
}

// Runs `body` (sync or async) as the guarded operation `ort`: a Failure becomes its EndeMeldung;
// an EndeMeldung of an inner operation and anything else pass unchanged.
export async function bewacht(ort, body, pfad = '') {
  try {
    return await body();
  } catch (f) {
    if (f instanceof Failure && !(f instanceof GeaendertFailure)) throw meldungAus(f, ort, pfad);
    throw f;
  }
}

// The fixed text of a language table that failed its check.
export const kDefektFestText = 'The Pagora-file is defective.';

// "%s" placeholders filled in turn; "%%" stands for "%".
export function formatText(vorlage, ...args) {
  let i = 0;
  return vorlage.replace(/%[s%]/g, (m) => (m === '%%' ? '%' : i < args.length ? String(args[i++]) : ''));
}

// The file name of `pfad` (blanks trimmed) without its folder.
export function dateiNameOhneOrdner(pfad) {
  const t = pfad.trim();
  const i = Math.max(t.lastIndexOf('/'), t.lastIndexOf('\\'));
  return i >= 0 ? t.substring(i + 1) : t;
}
