// What a screen reader says of the shared option controls: each field named by its own caption,
// once, for both the options dialog and the wizard.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "klick_label.h"
#include "menue_kuerzel.h"
#include "optionen_felder.h"
#include "zugang.h"

namespace pagora {

namespace {

// A caption as a name: without its Alt-letter mark and the trailing " :" of the forms' labels.
QString alsName(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.trimmed();
}

}  // namespace

void OptionenFelder::zugangBenennen() {
  zugangEinrichten();
  // Labels beside their fields name them; a field inside a group would otherwise take the
  // group's title, which two fields can share.
  lblFensterBreite->setBuddy(edFensterBreite);
  lblFensterHoehe->setBuddy(edFensterHoehe);
  lblVolltextsucheErgebnisframe->setBuddy(edVolltextsucheErgebnisframe);
  edStartdatei->setAccessibleName(text(120));
  edAusgabedatei->setAccessibleName(text(30));
  edLeistenBrandmarke->setAccessibleName(alsName(text(41)));
  cbSpracheAuswahl->setAccessibleName(text(118));
  edPasswortStart->setAccessibleName(alsName(cbPasswortStart->text()));
  edPasswortEnde->setAccessibleName(alsName(cbPasswortEnde->text()));
  // The key-combination box shows its caption in the clickable label beside it.
  cbEinschraenkungenTastenkombinationen->setAccessibleName(alsName(lblEinschraenkungenTastenkombinationen->text()));
  HTMLBrandmarkeVorschau->setAccessibleName(alsName(text(41)));
  // Three "Browse" buttons: each says what it browses for.
  const std::pair<QPushButton*, QLineEdit*> knoepfe[] = {{sbStartdateiBrowse, edStartdatei},
                                                         {sbAusgabedateiBrowse, edAusgabedatei},
                                                         {sbLeistenBrandmarkeBrowse, edLeistenBrandmarke}};
  for (const auto& [knopf, feld] : knoepfe) knopf->setAccessibleDescription(feld->accessibleName());
}

void OptionenFelder::knoepfeMitKuerzeln(const std::vector<QAbstractButton*>& knoepfe) {
  std::vector<std::string> texte;
  texte.reserve(knoepfe.size());
  for (const QAbstractButton* k : knoepfe) texte.push_back(k->text().remove(QLatin1Char('&')).toStdString());
  const std::vector<std::string> mit = mitKuerzeln(texte);
  for (std::size_t i = 0; i < knoepfe.size(); ++i) knoepfe[i]->setText(QString::fromStdString(mit[i]));
}

}  // namespace pagora
