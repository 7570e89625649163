// What the project options dialog and the wizard need from the editor around them.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace pagora {

// The main window implements the pure functions; the others are the desktop's real dialogs,
// which tests replace with doubles that answer and record.
class DialogUmgebung {
 public:
  virtual ~DialogUmgebung() = default;

  // The editor's interface language (0 English, 1 German).
  virtual int sprachIndex() const = 0;

  // Clears the preview's history and loads `startdatei` into it; an empty path empties it.
  virtual void vorschauLaden(const QString& startdatei) = 0;

  // Enables the project commands (save, options, start page and the option menu items).
  virtual void projektBefehleFreigeben() = 0;

  // Enables the build command when the build rule holds for the open project.
  virtual void erstellenBefehlPruefen() = 0;

  // Builds the open project in the build window: disables the main window and shows the build
  // window without making it modal. Calls `beendet` once when the build has run to its end or
  // to a cancel (at once when no build started), from the build window's signal, so that nothing
  // waits inside a loop of its own. The build window enables the main window again when it
  // closes.
  virtual void ausgabeErstellen(std::function<void()> beendet) = 0;

  // Shows help page `seite` of the editor's help, scrolled to `thema` (without "#").
  virtual void hilfeAnzeigen(int seite, const QString& thema) = 0;

  // The file-extension dialog, modal over `besitzer`: the typed extension after OK, nothing
  // after Cancel.
  virtual std::optional<QString> dateitypErfragen(QWidget* besitzer) = 0;

  // The projects folder (the folder last used in a project dialog, else the home folder): an
  // output is proposed there when the start page's folder is not the author's.
  virtual QString projekteOrdner() const;

  // A warning box, application-modal, owned by `besitzer`.
  virtual void warnungZeigen(QWidget* besitzer, const QString& titel, const QString& text);

  // A question box with Yes and No, application-modal, owned by `besitzer`: true for Yes.
  virtual bool frageJaNein(QWidget* besitzer, const QString& titel, const QString& text);

  // Open dialog for an existing file; `vorgabe` is the preset name, `filter` a Qt name filter
  // (";;" between entries). Returns the chosen path or an empty text.
  virtual QString dateiOeffnen(QWidget* besitzer, const QString& vorgabe, const QString& filter);

  // Save dialog that needs an existing folder but not an existing file, without asking
  // before replacing. Returns the chosen path or an empty text.
  virtual QString dateiSpeichern(QWidget* besitzer, const QString& vorgabe, const QString& filter);
};

}  // namespace pagora
