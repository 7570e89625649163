// The viewer's reports as message boxes.
#include "meldungen.h"

#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "sprache.h"

namespace pagora {

void meldungsboxZeigen(const AngezeigteMeldung& meldung) {
  QMessageBox box(meldung.fehlerSymbol ? QMessageBox::Critical : QMessageBox::Warning,
                  meldung.titel, meldung.text, QMessageBox::Ok, meldung.besitzer);
  box.setWindowModality(Qt::ApplicationModal);
  // Some boxes have a caption of marks only ("!!!"): assistive technology names them by the text.
  box.setAccessibleDescription(meldung.text);
  if (!meldung.titel.contains(QRegularExpression(QStringLiteral("\\w")))) box.setAccessibleName(meldung.text);
  // Under the key lock the keyboard belongs to one window: the box borrows it while it is up.
  const QPointer<QWidget> greifer = QWidget::keyboardGrabber();
  if (greifer) {
    QTimer::singleShot(0, &box, [&box] { box.grabKeyboard(); });
  }
  box.exec();
  if (greifer) {
    greifer->grabKeyboard();
  }
}

Meldungen::Meldungen(const QString& programmDatei, const Sprache& sprache,
                     MeldungsAnzeige anzeige, QObject* parent)
    : QObject(parent),
      m_titel(QString::fromStdString(meldungsTitel(programmDatei.toStdString()))),
      m_sprache(sprache),
      m_anzeige(std::move(anzeige)) {}

void Meldungen::beenden(int exitCode) {
  if (m_endet) {
    return;
  }
  m_endet = true;
  m_exitCode = exitCode;
  emit endeAngefordert(exitCode);
}

void Meldungen::melden(const Meldung& meldung) {
  if (m_endet) {
    return;
  }
  const MeldungsBox box = meldungsBox(meldung, m_sprache);
  // Ending first: whatever runs while the box is open sees the ending state.
  m_endet = true;
  m_exitCode = 1;
  m_anzeige(AngezeigteMeldung{box.fehlerSymbol, m_titel, QString::fromStdString(box.text)});
  emit endeAngefordert(m_exitCode);
}

void Meldungen::warnungZeigen(const QString& text, QWidget* besitzer) {
  if (m_endet) {
    return;
  }
  m_anzeige(AngezeigteMeldung{false, m_titel, text, besitzer});
}

void Meldungen::ausrufWarnung(const QString& text, QWidget* besitzer) {
  if (m_endet) {
    return;
  }
  m_anzeige(AngezeigteMeldung{false, QStringLiteral("!!!"), text, besitzer});
}

void Meldungen::FehlerAnzeigen(std::string_view message, std::string_view typeName, int ort) {
  melden(Meldung{MeldungArt::FehlerAnzeigen, ort, std::string(message), std::string(typeName), {}});
}

void Meldungen::KeineDateiAnzeigen(const QString& pfad) {
  melden(Meldung{MeldungArt::KeineDateiAnzeigen, 0, {}, {}, pfad.toStdString()});
}

void Meldungen::VersionFehlerAnzeigen(const QString& pfad) {
  melden(Meldung{MeldungArt::VersionFehlerAnzeigen, 0, {}, {}, pfad.toStdString()});
}

void Meldungen::DefektAnzeigen() {
  melden(Meldung{MeldungArt::DefektAnzeigen, 0, {}, {}, {}});
}

void Meldungen::DefektAnzeigenFest() {
  melden(Meldung{MeldungArt::DefektAnzeigenFest, 0, {}, {}, {}});
}

}  // namespace pagora
