// The rules the options dialog and the wizard share, apart from their widgets.
#include "optionen_regeln.h"

#include "dateiarten.h"

namespace pagora {

namespace {

// Index of the dot that starts the extension of the last path part, or -1.
qsizetype endungsPunkt(const QString& pfad) {
  // teil is the index just past the last slash, or 0 when there is none, so a dot before it lies
  // in a folder name. For "/a.b/name", teil is 5 and punkt is 2, so the result is -1.
  const qsizetype teil = pfad.lastIndexOf(QLatin1Char('/')) + 1;
  const qsizetype punkt = pfad.lastIndexOf(QLatin1Char('.'));
  // With >= a dot at teil itself counts, so a name that is all extension (".out") loses all of it.
  return punkt >= teil ? punkt : -1;
}

}  // namespace

QString ohneEndung(const QString& pfad) {
  const qsizetype punkt = endungsPunkt(pfad);
  return punkt < 0 ? pfad : pfad.left(punkt);
}

QString endungGross(const QString& pfad) {
  const qsizetype punkt = endungsPunkt(pfad);
  return punkt < 0 ? QString() : pfad.mid(punkt).toUpper();
}

QString ausgabeArtRegel(const QString& text, bool container) {
  QString name = ohneEndung(text.trimmed());
  if (container) {
    // Only a container gets the extension that neueEndung gives. An executable keeps the bare
    // name.
    name += QString::fromStdString(neueEndung(Dateiart::Container));
  }
  return name;
}

std::vector<DateitypEintrag> dateitypenZerlegen(const std::string& dateitypen) {
  std::vector<DateitypEintrag> eintraege;
  const QString text = QString::fromStdString(dateitypen);
  for (const QString& teil : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    // The first character is the flag, and only '1' means embedded. The rest is kept as stored,
    // case included, so "0zip" gives "zip".
    eintraege.push_back({teil.mid(1), teil.startsWith(QLatin1Char('1'))});
  }
  return eintraege;
}

std::string dateitypenZusammensetzen(const std::vector<DateitypEintrag>& eintraege) {
  QStringList teile;
  for (const auto& e : eintraege) {
    teile << (e.eingebettet ? QStringLiteral("1") : QStringLiteral("0")) + e.endung.toUpper().trimmed();
  }
  return teile.join(QLatin1Char('/')).toStdString();
}

std::string feldText(const QString& text, int breite) {
  QString teil = text.left(breite);
  std::string bytes = teil.toStdString();
  // Cutting to breite characters can still leave more than breite UTF-8 bytes, so characters come
  // off the end one at a time. A trailing surrogate pair is removed whole. For "ab€" with breite 4
  // there are 5 bytes; dropping the € leaves "ab" at 2 bytes.
  while (bytes.size() > static_cast<std::size_t>(breite) && !teil.isEmpty()) {
    teil.chop(teil.size() >= 2 && teil.back().isLowSurrogate() ? 2 : 1);
    bytes = teil.toStdString();
  }
  return bytes;
}

bool passtInsFeld(const QString& text, int breiteBytes) { return text.toUtf8().size() <= breiteBytes; }

bool fenstergroesseGueltig(const QString& text) {
  // Four digits at most keeps toInt far from overflow. "0000" passes the digit loop but fails the
  // test for greater than zero.
  if (text.isEmpty() || text.size() > 4) return false;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return text.toInt() > 0;
}

int feldZahl(const std::string& feld) {
  bool ok = false;
  // Blank or non-numeric text fails toInt, so ok stays false and -1 comes back.
  const int zahl = QString::fromStdString(feld).trimmed().toInt(&ok, 10);
  return ok ? zahl : -1;
}

QString zahlAnzeige(const std::string& feld) {
  const QString text = QString::fromStdString(feld).trimmed();
  bool ok = false;
  const int zahl = text.toInt(&ok, 10);
  // A field that trims to empty fails toInt and shows as an empty string.
  return ok ? QString::number(zahl) : text;
}

QString namensFilter(const QString& beschreibung, const QStringList& muster) {
  QStringList alle = muster;
  for (const QString& m : muster) {
    // Only patterns that change when upper-cased get a second entry: "*.pgx" adds "*.PGX", while
    // "*" is listed once.
    if (m.toUpper() != m) {
      alle << m.toUpper();
    }
  }
  return beschreibung + QStringLiteral(" (") + alle.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString namensFilter(const QString& beschreibung, Dateiart art, bool nurAngezeigte) {
  return beschreibung + QStringLiteral(" (") + QString::fromStdString(dateiMuster(art, nurAngezeigte)) +
         QLatin1Char(')');
}

Dateiart dateiartVonPfad(const QString& pfad, bool* angezeigt) {
  const std::string endung = endungGross(pfad).toStdString();
  // Without an extension, angezeigt is set false and the extension table is not asked.
  if (angezeigt != nullptr) *angezeigt = !endung.empty() && istAngezeigteEndung(endung);
  return endung.empty() ? Dateiart::Sonstige : dateiartVon(endung);
}

}  // namespace pagora
