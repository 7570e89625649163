// `TfrmNeuesProjekt`: a new project with the wizard or as a blank template.
#pragma once

#include <QDialog>

class QRadioButton;

namespace pagora {

class TfrmHaupt;

class TfrmNeuesProjekt : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNeuesProjekt(TfrmHaupt& haupt);

  QRadioButton* rbNeuesProjektWizard() const { return m_rbWizard; }
  QRadioButton* rbNeuesProjektLeereVorlage() const { return m_rbLeereVorlage; }

 public slots:
  void sbOKClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TfrmHaupt& m_haupt;
  QRadioButton* m_rbWizard;
  QRadioButton* m_rbLeereVorlage;
};

}  // namespace pagora
