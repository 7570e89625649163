// The main window's project commands: new, open, save, save as, start page.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include "ausgabe.h"
#include "ausgabe_ort.h"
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
constexpr int kTextDateiName = 200;

bool istHtmlEndung(const QString& pfad) { return dateiartVon(endungGross(stdPfad(pfad))) == Dateiart::Seite; }

}  // namespace

void TfrmHaupt::NeuesProjekt() {
  pagora::NeuesProjekt(m_projekt, stdPfad(m_programmOrdner), m_sprachIndex);
  erstellenBefehl(false);
  titelSetzen(text(kTextUnbenannt));
}

bool TfrmHaupt::ProjektLaden(const QString& pfad) {
  const std::string datei = stdPfad(pfad.trimmed());
  // Read into a project of its own: the open one is replaced only by a project that loaded.
  OffenesProjekt geladen = m_projekt;
  pagora::NeuesProjekt(geladen, stdPfad(m_programmOrdner), m_sprachIndex);
  const ProjektErgebnis ergebnis = pagora::ProjektLaden(geladen, datei);
  if (!ergebnis) {
    // Which file could not be loaded; the open project stays open.
    EditorMeldungsBox box = editorMeldungsBox(ergebnis.meldung, m_sprachIndex);
    EditorMeldung datei_;
    datei_.text = kTextDateiName;
    datei_.argumente = {datei};
    box.text += QStringLiteral("\n\n") + QString::fromStdString(meldungText(datei_, m_sprachIndex));
    if (m_dienste.meldung) m_dienste.meldung(this, box);
    return false;
  }
  NeuesProjekt();
  m_projekt = std::move(geladen);
  m_letzterOrdner = QFileInfo(qPfad(datei)).absolutePath();
  projektPfadeAufloesen(m_projekt, datei);
  ProjektBefehleAktivieren();
  VorschauAktualisieren();
  ErstellenBefehlPruefen();
  LetzteProjekteAktualisieren(datei);
  titelSetzen(QFileInfo(qPfad(datei)).fileName());
  return true;
}

bool TfrmHaupt::ProjektOeffnen(const QString& pfad) {
  if (!aenderungenSichern()) return false;
  return ProjektLaden(pfad);
}

QString TfrmHaupt::projekteOrdner() const {
  return qPfad(pagora::projekteOrdner(stdPfad(m_letzterOrdner), stdPfad(QDir::homePath())));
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
  if (!aenderungenSichern()) return;
  NeuesProjekt();
  ProjektBefehleAktivieren();
  m_html->leeren();
}

void TfrmHaupt::menMitWizardClick() {
  if (!aenderungenSichern()) return;
  NeuesProjekt();
  WizardZeigen();
}

void TfrmHaupt::sbOeffnenClick() {
  DateiDialog dialog;
  dialog.art = DateiDialog::Art::Oeffnen;
  dialog.titel = text(101);
  dialog.filter = namensFilter(QStringLiteral("Pagora-") + text(kTextProjekte), Dateiart::Projekt);
  dialog.ordner = projekteOrdner();
  const QString gewaehlt = m_dienste.dateiWaehlen ? m_dienste.dateiWaehlen(this, dialog) : QString();
  if (gewaehlt.isEmpty()) return;
  ProjektOeffnen(gewaehlt.trimmed());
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
  // A project never saved starts beside its start page when that folder is the author's, else
  // in the projects folder.
  const QFileInfo start(qPfad(m_projekt.Projekt.Startdatei));
  if (!m_projekt.Projekt.Startdatei.empty() && ordnerDesAutors(stdPfad(start.absolutePath()))) {
    dialog.ordner = start.absolutePath();
  } else {
    dialog.ordner = projekteOrdner();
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
  typenDerSiteAnbieten();
}

void TfrmHaupt::typenDerSiteAnbieten() {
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
    return ProjektOeffnen(info.absoluteFilePath());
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
  // A new project around the dropped page, its output where the wizard would propose it.
  NeuesProjekt();
  ProjektBefehleAktivieren();
  m_projekt.Projekt.Startdatei = stdPfad(start);
  const QString vorschlag = qPfad(ausgabeVorschlag(stdPfad(start), stdPfad(projekteOrdner())));
  m_projekt.Projekt.Ausgabedatei = stdPfad(
      ausgabeArtRegel(ohneEndung(vorschlag), m_projekt.Projekt.AusgabedateiArt != std::string(1, kAusgabeProgramm)));
  VorschauAktualisieren();
  GeaendertMarkieren();
  ErstellenBefehlPruefen();
  // The types question comes now, as after choosing a start page: a build made next takes in
  // what the author agreed to.
  typenDerSiteAnbieten();
  return true;
}

}  // namespace pagora
