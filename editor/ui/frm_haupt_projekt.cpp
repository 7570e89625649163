// The main window's project commands: new, open, save, save as, start page.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include "ausgabe.h"
#include "dateiarten.h"
#include "frm_haupt.h"
#include "frm_neues_projekt.h"
#include "optionen_regeln.h"
#include "pfade.h"
#include "projekt.h"
#include "typen_angebot.h"
#include "vorschau.h"
#include "vorschau_regeln.h"

namespace pagora {

namespace {

constexpr int kTextDateien = 68;
constexpr int kTextProjekte = 134;
constexpr int kTextKeineSeite = 168;
constexpr int kTextEingabeNichtUeberschreiben = 186;

bool istHtmlEndung(const QString& pfad) { return dateiartVon(endungGross(stdPfad(pfad))) == Dateiart::Seite; }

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
    // The reset project shows its blank page, not the site of the project before.
    m_html->leeren();
    meldung(ergebnis.meldung);
    return false;
  }
  m_letzterOrdner = QFileInfo(qPfad(datei)).absolutePath();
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
  m_letzterOrdner = QFileInfo(qPfad(datei)).absolutePath();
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
  dialog.filter = namensFilter(QStringLiteral("Pagora-") + text(kTextProjekte), Dateiart::Projekt);
  const QString gewaehlt = m_dienste.dateiWaehlen ? m_dienste.dateiWaehlen(this, dialog) : QString();
  if (gewaehlt.isEmpty()) return;
  NeuesProjekt();
  ProjektLaden(gewaehlt.trimmed());
}

void TfrmHaupt::sbSpeichernClick() {
  if (!m_sbSpeichern->isEnabledTo(this)) return;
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
  // A project never saved starts beside its start page, else where the last project was.
  const QFileInfo start(qPfad(m_projekt.Projekt.Startdatei));
  if (!m_projekt.Projekt.Startdatei.empty() && start.absoluteDir().exists()) {
    dialog.ordner = start.absolutePath();
  } else if (!m_letzterOrdner.isEmpty() && QFileInfo(m_letzterOrdner).isDir()) {
    dialog.ordner = m_letzterOrdner;
  } else {
    dialog.ordner = QDir::homePath();
  }
  dialog.filter = namensFilter(QStringLiteral("Pagora-") + text(kTextProjekte), Dateiart::Projekt);
  QString gewaehlt = m_dienste.dateiWaehlen ? m_dienste.dateiWaehlen(this, dialog) : QString();
  if (gewaehlt.isEmpty()) return;
  if (!QFileInfo(gewaehlt).fileName().contains(u'.')) gewaehlt += QString::fromStdString(neueEndung(Dateiart::Projekt));
  gewaehlt = gewaehlt.trimmed();
  if (QFileInfo::exists(gewaehlt)) {
    // A project over its own start page, logo or a page of its site would destroy what it is
    // built from; any other file is replaced only when the author says so.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool eingabe = istEingabeDesProjekts(m_projekt.Projekt, stdPfad(gewaehlt));
    QApplication::restoreOverrideCursor();
    EditorMeldung m;
    m.argumente = {stdPfad(gewaehlt)};
    if (eingabe) {
      m.text = kTextEingabeNichtUeberschreiben;
      meldung(m);
      return;
    }
    m.text = kTextUeberschreiben;
    m.symbol = MeldungSymbol::Frage;
    m.knoepfe = MeldungKnoepfe::JaNein;
    if (!m_dienste.meldung || m_dienste.meldung(this, editorMeldungsBox(m, m_sprachIndex)) != QMessageBox::Yes) {
      return;
    }
  }
  ProjektSpeichern(gewaehlt);
}

void TfrmHaupt::sbStartseiteClick() {
  if (!m_sbStartseite->isEnabled()) return;
  DateiDialog dialog;
  dialog.art = DateiDialog::Art::Oeffnen;
  dialog.titel = text(122);
  dialog.vorgabe = qPfad(m_projekt.Projekt.Startdatei);
  dialog.filter = namensFilter(QStringLiteral("HTML-") + text(kTextDateien), Dateiart::Seite);
  const QString gewaehlt = m_dienste.dateiWaehlen ? m_dienste.dateiWaehlen(this, dialog) : QString();
  if (gewaehlt.isEmpty()) return;
  if (!istHtmlEndung(gewaehlt)) {
    // Only a page can start a site: say why the file is not taken.
    EditorMeldung m;
    m.text = kTextKeineSeite;
    m.argumente = {stdPfad(QFileInfo(gewaehlt).fileName())};
    meldung(m);
    return;
  }
  m_projekt.Projekt.Startdatei = stdPfad(gewaehlt.trimmed());
  VorschauAktualisieren();
  GeaendertMarkieren();
  ErstellenBefehlPruefen();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool skripte = false;
  const std::vector<std::string> typen = ungenutzteTypenDerSite(m_projekt.Projekt, {}, &skripte);
  QApplication::restoreOverrideCursor();
  typenAnbieten(typen);
  skripteAnbieten(skripte);
}

void TfrmHaupt::skripteAnbieten(bool seitenMitSkripten) {
  // Said once, beside the type question, and only while the scripts would not run.
  if (!seitenMitSkripten || seitenSkripteErlaubt(m_projekt.Kopfdaten) || !m_dienste.meldung) return;
  EditorMeldungsBox box;
  box.titel = QStringLiteral("Pagora");
  box.text = text(kTextSkripteLaufenNicht);
  box.symbol = QMessageBox::Question;
  box.knoepfe = QMessageBox::Yes | QMessageBox::No;
  if (m_dienste.meldung(this, box) != QMessageBox::Yes) return;
  seitenSkripteSetzen(m_projekt.Kopfdaten, true);
  GeaendertMarkieren();
  VorschauAktualisieren();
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

bool TfrmHaupt::dateienAblegen(const QList<QUrl>& dateien) {
  if (dateien.isEmpty() || !isEnabled()) return false;
  const QFileInfo info(dateien.constFirst().toLocalFile());
  if (info.isFile() && dateiartVon('.' + info.suffix().toStdString()) == Dateiart::Projekt) {
    if (!aenderungenSichern()) return false;
    NeuesProjekt();
    return ProjektLaden(info.absoluteFilePath());
  }
  QString start;
  if (info.isFile() && istHtmlEndung(info.filePath())) {
    start = info.absoluteFilePath();
  } else if (info.isDir()) {
    // index.htm before index.html, in any case of the name.
    for (const QString& name : {QStringLiteral("index.htm"), QStringLiteral("index.html")}) {
      for (const QFileInfo& e : QDir(info.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Name)) {
        if (start.isEmpty() && e.fileName().compare(name, Qt::CaseInsensitive) == 0) start = e.absoluteFilePath();
      }
    }
  }
  if (start.isEmpty()) return false;
  if (!aenderungenSichern()) return false;
  // A new project around the dropped page, its output beside it as the wizard would name it.
  NeuesProjekt();
  ProjektBefehleAktivieren();
  m_projekt.Projekt.Startdatei = stdPfad(start);
  m_projekt.Projekt.Ausgabedatei =
      stdPfad(ausgabeArtRegel(ohneEndung(start), m_projekt.Projekt.AusgabedateiArt != std::string(1, kAusgabeProgramm)));
  VorschauAktualisieren();
  GeaendertMarkieren();
  ErstellenBefehlPruefen();
  return true;
}

}  // namespace pagora
