// The main window's configuration from the container header: mode, size, border, bars and
// the entries that the author's restrictions hide.
#pragma once

#include <optional>
#include <string_view>

#include "header.h"

namespace pagora {

// The designed size of the main window, and the standard window's size where the header gives
// no usable one.
inline constexpr int kEntwurfBreitePx = 783;
inline constexpr int kEntwurfHoehePx = 580;
inline constexpr int kStandardBreitePx = 640;
inline constexpr int kStandardHoehePx = 480;

// FensterEinrichten's result: everything the UI sets on TfrmViewer. Entries are named after the
// controls they drive.
struct FensterKonfiguration {
  enum class Rahmen { Veraenderbar, Keiner, EinfachFest };
  enum class Knopf { Sichtbar, Versteckt, Entfernt };  // Entfernt: removed for the whole run

  // Window: restored size, state and border.
  int breitePx = kEntwurfBreitePx;
  int hoehePx = kEntwurfHoehePx;
  bool maximiert = false;
  Rahmen rahmen = Rahmen::Veraenderbar;
  bool systemMenue = true;       // border icons
  bool minimierenKnopf = true;
  bool maximierenKnopf = true;
  bool groessenGriff = true;     // status bar size grip
  bool beendenFenster = false;   // create the exit-button window TfrmBeenden
  int linksPx = 0;               // centred restored position
  int obenPx = 0;

  // Bars.
  bool menueLeiste = true;       // every top-level entry of MainMenu visible
  bool navLeiste = true;         // ToolBar shown (hidden: no alignment, bounds 0,0,0,0)
  bool statusLeiste = true;

  // Copying.
  bool noSelect = false;
  bool menKopieren = true, popKopieren = true, popLinkKopieren = true;
  bool menAllesauswaehlen = true, popAllesAuswaehlen = true;
  // Printing, searching.
  bool sbDrucken = true;
  Knopf sbSuchen = Knopf::Sichtbar;
  bool menTextsuchen = true, popTextSuchen = true;
  bool menVolltextsuche = true, popVolltextsuche = true;
  // Key lock: engage (true), release (false), leave (nothing).
  std::optional<bool> tastenSperre;
  // Save image.
  bool popBildSpeichernUnter = true, popTrennstrich1 = true;
  // Derived.
  bool menBearbeiten = true, popTrennstrich2 = true;

  // The checked entry of menSprache.
  int sprachIndex = 0;

  bool operator==(const FensterKonfiguration&) const = default;
};

// FensterEinrichten for header `kopf` on a screen of `bildschirmBreitePx` × `bildschirmHoehePx`;
// `spracheAuswahl` is the current language (Sprache::SpracheAuswahl, after its fallback to "00"),
// whose menu entry is checked. Fields tested as numbers know only the values they list; other
// numbers change nothing. Throws EndeMeldung (general report, location 11) when a field tested
// as a number holds none.
FensterKonfiguration FensterEinrichten(const TKopfdaten& kopf, std::string_view spracheAuswahl,
                                       int bildschirmBreitePx, int bildschirmHoehePx);

// Position of the exit-button window: top = window top + 5 (+ the navigation bar's height when
// it is visible), left = window width − exit window width − 30.
struct Position {
  int linksPx = 0;
  int obenPx = 0;
  bool operator==(const Position&) const = default;
};
Position beendenFensterPosition(const FensterKonfiguration& f, int navLeisteHoehePx,
                                int beendenFensterBreitePx);

// The exit-button window's proposed position clamped to the screen, in the order right, bottom,
// left, top.
Position beendenFensterKlemmen(Position p, int fensterBreitePx, int fensterHoehePx,
                               int bildschirmBreitePx, int bildschirmHoehePx);

}  // namespace pagora
