// The main window's entries to the project options dialog and the project wizard, and what the
// two dialogs get from the main window (DialogUmgebung).
#include <QFileInfo>
#include <QPointer>

#include <functional>
#include <memory>

#include "dialog_umgebung.h"
#include "frm_dateityp.h"
#include "frm_haupt.h"
#include "frm_projekt_optionen.h"
#include "frm_wizard.h"
#include "vorschau.h"

namespace pagora {

namespace {

class HauptfensterUmgebung : public DialogUmgebung {
 public:
  explicit HauptfensterUmgebung(TfrmHaupt& haupt) : m_haupt(haupt) {}

  int sprachIndex() const override { return m_haupt.sprachIndex(); }
  void vorschauLaden(const QString& startdatei) override {
    m_haupt.HTML()->skripteErlauben(seitenSkripteErlaubt(m_haupt.projekt().Kopfdaten));
    m_haupt.HTML()->dateiZeigen(startdatei);
  }
  void projektBefehleFreigeben() override { m_haupt.ProjektBefehleAktivieren(); }
  void erstellenBefehlPruefen() override { m_haupt.ErstellenBefehlPruefen(); }

  void ausgabeErstellen(std::function<void()> beendet) override {
    // The build runs on the build window's worker; the wizard goes on when the window says the
    // build has ended (or has closed without one).
    TfrmErstellen* fenster = m_haupt.ErstellenStarten();
    if (fenster == nullptr || !fenster->laeuft()) {
      beendet();
      return;
    }
    auto einmal = std::make_shared<std::function<void()>>(std::move(beendet));
    const auto melden = [einmal] {
      if (!*einmal) return;
      const std::function<void()> f = std::move(*einmal);
      *einmal = nullptr;
      f();
    };
    QObject::connect(fenster, &TfrmErstellen::beendet, fenster, melden);
    QObject::connect(fenster, &TfrmErstellen::geschlossen, fenster, melden);
  }

  void hilfeAnzeigen(int seite, const QString& thema) override { m_haupt.HilfeAnzeigen(seite, thema); }

  QString projekteOrdner() const override { return m_haupt.projekteOrdner(); }

  std::optional<QString> dateitypErfragen(QWidget* besitzer) override {
    TfrmDateityp dialog(m_haupt.sprachIndex(), besitzer);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.dateityp();
  }

  void warnungZeigen(QWidget* besitzer, const QString& titel, const QString& text) override {
    if (!m_haupt.dienste().meldung) return;
    EditorMeldungsBox box;
    box.titel = titel;
    box.text = text;
    m_haupt.dienste().meldung(besitzer, box);
  }

  QString dateiOeffnen(QWidget* besitzer, const QString& vorgabe, const QString& filter) override {
    return waehlen(besitzer, DateiDialog::Art::Oeffnen, vorgabe, filter);
  }

  QString dateiSpeichern(QWidget* besitzer, const QString& vorgabe, const QString& filter) override {
    // A file that may not be written is refused: the dialog comes back until another is chosen.
    for (;;) {
      const QString gewaehlt = waehlen(besitzer, DateiDialog::Art::Speichern, vorgabe, filter);
      const QFileInfo info(gewaehlt);
      if (gewaehlt.isEmpty() || !info.exists() || info.isWritable()) return gewaehlt;
    }
  }

 private:
  QString waehlen(QWidget* besitzer, DateiDialog::Art art, const QString& vorgabe, const QString& filter) {
    if (!m_haupt.dienste().dateiWaehlen) return {};
    DateiDialog dialog;
    dialog.art = art;
    dialog.vorgabe = vorgabe;
    dialog.filter = filter;
    return m_haupt.dienste().dateiWaehlen(besitzer, dialog);
  }

  TfrmHaupt& m_haupt;
};

OptionenLasche lasche(OptionenSeite seite) {
  switch (seite) {
    case OptionenSeite::tsFenster:
      return OptionenLasche::Fenster;
    case OptionenSeite::tsEinschraenkungen:
      return OptionenLasche::Einschraenkungen;
    case OptionenSeite::tsDateitypen:
      return OptionenLasche::Dateitypen;
    case OptionenSeite::tsStartAusgabedatei:
      break;
  }
  return OptionenLasche::StartAusgabedatei;
}

}  // namespace

void TfrmHaupt::ProjektOptionenZeigen(OptionenSeite seite) {
  HauptfensterUmgebung umgebung(*this);
  TfrmProjektOptionen dialog(projekt(), umgebung, lasche(seite), this);
  const bool skripteVorher = seitenSkripteErlaubt(projekt().Kopfdaten);
  dialog.exec();
  // The preview shows the start page as readers will see it.
  if (seitenSkripteErlaubt(projekt().Kopfdaten) != skripteVorher) VorschauAktualisieren();
  gespeichertAnzeigen();
}

void TfrmHaupt::WizardZeigen() {
  // The wizard hides itself while its build runs and closes when the build has ended, after
  // its modal loop has returned: it and what it reaches live until then.
  auto* umgebung = new HauptfensterUmgebung(*this);
  auto* wizard = new TfrmWizard(projekt(), *umgebung, this);
  // Not WA_DeleteOnClose: exec() would delete it as soon as it hides for the build.
  connect(wizard, &QDialog::finished, wizard, &QObject::deleteLater);
  connect(wizard, &QObject::destroyed, this, [this, umgebung] {
    delete umgebung;
    gespeichertAnzeigen();
  });
  wizard->exec();
  gespeichertAnzeigen();
}

}  // namespace pagora
