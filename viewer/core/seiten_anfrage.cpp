// The page view's requests: members, wrapper pages and files beside the container.
#include "seiten_anfrage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <string_view>
#include <utility>

#include "dateiarten.h"
#include "feld_zahl.h"
#include "meldung.h"
#include "mitglied_speicher.h"
#include "rahmen_einsetzen.h"
#include "rahmen_ziel.h"

namespace pagora {

namespace {

const QByteArray kHtmlTyp = QByteArrayLiteral("text/html");

// The upper-case extension of a stored name, from its last "." on (empty when it has none).
std::string endung(std::string_view name) {
  // Looking for "/" as well stops a dot in a folder name from counting. "dir.x/bild" gives empty,
  // and "dir.x/bild.gif" gives ".GIF".
  const std::size_t punkt = name.find_last_of("./");
  if (punkt == std::string_view::npos || name[punkt] != '.') return {};
  return grossAscii(name.substr(punkt));
}

// The member number after the "?"; a negative number names no member.
std::size_t mitgliedsNummer(std::string_view quelle) {
  // Callers pass `quelle` starting with "?", so substr(1) drops it. Only a negative result is
  // rejected here.
  const int n = zahlAusText(quelle.substr(1));
  if (n < 0) throw RangeFailure("member " + std::to_string(n) + " does not exist");
  return static_cast<std::size_t>(n);
}

QByteArray alsBytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

Anfrageart anfrageartAusKopfzeilen(const QMap<QByteArray, QByteArray>& kopfzeilen) {
  QByteArray ziel;
  QByteArray akzeptiert;
  // Keys are compared trimmed and in lower case. If differently cased keys both match, the one
  // that comes later in the map's order wins.
  for (auto it = kopfzeilen.cbegin(); it != kopfzeilen.cend(); ++it) {
    const QByteArray name = it.key().trimmed().toLower();
    if (name == "sec-fetch-dest") ziel = it.value().trimmed().toLower();
    if (name == "accept") akzeptiert = it.value().trimmed().toLower();
  }
  // Sec-Fetch-Dest decides whenever present. For example, "image" gives Bild even when Accept
  // starts with text/html.
  if (!ziel.isEmpty()) {
    return ziel == "document" || ziel == "frame" || ziel == "iframe" ? Anfrageart::Seite
                                                                       : Anfrageart::Bild;
  }
  return akzeptiert.startsWith("text/html") ? Anfrageart::Seite : Anfrageart::Bild;
}

bool rahmenAusKopfzeilen(const QMap<QByteArray, QByteArray>& kopfzeilen) {
  for (auto it = kopfzeilen.cbegin(); it != kopfzeilen.cend(); ++it) {
    // The first matching key decides. Without the header the answer is false.
    if (it.key().trimmed().toLower() == "sec-fetch-dest") {
      const QByteArray ziel = it.value().trimmed().toLower();
      return ziel == "frame" || ziel == "iframe";
    }
  }
  return false;
}

QByteArray bildSeite(std::size_t n) {
  return "<HTML><BODY><IMG SRC=\"?" + QByteArray::number(static_cast<qulonglong>(n)) +
         "\" BORDER=0></BODY></HTML>";
}

QByteArray klangSeite(std::size_t n) {
  return "<HTML><BGSOUND SRC=\"?" + QByteArray::number(static_cast<qulonglong>(n)) +
         "\" LOOP=1><BODY><FONT FACE=\"Arial\" SIZE=\"+1\">Sound</FONT></BODY></HTML>";
}

QByteArray mimeTypFuer(const QString& name) {
  // The extension table is checked first. QMimeDatabase then matches by extension only and never
  // reads the file. Its default type, or an invalid one, becomes application/octet-stream.
  const std::string_view tabelle = mimeTypVon(endung(name.toStdString()));
  if (!tabelle.empty()) return QByteArray(tabelle.data(), static_cast<qsizetype>(tabelle.size()));
  const QMimeType typ = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  if (!typ.isValid() || typ.isDefault()) return QByteArrayLiteral("application/octet-stream");
  return typ.name().toLatin1();
}

std::string quelleAusUrl(const QUrl& url) {
  if (url.scheme() != QLatin1String(kPgxSchema.data(), static_cast<qsizetype>(kPgxSchema.size())) ||
      url.host() != QLatin1String(kPgxHost.data(), static_cast<qsizetype>(kPgxHost.size()))) {
    return {};
  }
  const QString pfad = url.path(QUrl::FullyDecoded);
  if (pfad.endsWith(QLatin1Char('/')) && url.hasQuery()) {
    return "?" + url.query(QUrl::FullyDecoded).toStdString();
  }
  QString datei = pfad;
  datei.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return datei.toStdString();
}

QUrl containerUrlFuerDatei(const QUrl& dateiUrl) {
  QUrl ziel;
  ziel.setScheme(QString::fromLatin1(kPgxSchema.data(), static_cast<qsizetype>(kPgxSchema.size())));
  ziel.setHost(QString::fromLatin1(kPgxHost.data(), static_cast<qsizetype>(kPgxHost.size())));
  ziel.setPath(dateiUrl.path());
  if (dateiUrl.hasFragment()) {
    ziel.setFragment(dateiUrl.fragment());
  }
  return ziel;
}

QUrl mitgliedUrl(const QString& ordner, std::size_t n, std::string_view anker) {
  QUrl url;
  url.setScheme(QString::fromLatin1(kPgxSchema.data(), static_cast<qsizetype>(kPgxSchema.size())));
  url.setHost(QString::fromLatin1(kPgxHost.data(), static_cast<qsizetype>(kPgxHost.size())));
  // DecodedMode lets QUrl percent-encode characters of the folder such as blanks.
  url.setPath(ordner, QUrl::DecodedMode);
  url.setQuery(QString::number(static_cast<qulonglong>(n)));
  if (!anker.empty()) {
    url.setFragment(QString::fromUtf8(anker.data(), static_cast<qsizetype>(anker.size())),
                    QUrl::DecodedMode);
  }
  return url;
}

QByteArray auswahlSperren(const QByteArray& seite) {
  static const QByteArray kStil =
      "<STYLE>*{-webkit-user-select:none !important;user-select:none !important}</STYLE>";
  // Inserting ASCII bytes into UTF-16 text would break it, so such pages are left untouched.
  if (seite.startsWith("\xFF\xFE") || seite.startsWith("\xFE\xFF")) return seite;
  qsizetype pos = seite.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  qsizetype nach = pos;
  while (nach < seite.size() && (seite[nach] == ' ' || seite[nach] == '\t' || seite[nach] == '\r' ||
                                 seite[nach] == '\n')) {
    ++nach;
  }
  // Blanks are skipped only to find the doctype, which is matched case-insensitively. The style
  // goes after its ">". Without a doctype, or without a ">", it goes at `pos`, which is 0 or just
  // past a UTF-8 BOM.
  if (seite.mid(nach, 9).toUpper() == "<!DOCTYPE") {
    const qsizetype ende = seite.indexOf('>', nach);
    if (ende >= 0) pos = ende + 1;
  }
  QByteArray out = seite;
  out.insert(pos, kStil);
  return out;
}

SeitenAnfragen::SeitenAnfragen(const MitgliedSpeicher& speicher, bool externeLinksGesperrt)
    : m_speicher(speicher), m_externeLinksGesperrt(externeLinksGesperrt) {
  // Seitenstrom starts as an answered, empty HTML document. An "other kind" member requested
  // before any page therefore gets an empty page.
  m_seitenstrom = {true, {}, kHtmlTyp};
}

void SeitenAnfragen::startRahmenSetzen(std::vector<std::string> rahmen, bool aktiv) {
  m_startRahmen = std::move(rahmen);
  m_startRahmenAktiv = aktiv;
}

Antwort SeitenAnfragen::anfrage(const QUrl& url, Anfrageart art, bool imRahmen) {
  std::string quelle = quelleAusUrl(url);
  if (quelle.empty()) return {};
  if (quelle.front() == '?') {
    // "?N" names a member only as a page's own reference, which resolves to the container's
    // folder (or to the folder of a page on disk beside it). A folder in front ("a/?2") is a
    // file path, as it was in the pages' source; otherwise a page could frame itself through
    // ever new addresses, one level deeper each time.
    const QString ordner = url.path(QUrl::FullyDecoded);
    // In that case the path without its query becomes the source, so the request is served from
    // disk as a file rather than as a member.
    if (ordner != m_speicher.ordner() && !QFileInfo(ordner).isDir()) {
      quelle = ordner.toStdString();
    }
  }
  return art == Anfrageart::Seite ? HTMLStreamRequest(quelle, imRahmen) : HTMLImageRequest(quelle);
}

Antwort SeitenAnfragen::dateiVonPlatte(std::string_view pfad) const {
  // HTMLImageRequest reaches here without its own scripts check, so this test alone keeps image
  // requests off the disk while scripts run.
  if (m_skripte) return {};
  QString p = QString::fromUtf8(pfad.data(), static_cast<qsizetype>(pfad.size()));
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A relative path is joined to the container's folder. cleanPath then resolves "." and "..", so
  // "../x" names a file in the parent folder.
  const QString voll = QDir::cleanPath(QDir::isAbsolutePath(p) ? p : m_speicher.ordner() + p);
  QFile f(voll);
  const QFileInfo info(voll);
  // A missing file, a directory or a file that cannot be opened all give an unanswered reply.
  if (!info.isFile() || !f.open(QIODevice::ReadOnly)) return {};
  // Never more than the file's own size: pseudo-files such as those under /proc report 0 and
  // would otherwise be read without end.
  return {true, f.read(info.size()), mimeTypFuer(voll)};
}

Antwort SeitenAnfragen::HTMLStreamRequest(std::string_view quelle, bool imRahmen) {
  if (quelle.empty() || quelle.front() != '?') {
    // The empty document is also stored in Seitenstrom, so it replaces what that held.
    if (m_externeLinksGesperrt || m_skripte) {
      m_seitenstrom = {true, {}, kHtmlTyp};
      return m_seitenstrom;
    }
    Antwort datei = dateiVonPlatte(quelle);
    // Only answers typed text/html get the selection style. Images and other files pass through
    // unchanged.
    if (m_auswahlGesperrt && datei.mimeTyp == kHtmlTyp) datei.daten = auswahlSperren(datei.daten);
    return datei;
  }
  std::size_t n = 0;
  Dateiart art = Dateiart::Sonstige;
  // Only the number parsing and the name lookup run inside bewacht with kSeitenAnfrage. The
  // DateiLaden calls further down run outside it.
  bewacht(ViewerLocation::kSeitenAnfrage, [&] {
    n = mitgliedsNummer(quelle);
    art = dateiartVon(endung(m_speicher.DateiName(n)));
  });
  if (imRahmen && art != Dateiart::Seite && art != Dateiart::Klang) {
    // A frame shows the member itself, with its own type.
    return HTMLImageRequest(quelle);
  }
  if (art == Dateiart::Seite) {
    QByteArray seite = m_speicher.DateiLaden(n);
    // RahmenEinsetzen removes the items it uses from m_startRahmen. Clearing the active flag
    // afterwards limits the start frames to this one page, even if items are left.
    if (!m_startRahmen.empty() && m_startRahmenAktiv) {
      seite = bewacht(ViewerLocation::kRahmenEinsetzen, [&] {
        return alsBytes(RahmenEinsetzen(std::string_view(seite.constData(), static_cast<std::size_t>(seite.size())),
                                        m_startRahmen));
      });
      m_startRahmenAktiv = false;
    }
    if (!m_rahmenZielName.empty()) {
      bool ersetzt = false;
      seite = rahmenQuelleSetzen(seite, m_rahmenZielName, m_rahmenZielQuelle, ersetzt);
      // The target stays pending through pages without that frame and is dropped only once a page
      // actually had it.
      if (ersetzt) m_rahmenZielName.clear();
    }
    m_seitenstrom = {true, std::move(seite), kHtmlTyp};
  } else if (art == Dateiart::Bild) {
    m_seitenstrom = {true, bildSeite(n), kHtmlTyp};
  } else if (art == Dateiart::Klang) {
    m_seitenstrom = {true, klangSeite(n), kHtmlTyp};
  } else {
    // Any other kind: Seitenstrom goes out as the previous request left it.
    return m_seitenstrom;
  }
  // Wrapper pages get the selection style as well. The "other kind" branch returns earlier, so the
  // old Seitenstrom is returned as it was stored.
  if (m_auswahlGesperrt) m_seitenstrom.daten = auswahlSperren(m_seitenstrom.daten);
  return m_seitenstrom;
}

Antwort SeitenAnfragen::HTMLImageRequest(std::string_view quelle) {
  if (!quelle.empty() && quelle.front() == '?') {
    const std::size_t n =
        bewacht(ViewerLocation::kBildAnfrage, [&] { return mitgliedsNummer(quelle); });
    // Large members are not loaded. The answer carries only the type and stromMitglied, with empty
    // `daten`, and Seitenstrom is left unchanged.
    if (m_speicher.istGross(n)) {
      // Served as a stream; Seitenstrom keeps what it holds.
      Antwort strom;
      strom.beantwortet = true;
      strom.mimeTyp = mimeTypFuer(QString::fromUtf8(m_speicher.DateiName(n)));
      strom.stromMitglied = n;
      return strom;
    }
    QByteArray bytes = m_speicher.DateiLaden(n);
    // A loaded member replaces Seitenstrom, so a later "other kind" page request repeats these
    // bytes.
    m_seitenstrom = {true, std::move(bytes),
                     mimeTypFuer(QString::fromUtf8(m_speicher.DateiName(n)))};
    return m_seitenstrom;
  }
  if (m_externeLinksGesperrt) return {};
  Antwort datei = dateiVonPlatte(quelle);
  // Only a disk file that was actually read replaces Seitenstrom.
  if (datei.beantwortet) m_seitenstrom = datei;
  return datei;
}

Antwort SeitenAnfragen::logoBildAnfrage(std::string_view quelle) {
  // Logo requests never read the disk. Every member, large ones included, is loaded whole and
  // stored in Seitenstrom.
  if (quelle.empty() || quelle.front() != '?') return {};
  const std::size_t n =
      bewacht(ViewerLocation::kLogoBildAnfrage, [&] { return mitgliedsNummer(quelle); });
  QByteArray bytes = m_speicher.DateiLaden(n);
  m_seitenstrom = {true, std::move(bytes),
                   mimeTypFuer(QString::fromUtf8(m_speicher.DateiName(n)))};
  return m_seitenstrom;
}

}  // namespace pagora
