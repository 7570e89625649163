// The find dialog of the page search: a text, match case, find next; it stays open beside the window.
#pragma once

#include <QDialog>
#include <QPointer>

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

  // Opens the dialog with `text` (the selection of the view) and gives it the focus.
  void oeffnen(const QString& text);
  // Captions in the current language.
  void beschriften();

  // Find next: selects the next match after the current one, going round to the start at the
  // end; when there is none, or only the one that was selected already, the selection stays and
  // "The document was searched." is shown.
  void weitersuchen();

  QLineEdit* edText() const noexcept { return m_edText; }
  QCheckBox* cbGrossKlein() const noexcept { return m_cbGrossKlein; }

 signals:
  // A find ended: `gefunden` false when the document-was-searched box was shown.
  void gesucht(bool gefunden);

 private:
  QPointer<QWebEnginePage> m_seite;
  const Sprache& m_sprache;
  Meldungen& m_meldungen;
  QLineEdit* m_edText;
  QCheckBox* m_cbGrossKlein;
  QPushButton* m_btnWeiter;
  QPushButton* m_btnAbbrechen;
  bool m_sucht = false;
};

}  // namespace pagora
