// The file-list window of the build window.
#include "frm_datei_liste.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editor_dienste.h"

namespace pagora {

// Builds a dialog whose only content is the read-only text box, filling the window with no margins
// and never wrapping, so long lines scroll sideways; the caption is entry 49 of the editor's text
// table in the given language.
TfrmDateiListe::TfrmDateiListe(int sprachIndex, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDateiListe"));
  setWindowTitle(editorQText(49, sprachIndex));
  m_memDateiListe = new QPlainTextEdit(this);
  m_memDateiListe->setObjectName(QStringLiteral("memDateiListe"));
  m_memDateiListe->setReadOnly(true);
  m_memDateiListe->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memDateiListe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memDateiListe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_memDateiListe);
  resize(561, 393);
}

// Replaces the box's whole text with the lines joined by newlines, without a newline after the
// last; an empty vector leaves the box empty.
void TfrmDateiListe::zeilenSetzen(const std::vector<std::string>& zeilen) {
  QStringList text;
  for (const std::string& z : zeilen) text.append(QString::fromStdString(z));
  m_memDateiListe->setPlainText(text.join(u'\n'));
}

}  // namespace pagora
