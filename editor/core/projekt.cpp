// New-project values and the .pgj project file: a 21-byte header and the scrambled body.
#include "projekt.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <filesystem>
#include <utility>

#include "codec.h"
#include "header.h"
#include "member_table.h"

namespace pagora {

namespace {

constexpr std::string_view kMagie = "*PGJ*";
constexpr std::string_view kSchreibVersion = "03";
constexpr int kErsteUnbekannteVersion = 4;
constexpr std::size_t kDateikopfBytes = 21;  // magic 5, version 2, length 6, checksum 8
constexpr std::size_t kVersionPos = 5;
constexpr std::size_t kLaengePos = 7;
constexpr std::size_t kLaengeZeichen = 6;
constexpr std::size_t kPruefsummePos = 13;
// Real bodies are far shorter (four paths, at most 40 file types, 95 option characters); this
// is the reader's buffer, and the writer keeps to it so that every file it writes reads back.
constexpr std::size_t kMaxKoerperBytes = 65001;
// The name of the item after the option block that holds `NurInnerhalb`.
constexpr std::string_view kNameNurInnerhalb = "NurInnerhalb";
// Versions 00 and 01 lack the two full-text search fields.
constexpr std::size_t kAlterOptionsblockZeichen = 74;

ProjektErgebnis fehlschlag(int text, MeldungSymbol symbol, std::string grund) {
  ProjektErgebnis ergebnis;
  ergebnis.erfolg = false;
  ergebnis.meldung.text = text;
  ergebnis.meldung.symbol = symbol;
  ergebnis.grund = std::move(grund);
  return ergebnis;
}

ProjektErgebnis keinProjekt(std::string grund) {
  return fehlschlag(kTextKeinProjekt, MeldungSymbol::Warnung, std::move(grund));
}

ProjektErgebnis nichtGespeichert(std::string grund) {
  return fehlschlag(kTextNichtGespeichert, MeldungSymbol::Fehler, std::move(grund));
}

const KopfFeld& feldVon(std::string TKopfdaten::*feld) {
  for (const auto& f : kKopfFelder) {
    if (f.field == feld) return f;
  }
  throw RangeFailure("unknown header field");
}

void setzen(TKopfdaten& kopf, std::string TKopfdaten::*feld, std::string_view wert) {
  feldSetzen(kopf, feldVon(feld), wert);
}

bool istReserve(const KopfFeld& f) {
  return f.field == &TKopfdaten::Reserve1 || f.field == &TKopfdaten::Reserve8;
}

QString dateiname(const std::string& pfad) { return QFile::decodeName(QByteArray::fromStdString(pfad)); }


// Reads up to `anzahl` bytes; returns false on an input/output error.
bool lesen(QFile& datei, std::size_t anzahl, std::string& ziel) {
  ziel.assign(anzahl, '\0');
  std::size_t gelesen = 0;
  while (gelesen < anzahl) {
    const qint64 n = datei.read(ziel.data() + gelesen, static_cast<qint64>(anzahl - gelesen));
    if (n < 0) return false;
    if (n == 0) break;
    gelesen += static_cast<std::size_t>(n);
  }
  ziel.resize(gelesen);
  return true;
}

// Takes the text up to the next "|" from `rest`, trimmed; false when there is no "|".
bool bisTrenner(std::string_view& rest, std::string& ziel) {
  const std::size_t strich = rest.find('|');
  if (strich == std::string_view::npos) return false;
  ziel = std::string(getrimmt(rest.substr(0, strich)));
  rest.remove_prefix(strich + 1);
  return true;
}

// Parses a plain body of `version` (0 to 3) into `offen`; false when it does not have the shape
// that version defines.
bool koerperLesen(std::string_view rest, int version, OffenesProjekt& offen) {
  TProjektOptionen& p = offen.Projekt;
  if (!bisTrenner(rest, p.Startdatei) || !bisTrenner(rest, p.Ausgabedatei)) return false;
  if (rest.empty()) return false;
  p.AusgabedateiArt = std::string(getrimmt(rest.substr(0, 1)));
  rest.remove_prefix(1);
  if (!bisTrenner(rest, p.LeistenBrandmarke)) return false;
  if (version >= 3 && !bisTrenner(rest, p.Dateitypen)) return false;

  const bool alt = version <= 1;
  if (rest.size() < (alt ? kAlterOptionsblockZeichen : kOptionsblockZeichen)) return false;
  std::size_t pos = 0;
  for (std::size_t i = kOptionsblockErstesFeld; i < kKopfFelder.size(); ++i) {
    const KopfFeld& f = kKopfFelder[i];
    if (alt && !f.inVersion1) continue;
    if (!istReserve(f)) offen.Kopfdaten.*f.field = std::string(rest.substr(pos, f.width));
    pos += f.width;
  }
  // The reserved fields are stepped over, so every later write puts their fixed values.
  setzen(offen.Kopfdaten, &TKopfdaten::Reserve1, "0");
  setzen(offen.Kopfdaten, &TKopfdaten::Reserve8, "00000000");
  // Items after the option block, each ended by "|", are options that older editors skip: they
  // read nothing past the block. Words and "name=value" settings; unknown items are ignored, a
  // missing one reads as off.
  rest.remove_prefix(pos);
  bool skripte = false;
  std::string eintrag;
  while (bisTrenner(rest, eintrag)) {
    if (eintrag == kSkripteWort) {
      skripte = true;
      continue;
    }
    const std::size_t gleich = eintrag.find('=');
    if (gleich == std::string::npos) continue;
    if (eintrag.compare(0, gleich, kNameNurInnerhalb) == 0) {
      p.NurInnerhalb = std::string(getrimmt(std::string_view(eintrag).substr(gleich + 1)));
    }
  }
  seitenSkripteSetzen(offen.Kopfdaten, skripte);
  return true;
}

}  // namespace

void NeuesProjekt(OffenesProjekt& offen, std::string_view programmOrdner, int sprachIndex) {
  offen.Projekt = TProjektOptionen{};
  std::string logo(programmOrdner);
  if (logo.empty() || logo.back() != '/') logo += '/';
  logo += kBrandmarkeStandard;
  offen.Projekt.LeistenBrandmarke = std::move(logo);

  TKopfdaten& k = offen.Kopfdaten;
  const std::array<std::pair<std::string TKopfdaten::*, std::string_view>, 27> werte{{
      {&TKopfdaten::VerzeichnisAnfang, ""},
      {&TKopfdaten::VerzeichnisEnde, ""},
      {&TKopfdaten::StartNummer, "2"},
      {&TKopfdaten::SpracheAuswahl, sprachIndex == kSprachIndexDeutsch ? "01" : "00"},
      {&TKopfdaten::FensterArt, "0"},
      {&TKopfdaten::FensterRahmen, "0"},
      {&TKopfdaten::FensterBeenden, "1"},
      {&TKopfdaten::FensterBreite, "795"},
      {&TKopfdaten::FensterHoehe, "570"},
      {&TKopfdaten::FensterFixiert, "0"},
      {&TKopfdaten::LeistenMenue, "0"},
      {&TKopfdaten::LeistenNav, "0"},
      {&TKopfdaten::LeistenStat, "0"},
      {&TKopfdaten::EinschraenkungenKopieren, "0"},
      {&TKopfdaten::EinschraenkungenDrucken, "0"},
      {&TKopfdaten::EinschraenkungenSuchen, "0"},
      {&TKopfdaten::VolltextsucheAktivieren, "1"},
      {&TKopfdaten::VolltextsucheErgebnisframe, ""},
      {&TKopfdaten::EinschraenkungenExterneLinks, "0"},
      {&TKopfdaten::EinschraenkungenTastenkombinationen, "0"},
      {&TKopfdaten::EinschraenkungenBildSpeichernUnter, "1"},
      {&TKopfdaten::PasswortStartAktiv, "0"},
      {&TKopfdaten::PasswortStart, ""},
      {&TKopfdaten::PasswortEndeAktiv, "0"},
      {&TKopfdaten::PasswortEnde, ""},
      {&TKopfdaten::Reserve1, "0"},
      {&TKopfdaten::Reserve8, "00000000"},
  }};
  for (const auto& [feld, wert] : werte) setzen(k, feld, wert);
  seitenSkripteSetzen(k, false);
}

ProjektErgebnis ProjektLaden(OffenesProjekt& offen, const std::string& pfad) {
  const QString name = dateiname(pfad);
  if (pfad.empty() || !QFileInfo(name).isFile()) {
    return fehlschlag(kTextNichtVorhanden, MeldungSymbol::Warnung, "no file at " + pfad);
  }
  QFile datei(name);
  if (!datei.open(QIODevice::ReadOnly)) {
    return fehlschlag(kTextNichtGeladen, MeldungSymbol::Fehler,
                      "cannot open: " + datei.errorString().toStdString());
  }
  std::string kopf;
  if (!lesen(datei, kDateikopfBytes, kopf)) {
    return fehlschlag(kTextNichtGeladen, MeldungSymbol::Fehler,
                      "cannot read: " + datei.errorString().toStdString());
  }
  if (kopf.size() < kDateikopfBytes) return keinProjekt("shorter than the 21-byte header");
  if (std::string_view(kopf).substr(0, kMagie.size()) != kMagie) return keinProjekt("no *PGJ* magic");

  const std::string_view versionText = std::string_view(kopf).substr(kVersionPos, 2);
  std::uint64_t version = 0;
  if (!dezimalLesen(versionText, version)) return keinProjekt("version is not two digits");
  if (version >= kErsteUnbekannteVersion) {
    return fehlschlag(kTextNeuereVersion, MeldungSymbol::Warnung,
                      "version " + std::string(versionText) + " is newer than 03");
  }

  const std::string_view laengeText =
      getrimmt(std::string_view(kopf).substr(kLaengePos, kLaengeZeichen));
  std::uint64_t laenge = 0;
  if (!dezimalLesen(laengeText, laenge)) return keinProjekt("length field is not a number");
  if (laenge > kMaxKoerperBytes) return keinProjekt("body length exceeds 65001 bytes");

  std::string koerper;
  if (!lesen(datei, laenge, koerper)) {
    return fehlschlag(kTextNichtGeladen, MeldungSymbol::Fehler,
                      "cannot read: " + datei.errorString().toStdString());
  }
  if (koerper.size() < laenge) return keinProjekt("body is shorter than its length field");
  if (PruefsummeHex(koerper) !=
      std::string_view(kopf).substr(kPruefsummePos, kPruefsummeZeichen)) {
    return keinProjekt("checksum does not match");
  }

  OffenesProjekt neu = offen;
  if (!koerperLesen(Entwuerfeln(koerper, kKopfschluessel), static_cast<int>(version), neu)) {
    return keinProjekt("body does not have the fields of its version");
  }
  // A path with a NUL byte would be cut short at it by every file call and name another file.
  for (const std::string* wert : {&neu.Projekt.Startdatei, &neu.Projekt.Ausgabedatei,
                                  &neu.Projekt.LeistenBrandmarke, &neu.Projekt.Dateitypen,
                                  &neu.Projekt.NurInnerhalb}) {
    if (wert->find('\0') != std::string::npos) return keinProjekt("a path holds a NUL byte");
  }
  neu.Projekt.Projektdatei = pfad;
  offen = std::move(neu);
  return {};
}

ProjektErgebnis ProjektSpeichern(OffenesProjekt& offen, const std::string& pfad) {
  const TProjektOptionen& p = offen.Projekt;
  // "|" separates the body's items; such a value would be read back as different fields.
  for (const std::string* wert : {&p.Startdatei, &p.Ausgabedatei, &p.LeistenBrandmarke, &p.Dateitypen}) {
    if (wert->find('|') != std::string::npos) return nichtGespeichert("'" + *wert + "' holds '|'");
  }
  if (p.AusgabedateiArt.size() > 1) return nichtGespeichert("output kind is longer than 1");

  std::string klartext = p.Startdatei + "|" + p.Ausgabedatei + "|" +
                         linksAuffuellen(p.AusgabedateiArt, 1) + p.LeistenBrandmarke + "|" +
                         p.Dateitypen + "|";
  for (std::size_t i = kOptionsblockErstesFeld; i < kKopfFelder.size(); ++i) {
    const KopfFeld& f = kKopfFelder[i];
    std::string_view wert = offen.Kopfdaten.*f.field;
    if (f.field == &TKopfdaten::Reserve1) wert = "0";
    if (f.field == &TKopfdaten::Reserve8) wert = "00000000";
    // A field is never cut: a value wider than its field cannot be stored.
    if (wert.size() > f.width) {
      return nichtGespeichert(std::string(f.name) + " is wider than " + std::to_string(f.width));
    }
    klartext += linksAuffuellen(wert, f.width);
  }
  // Written only when set, so that a project without it is the file it always was.
  if (!getrimmt(p.NurInnerhalb).empty()) {
    if (p.NurInnerhalb.find('|') != std::string::npos) return nichtGespeichert("'" + p.NurInnerhalb + "' holds '|'");
    klartext += std::string(kNameNurInnerhalb) + "=" + p.NurInnerhalb + "|";
  }
  if (seitenSkripteErlaubt(offen.Kopfdaten)) klartext += std::string(kSkripteWort) + "|";
  if (klartext.size() > kMaxKoerperBytes) return nichtGespeichert("body exceeds 65001 bytes");

  const std::string koerper = Verwuerfeln(klartext, kKopfschluessel);
  std::string inhalt(kMagie);
  inhalt += kSchreibVersion;
  inhalt += linksAuffuellen(std::to_string(koerper.size()), kLaengeZeichen);
  inhalt += PruefsummeHex(koerper);
  inhalt += koerper;

  // The file is replaced only once the new one is complete; a failure leaves the old one.
  QSaveFile datei(dateiname(pfad));
  if (pfad.empty() || !datei.open(QIODevice::WriteOnly)) {
    return nichtGespeichert("cannot create: " + datei.errorString().toStdString());
  }
  if (datei.write(inhalt.data(), static_cast<qint64>(inhalt.size())) !=
      static_cast<qint64>(inhalt.size())) {
    datei.cancelWriting();
    return nichtGespeichert("cannot write: " + datei.errorString().toStdString());
  }
  if (!datei.commit()) return nichtGespeichert("cannot finish: " + datei.errorString().toStdString());

  offen.Projekt.Projektdatei = pfad;
  offen.Projekt.Gespeichert = true;
  return {};
}

bool erstellenMoeglich(const OffenesProjekt& offen) {
  const TProjektOptionen& p = offen.Projekt;
  return !p.Startdatei.empty() && !p.Ausgabedatei.empty() &&
         (getrimmt(offen.Kopfdaten.LeistenNav) == "1" || !p.LeistenBrandmarke.empty());
}

void projektPfadeAufloesen(OffenesProjekt& offen, const std::string& projektdatei) {
  const std::filesystem::path ordner = std::filesystem::path(projektdatei).parent_path();
  for (std::string* pfad : {&offen.Projekt.Startdatei, &offen.Projekt.Ausgabedatei,
                            &offen.Projekt.LeistenBrandmarke, &offen.Projekt.NurInnerhalb}) {
    if (pfad->empty() || std::filesystem::path(*pfad).is_absolute()) continue;
    *pfad = (ordner / *pfad).lexically_normal().string();
  }
}

}  // namespace pagora
