// The main window's project commands: new, open, save, save as, start page.
#include <QApplication>
#include <QFileInfo>
#include <QToolButton>

#include "frm_haupt.h"
#include "frm_neues_projekt.h"
#include "pfade.h"
#include "projekt.h"
#include "typen_angebot.h"
#include "vorschau.h"
#include "vorschau_regeln.h"

namespace pagora {

namespace {

constexpr int kTextDateien = 68;
constexpr int kTextProjekte = 134;

bool istHtmlEndung(const QString& pfad) {
  const std::string endung = endungGross(stdPfad(pfad));
  return endung == ".HTM" || endung == ".HTML" || endung == ".SHTM" || endung == ".SHTML";
}

}  // namespace

void TfrmHaupt::NeuesProjekt() {
  pagora::NeuesProjekt(m_projekt, stdPfad(m_programmOrdner), m_sprachIndex);
  erstellenBefehl(false);
  titelSetzen(text(kTextUnbenannt));
}

bool TfrmHaupt::ProjektLaden(const QString& pfad) {
  const std::string datei = stdPfad(pfad.trimmed());
  const ProjektErgebnis ergebnis = pagora::ProjektLaden(m_projekt, datei);
  if (!ergebnis) {
    meldung(ergebnis.meldung);
    return false;
  }
  projektPfadeAufloesen(m_projekt, datei);
  ProjektBefehleAktivieren();
  VorschauAktualisieren();
  ErstellenBefehlPruefen();
  LetzteProjekteAktualisieren(datei);
  titelSetzen(QFileInfo(qPfad(datei)).fileName());
  return true;
}

bool TfrmHaupt::ProjektSpeichern(const QString& pfad) {
  const std::string datei = stdPfad(pfad.trimmed());
  const ProjektErgebnis ergebnis = pagora::ProjektSpeichern(m_projekt, datei);
  if (!ergebnis) {
    meldung(ergebnis.meldung);
    return false;
  }
  LetzteProjekteAktualisieren(datei);
  titelSetzen(QFileInfo(qPfad(datei)).fileName());
  return true;
}

void TfrmHaupt::sbNeuClick() {
  TfrmNeuesProjekt dialog(*this);
  dialog.exec();
}

void TfrmHaupt::menAlsLeereVorlageClick() {
  NeuesProjekt();
  ProjektBefehleAktivieren();
  m_html->leeren();
}

void TfrmHaupt::menMitWizardClick() {
  NeuesProjekt();
  WizardZeigen();
}

void TfrmHaupt::sbOeffnenClick() {
  DateiDialog dialog;
  dialog.art = DateiDialog::Art::Oeffnen;
  dialog.titel = text(101);
  dialog.filter = QStringLiteral("Pagora-") + text(kTextProjekte) + QStringLiteral(" (*.pgj)");
  const QString gewaehlt = m_dienste.dateiWaehlen ? m_dienste.dateiWaehlen(this, dialog) : QString();
  if (gewaehlt.isEmpty()) return;
  NeuesProjekt();
  ProjektLaden(gewaehlt.trimmed());
}

void TfrmHaupt::sbSpeichernClick() {
  if (!m_sbSpeichern->isEnabled()) return;
  if (!m_projekt.Projekt.Projektdatei.empty()) {
    ProjektSpeichern(qPfad(m_projekt.Projekt.Projektdatei));
  } else {
    menSpeichernUnterClick();
  }
}

void TfrmHaupt::menSpeichernUnterClick() {
  if (!m_menSpeichernUnter->isEnabled()) return;
  DateiDialog dialog;
  dialog.art = DateiDialog::Art::Speichern;
  dialog.titel = text(116);
  dialog.vorgabe = qPfad(m_projekt.Projekt.Projektdatei);
  dialog.filter = QStringLiteral("Pagora-") + text(kTextProjekte) + QStringLiteral(" (*.pgj)");
  QString gewaehlt = m_dienste.dateiWaehlen ? m_dienste.dateiWaehlen(this, dialog) : QString();
  if (gewaehlt.isEmpty()) return;
  if (!QFileInfo(gewaehlt).fileName().contains(u'.')) gewaehlt += QStringLiteral(".pgj");
  ProjektSpeichern(gewaehlt.trimmed());
}

void TfrmHaupt::sbStartseiteClick() {
  if (!m_sbStartseite->isEnabled()) return;
  DateiDialog dialog;
  dialog.art = DateiDialog::Art::Oeffnen;
  dialog.titel = text(122);
  dialog.vorgabe = qPfad(m_projekt.Projekt.Startdatei);
  dialog.filter = QStringLiteral("HTML-") + text(kTextDateien) +
                  QStringLiteral(" (*.htm *.html *.shtml *.shtm *.HTM *.HTML *.SHTML *.SHTM)");
  const QString gewaehlt = m_dienste.dateiWaehlen ? m_dienste.dateiWaehlen(this, dialog) : QString();
  if (gewaehlt.isEmpty() || !istHtmlEndung(gewaehlt)) return;
  m_projekt.Projekt.Startdatei = stdPfad(gewaehlt.trimmed());
  VorschauAktualisieren();
  GeaendertMarkieren();
  ErstellenBefehlPruefen();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<std::string> typen = ungenutzteTypenDerSite(m_projekt.Projekt);
  QApplication::restoreOverrideCursor();
  typenAnbieten(typen);
}

void TfrmHaupt::typenAnbieten(const std::vector<std::string>& typen) {
  if (typen.empty() || !m_dienste.meldung) return;
  EditorMeldungsBox box;
  box.titel = QStringLiteral("Pagora");
  box.text = QString::fromStdString(typenFrage(typen, m_sprachIndex));
  box.symbol = QMessageBox::Question;
  box.knoepfe = QMessageBox::Yes | QMessageBox::No;
  if (m_dienste.meldung(this, box) != QMessageBox::Yes) return;
  m_projekt.Projekt.Dateitypen = dateitypenMit(m_projekt.Projekt.Dateitypen, typen);
  GeaendertMarkieren();
}

}  // namespace pagora
