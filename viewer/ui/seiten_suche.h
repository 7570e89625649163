// The find dialog of the page search: a text, match case, find next; it stays open beside the window.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWebEnginePage>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWebEnginePage;

namespace pagora {

class Meldungen;
class Sprache;

class SeitenSuche : public QDialog {
  Q_OBJECT

 public:
  SeitenSuche(QWebEnginePage* seite, const Sprache& sprache, Meldungen& meldungen, QWidget* besitzer);

  // Opens the dialog with `text` (the selection of the view) and gives it the focus. It is wide
  // enough for its caption in every language and stands beside the main window (or in the page
  // view's lower corner when there is no room), not over the match the view scrolls to.
  void oeffnen(const QString& text);
  // Captions in the current language.
  void beschriften();

  // Find next: selects the next match after the current one, going round to the start at the
  // end; when there is none, or only the one that was selected already, the selection stays and
  // "The document was searched." is shown.
  void weitersuchen();

  // Ends the view's find: its current match becomes the page's selection. Closing the dialog
  // does this too.
  void findenBeenden();
  // The position of the current match among all (from 1), after the last find.
  int aktiverTreffer() const noexcept { return m_aktiverTreffer; }

  QLineEdit* edText() const noexcept { return m_edText; }
  QCheckBox* cbGrossKlein() const noexcept { return m_cbGrossKlein; }

 protected:
  void hideEvent(QHideEvent* event) override;

 signals:
  // A find ended: `gefunden` false when the document-was-searched box was shown.
  void gesucht(bool gefunden);
  // The dialog was checked against the matches on screen after a find (and moved where it
  // covered one).
  void platziert();

 private:
  void platzieren();
  // Where the dialog stands over the page view: moves it off the matches the view shows.
  void trefferFreihalten();

  QPointer<QWebEnginePage> m_seite;
  const Sprache& m_sprache;
  Meldungen& m_meldungen;
  QLineEdit* m_edText;
  QCheckBox* m_cbGrossKlein;
  QPushButton* m_btnWeiter;
  QPushButton* m_btnAbbrechen;
  bool m_sucht = false;
  bool m_sitzungAktiv = false;
  QString m_sitzungText;
  QWebEnginePage::FindFlags m_sitzungFlags;
  int m_aktiverTreffer = 0;
};

}  // namespace pagora
