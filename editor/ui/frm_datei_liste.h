// `TfrmDateiListe`: the members of the last build, one line each, in a read-only text box.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace pagora {

class TfrmDateiListe : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDateiListe(int sprachIndex, QWidget* parent = nullptr);
  void zeilenSetzen(const std::vector<std::string>& zeilen);
  QPlainTextEdit* memDateiListe() const { return m_memDateiListe; }

 private:
  QPlainTextEdit* m_memDateiListe;
};

}  // namespace pagora
