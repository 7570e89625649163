// The link handler's rules: member, anchor, command and external links.
#include "link_regeln.h"


#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "dateiarten.h"
#include "feld_zahl.h"
#include "meldung.h"
#include "seiten_anfrage.h"
#include "sprache.h"

namespace pagora {

namespace {

// Status texts and their numbers in the language table.
constexpr int kTextInternerLink = 20;
constexpr int kTextBeenden = 10;
constexpr int kTextTextsuche = 14;
constexpr int kTextVolltextsuche = 37;
constexpr int kTextDrucken = 8;
constexpr int kTextStartseite = 6;
constexpr int kTextZurueck = 3;
constexpr int kTextVorwaerts = 4;
constexpr int kTextSprache = 15;

constexpr std::string_view kSuchenPraefix = "search:";
constexpr std::string_view kSprachePraefix = "language:";

// The extension from the last "." on, unless a path or drive separator follows it.
std::string dateiEndung(std::string_view pfad) {
  const std::size_t punkt = pfad.find_last_of('.');
  if (punkt == std::string_view::npos) return {};
  if (pfad.find_first_of("\\:/", punkt) != std::string_view::npos) return {};
  return grossAscii(ohneRand(pfad.substr(punkt)));
}

bool beginntMitKlein(std::string_view text, std::string_view praefix) {
  return text.size() >= praefix.size() && kleinAscii(text.substr(0, praefix.size())) == praefix;
}

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A path of a link resolved against the container's folder.
QString aufgeloest(std::string_view pfad, const QString& ordner) {
  QString p = qs(pfad);
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(QDir::isAbsolutePath(p) ? p : ordner + p);
}

// True when `pfad` and the folder `ordner` share a folder below the root: a link from the
// container to a neighbour ("../shared/x") was written relative, one to "/tmp/x" absolute.
bool gemeinsamerOrdner(const QString& pfad, const QString& ordner) {
  const qsizetype zweiter = ordner.indexOf(QLatin1Char('/'), 1);
  return zweiter > 0 && pfad.startsWith(ordner.left(zweiter + 1));
}

// The number of a member link "?N" or "?N#a", or nothing when the text there is no number.
std::optional<int> mitgliedsNummerLesen(std::string_view link) {
  const std::size_t raute = link.find('#');
  return zahlLesen(link.substr(1, raute == std::string_view::npos ? link.npos : raute - 1));
}

LinkAktion mitgliedLink(std::string_view link, std::string_view ziel, const LinkUmgebung& u,
                        bool& ladenAktiv) {
  if (ladenAktiv) return {};
  const std::size_t raute = link.find('#');
  const std::string_view anker = raute == std::string_view::npos ? std::string_view{} : link.substr(raute + 1);
  // A query a page wrote itself ("?page=2") or a number past the table names no member: the
  // click does nothing, as a reader's click never ends the program.
  const std::optional<int> gelesen = mitgliedsNummerLesen(link);
  if (!gelesen || !u.dateiNamen.vorhanden() || *gelesen < 1 ||
      static_cast<std::size_t>(*gelesen) > u.dateiNamen.size()) {
    return {};
  }
  ladenAktiv = true;
  const int n = *gelesen;
  const std::string name(ohneRand(kleinAscii(u.dateiNamen[static_cast<std::size_t>(n) - 1])));
  LinkAktion a;
  a.mitglied = static_cast<std::size_t>(n);
  if (istAnzeigeendung(name)) {
    a.art = LinkAktion::Art::MitgliedZeigen;
    a.anker = std::string(anker);
    a.ziel = std::string(ziel);
  } else {
    a.art = LinkAktion::Art::MitgliedHerunterladen;
    a.name = name;
  }
  return a;
}

LinkAktion ankerLink(std::string_view link) {
  LinkAktion a;
  if (grossAscii(ohneRand(link)) == "#TOP") {
    a.art = LinkAktion::Art::NachOben;
  } else {
    a.art = LinkAktion::Art::AnkerZeigen;
    a.anker = std::string(link.substr(1));
  }
  return a;
}

bool erlaubt(const std::string& feld) { return zahlAusText(feld) == 0; }

LinkAktion befehlsLink(std::string_view link, const LinkUmgebung& u) {
  using Art = LinkAktion::Art;
  const BefehlsLink b = befehlLesen(link);
  const TKopfdaten& k = *u.kopf;
  LinkAktion a;
  switch (b.befehl) {
    case Befehl::Exit: a.art = Art::Beenden; break;
    case Befehl::SearchOnThisPage:
      if (erlaubt(k.EinschraenkungenSuchen)) a.art = Art::TextSuchen;
      break;
    case Befehl::Search:
      if (erlaubt(k.VolltextsucheAktivieren)) a.art = Art::VolltextUmschalten;
      break;
    case Befehl::SearchText:
      if (erlaubt(k.VolltextsucheAktivieren)) {
        a.art = Art::VolltextSuchen;
        a.text = b.argument;
      }
      break;
    case Befehl::Print:
      if (erlaubt(k.EinschraenkungenDrucken)) a.art = Art::Drucken;
      break;
    case Befehl::Home: a.art = Art::Startseite; break;
    case Befehl::Back:
      if (u.zurueckAktiv) a.art = Art::Zurueck;
      break;
    case Befehl::Forward:
      if (u.vorwaertsAktiv) a.art = Art::Vorwaerts;
      break;
    case Befehl::Language: {
      const std::optional<int> i = zahlLesen(b.argument);
      if (i && *i >= 0 && *i < u.sprachEintraege) {
        a.art = Art::SpracheWaehlen;
        a.sprache = *i;
      }
      break;
    }
    case Befehl::Unbekannt: break;
  }
  return a;
}

LinkAktion externerLink(std::string_view link, const LinkUmgebung& u) {
  LinkAktion a;
  if (u.kopf->EinschraenkungenExterneLinks != "0") return a;
  // The file's path without the anchor and without a query (which a disk page may carry).
  const std::string_view pfad = link.substr(0, link.find_first_of("#?"));
  if (beginntMitKlein(link, "http://") || beginntMitKlein(link, "https://")) {
    a.art = LinkAktion::Art::ShellOeffnen;
    a.text = std::string(link);
  } else if (seitenansichtZeigt(dateiEndung(pfad))) {
    // The existence test uses the path without the anchor, so a disk page with an anchor opens.
    if (QFileInfo(aufgeloest(pfad, u.ordner)).isFile()) a.art = LinkAktion::Art::SelbstFolgen;
  } else {
    a.art = LinkAktion::Art::ShellOeffnen;
    a.text = std::string(link);
  }
  return a;
}

}  // namespace

BefehlsLink befehlLesen(std::string_view link) {
  const std::string_view befehl = ohneRand(link.empty() ? link : link.substr(1));
  const std::string klein = kleinAscii(befehl);
  BefehlsLink b;
  if (klein == "exit") {
    b.befehl = Befehl::Exit;
  } else if (klein == "searchonthispage") {
    b.befehl = Befehl::SearchOnThisPage;
  } else if (klein == "search") {
    b.befehl = Befehl::Search;
  } else if (klein.starts_with(kSuchenPraefix)) {
    b.befehl = Befehl::SearchText;
    b.argument = std::string(befehl.substr(kSuchenPraefix.size()));
  } else if (klein == "print") {
    b.befehl = Befehl::Print;
  } else if (klein == "home") {
    b.befehl = Befehl::Home;
  } else if (klein == "back") {
    b.befehl = Befehl::Back;
  } else if (klein == "forward") {
    b.befehl = Befehl::Forward;
  } else if (klein.starts_with(kSprachePraefix)) {
    b.befehl = Befehl::Language;
    b.argument = std::string(befehl.substr(kSprachePraefix.size()));
  }
  return b;
}

bool istAnzeigeendung(std::string_view name) { return seitenansichtZeigt(dateiEndung(ohneRand(name))); }

LinkAktion HTMLHotSpotTargetClick(std::string_view link, std::string_view ziel,
                                  const LinkUmgebung& umgebung, bool& ladenAktiv) {
  return bewacht(ViewerLocation::kLinkKlick, [&]() -> LinkAktion {
    if (link.empty()) return {};
    switch (link.front()) {
      case '?': return mitgliedLink(link, ziel, umgebung, ladenAktiv);
      case '#': return ankerLink(link);
      case '*': return befehlsLink(link, umgebung);
      default: return externerLink(link, umgebung);
    }
  });
}

std::string startLink(const TKopfdaten& kopf) {
  return "?" + std::string(ohneRand(kopf.StartNummer));
}

std::string HTMLHotSpotTargetCovered(std::string_view link, const Sprache& sprache,
                                     const std::vector<std::string>& sprachNamen) {
  return bewacht(ViewerLocation::kLinkStatus, [&]() -> std::string {
    if (link.empty()) return {};
    if (link.front() == '#' || (link.front() == '?' && mitgliedsNummerLesen(link))) {
      return sprache.SprachText(kTextInternerLink);
    }
    if (link.front() != '*') return std::string(link);
    const BefehlsLink b = befehlLesen(link);
    switch (b.befehl) {
      case Befehl::Exit: return sprache.SprachText(kTextBeenden);
      case Befehl::SearchOnThisPage: return sprache.SprachText(kTextTextsuche);
      case Befehl::Search: return sprache.SprachText(kTextVolltextsuche);
      case Befehl::SearchText: return sprache.SprachText(kTextVolltextsuche) + ": " + b.argument;
      case Befehl::Print: return sprache.SprachText(kTextDrucken);
      case Befehl::Home: return sprache.SprachText(kTextStartseite);
      case Befehl::Back: return sprache.SprachText(kTextZurueck);
      case Befehl::Forward: return sprache.SprachText(kTextVorwaerts);
      case Befehl::Language: {
        const std::optional<int> i = zahlLesen(b.argument);
        if (!i || *i < 0 || static_cast<std::size_t>(*i) >= sprachNamen.size()) return {};
        return sprache.SprachText(kTextSprache) + ": " + sprachNamen[static_cast<std::size_t>(*i)];
      }
      case Befehl::Unbekannt: return {};
    }
    return {};
  });
}

std::string linkTextAusUrl(const QUrl& url, const QString& ordner, const QUrl& aktuell) {
  if (url.isEmpty()) return {};
  // A file URL names the same file as the container URL of its path.
  if (url.isLocalFile()) {
    QUrl alsContainer = containerUrlFuerDatei(url);
    // A query stays with a file, never with a folder (which would read as a member link).
    if (url.hasQuery() && !url.path().endsWith(QLatin1Char('/'))) alsContainer.setQuery(url.query());
    return linkTextAusUrl(alsContainer, ordner, aktuell);
  }
  if (quelleAusUrl(url).empty()) return url.toString().toStdString();
  const std::string fragment =
      url.hasFragment() ? "#" + url.fragment(QUrl::FullyDecoded).toStdString() : std::string();
  QString pfad = url.path(QUrl::FullyDecoded);
  pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));

  // A command link: from the first path segment that starts with "*" on.
  const qsizetype ab = !ordner.isEmpty() && pfad.startsWith(ordner) ? ordner.size() - 1 : 0;
  const qsizetype stern = pfad.indexOf(QLatin1String("/*"), ab);
  if (stern >= 0) {
    std::string befehl = pfad.mid(stern + 1).toStdString();
    if (url.hasQuery()) befehl += "?" + url.query(QUrl::FullyDecoded).toStdString();
    return befehl + fragment;
  }
  if (pfad.endsWith(QLatin1Char('/')) && url.hasQuery()) {
    if (url.hasFragment() && aktuell.isValid() &&
        url.adjusted(QUrl::RemoveFragment) == aktuell.adjusted(QUrl::RemoveFragment)) {
      return fragment;
    }
    return "?" + url.query(QUrl::FullyDecoded).toStdString() + fragment;
  }
  // As the author wrote it: relative to the container's folder, "../" included, with its query.
  if (!ordner.isEmpty() && pfad.startsWith(ordner)) {
    pfad = pfad.mid(ordner.size());
  } else if (!ordner.isEmpty() && QDir::isAbsolutePath(pfad) && gemeinsamerOrdner(pfad, ordner)) {
    pfad = QDir(ordner).relativeFilePath(pfad);
  }
  const std::string query = url.hasQuery() ? "?" + url.query(QUrl::FullyDecoded).toStdString() : std::string();
  return pfad.toStdString() + query + fragment;
}

QUrl shellUrl(std::string_view link, const QString& ordner) {
  static const QRegularExpression kSchema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  const QString text = qs(link);
  if (kSchema.match(text).hasMatch()) return QUrl(text);
  return QUrl::fromLocalFile(aufgeloest(link.substr(0, link.find_first_of("#?")), ordner));
}

bool formularAnBrowser(const QUrl& adresse, const TKopfdaten& kopf) {
  if (kopf.EinschraenkungenExterneLinks != "0") return false;
  const QString schema = adresse.scheme().toLower();
  return schema == QLatin1String("http") || schema == QLatin1String("https");
}

}  // namespace pagora
