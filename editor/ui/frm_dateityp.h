// `TfrmDateityp`: asks for one file extension; forbidden characters never reach the box.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace pagora {

// The characters an extension may not contain.
inline constexpr char kVerboteneEndungsZeichen[] = "\\/:*?\"<>|. ";

// The extension text with every forbidden character removed and letters in capitals.
QString endungBereinigt(const QString& text);

class TfrmDateityp : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDateityp(int sprachIndex, QWidget* parent = nullptr);
  // The extension typed, once the dialog closed with OK.
  QString dateityp() const;

  QLineEdit* edDateityp() const { return m_edDateityp; }
  QPushButton* sbOK() const { return m_sbOK; }

 private:
  void textGeaendert(const QString& text);
  void sbOKClick();

  QLineEdit* m_edDateityp;
  QPushButton* m_sbOK;
};

}  // namespace pagora
