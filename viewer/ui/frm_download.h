// The download window: open or save a member file that the page view does not show.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace pagora {

class Sprache;

// TfrmDownload: a fixed-size window without border icons, centred on the screen, made for one
// download. "Save file" is preselected; OK closes it with Accepted, Cancel with Rejected.
class TfrmDownload : public QDialog {
  Q_OBJECT

 public:
  // Texts come from `sprache` in its current language (throws what the lookup throws).
  TfrmDownload(const Sprache& sprache, const QString& dateiname, QWidget* parent = nullptr);

  QLabel* lblDownload() const noexcept { return m_lblDownload; }
  QLabel* lblDateiname() const noexcept { return m_lblDateiname; }
  QLabel* lblVerfahren() const noexcept { return m_lblVerfahren; }
  QRadioButton* rbDateiOeffnen() const noexcept { return m_rbDateiOeffnen; }
  QRadioButton* rbDateiSpeichern() const noexcept { return m_rbDateiSpeichern; }
  QPushButton* btnOK() const noexcept { return m_btnOK; }
  QPushButton* btnAbbrechen() const noexcept { return m_btnAbbrechen; }

 private:
  QLabel* m_lblDownload = nullptr;
  QLabel* m_lblDateiname = nullptr;
  QLabel* m_lblVerfahren = nullptr;
  QRadioButton* m_rbDateiOeffnen = nullptr;
  QRadioButton* m_rbDateiSpeichern = nullptr;
  QPushButton* m_btnOK = nullptr;
  QPushButton* m_btnAbbrechen = nullptr;
};

}  // namespace pagora
