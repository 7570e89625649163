// FensterEinrichten: the main window's configuration decided from the header.
#include "fenster_konfiguration.h"

#include <algorithm>

#include "feld_zahl.h"
#include "meldung.h"

namespace pagora {

namespace {

constexpr int kBeendenAbstandObenPx = 5;
constexpr int kBeendenAbstandRechtsPx = 30;
// Below this a size field is no window size but a slip (an empty or zero field).
constexpr int kKleinsteSeitePx = 100;

}  // namespace

FensterKonfiguration FensterEinrichten(const TKopfdaten& kopf, std::string_view spracheAuswahl,
                                       int bildschirmBreitePx, int bildschirmHoehePx) {
  return bewacht(ViewerLocation::kFensterEinrichten, [&] {
    using Rahmen = FensterKonfiguration::Rahmen;
    using Knopf = FensterKonfiguration::Knopf;
    FensterKonfiguration f;

    // Window mode.
    switch (zahlAusText(kopf.FensterArt)) {
      case 0: {
        // The author's dialog shows the size fields for every mode, and a new project's defaults
        // (795 x 570) are what its author saw: the standard window takes them, within the
        // screen. A header without a usable size keeps the old standard size.
        const std::optional<int> breite = zahlLesen(kopf.FensterBreite);
        const std::optional<int> hoehe = zahlLesen(kopf.FensterHoehe);
        if (breite && hoehe && *breite >= kKleinsteSeitePx && *hoehe >= kKleinsteSeitePx) {
          f.breitePx = bildschirmBreitePx > 0 ? std::min(*breite, bildschirmBreitePx) : *breite;
          f.hoehePx = bildschirmHoehePx > 0 ? std::min(*hoehe, bildschirmHoehePx) : *hoehe;
        } else {
          f.breitePx = kStandardBreitePx;
          f.hoehePx = kStandardHoehePx;
        }
        break;
      }
      case 1:
        f.maximiert = true;
        if (kopf.FensterRahmen == "1") {
          f.systemMenue = f.minimierenKnopf = f.maximierenKnopf = false;
          f.rahmen = Rahmen::Keiner;
          f.groessenGriff = false;
          f.beendenFenster = kopf.FensterBeenden == "0";
        }
        break;
      case 2:
        f.breitePx = zahlAusText(kopf.FensterBreite);
        f.hoehePx = zahlAusText(kopf.FensterHoehe);
        if (kopf.FensterFixiert == "0") {
          f.maximierenKnopf = false;
          f.rahmen = Rahmen::EinfachFest;
          f.groessenGriff = false;
        }
        break;
      default: break;
    }

    // Bars.
    switch (zahlAusText(kopf.LeistenMenue)) {
      case 0: f.menueLeiste = true; break;
      case 1: f.menueLeiste = false; break;
      default: break;
    }
    switch (zahlAusText(kopf.LeistenNav)) {
      case 0: f.navLeiste = true; break;
      case 1: f.navLeiste = false; break;
      default: break;
    }
    switch (zahlAusText(kopf.LeistenStat)) {
      case 0: f.statusLeiste = true; break;
      case 1: f.statusLeiste = false; break;
      default: break;
    }

    // Copying.
    switch (zahlAusText(kopf.EinschraenkungenKopieren)) {
      case 0:
      case 1: {
        const bool an = zahlAusText(kopf.EinschraenkungenKopieren) == 0;
        f.noSelect = !an;
        f.menKopieren = f.popKopieren = f.popLinkKopieren = an;
        f.menAllesauswaehlen = f.popAllesAuswaehlen = an;
        break;
      }
      default: break;
    }

    // Printing.
    switch (zahlAusText(kopf.EinschraenkungenDrucken)) {
      case 0: f.sbDrucken = true; break;
      case 1: f.sbDrucken = false; break;
      default: break;
    }

    // Search on the page.
    switch (zahlAusText(kopf.EinschraenkungenSuchen)) {
      case 0: f.sbSuchen = Knopf::Sichtbar; f.menTextsuchen = f.popTextSuchen = true; break;
      case 1: f.sbSuchen = Knopf::Versteckt; f.menTextsuchen = f.popTextSuchen = false; break;
      default: break;
    }

    // Full-text search; the search button goes only when both searches are off.
    switch (zahlAusText(kopf.VolltextsucheAktivieren)) {
      case 0:
        f.sbSuchen = Knopf::Sichtbar;
        f.menVolltextsuche = f.popVolltextsuche = true;
        break;
      case 1:
        f.menVolltextsuche = f.popVolltextsuche = false;
        if (zahlAusText(kopf.EinschraenkungenSuchen) == 1) f.sbSuchen = Knopf::Entfernt;
        break;
      default: break;
    }

    // Key lock.
    if (kopf.EinschraenkungenTastenkombinationen == "1") f.tastenSperre = true;
    if (kopf.EinschraenkungenTastenkombinationen == "0") f.tastenSperre = false;

    // Save image.
    switch (zahlAusText(kopf.EinschraenkungenBildSpeichernUnter)) {
      case 0: f.popBildSpeichernUnter = f.popTrennstrich1 = true; break;
      case 1: f.popBildSpeichernUnter = f.popTrennstrich1 = false; break;
      default: break;
    }

    // Menus left empty.
    if (!f.menKopieren && !f.menAllesauswaehlen && !f.menTextsuchen && !f.menVolltextsuche) {
      f.menBearbeiten = false;
    }
    if (!f.popKopieren && !f.popLinkKopieren && !f.popAllesAuswaehlen && !f.popTextSuchen &&
        !f.popVolltextsuche) {
      f.popTrennstrich2 = false;
    }

    // Centred on the screen; for a maximized window this is its restored place.
    f.linksPx = (bildschirmBreitePx - f.breitePx) / 2;
    f.obenPx = (bildschirmHoehePx - f.hoehePx) / 2;

    f.sprachIndex = zahlAusText(spracheAuswahl);
    return f;
  });
}

Position beendenFensterPosition(const FensterKonfiguration& f, int navLeisteHoehePx,
                                int beendenFensterBreitePx) {
  Position p;
  p.obenPx = f.obenPx + kBeendenAbstandObenPx + (f.navLeiste ? navLeisteHoehePx : 0);
  p.linksPx = f.breitePx - beendenFensterBreitePx - kBeendenAbstandRechtsPx;
  return p;
}

Position beendenFensterKlemmen(Position p, int fensterBreitePx, int fensterHoehePx,
                               int bildschirmBreitePx, int bildschirmHoehePx) {
  if (p.linksPx > bildschirmBreitePx - fensterBreitePx) p.linksPx = bildschirmBreitePx - fensterBreitePx;
  if (p.obenPx > bildschirmHoehePx - fensterHoehePx) p.obenPx = bildschirmHoehePx - fensterHoehePx;
  if (p.linksPx < 0) p.linksPx = 0;
  if (p.obenPx < 0) p.obenPx = 0;
  return p;
}

}  // namespace pagora
