// The recent-projects list: order, captions, settings.
#include "letzte_projekte.h"

#include <QSettings>
#include <QString>

#include <algorithm>

#include "header.h"

namespace pagora {

void LetzteProjekte::aktualisieren(std::string_view pfad) {
  // Trimming first makes " a.pgj " and "a.pgj" the same entry.
  const std::string eintrag(getrimmt(pfad));
  if (eintrag.empty()) return;
  // Removing an earlier copy before inserting keeps each path in the list at most once.
  const auto alt = std::find(m_eintraege.begin(), m_eintraege.end(), eintrag);
  if (alt != m_eintraege.end()) m_eintraege.erase(alt);
  m_eintraege.insert(m_eintraege.begin(), eintrag);
  // A full list grows to six on insert; cutting back to five drops the last, oldest entry.
  if (m_eintraege.size() > kMaxEintraege) m_eintraege.resize(kMaxEintraege);
}

void LetzteProjekte::lesen(const QSettings& settings) {
  // Reading replaces the list; nothing from before survives.
  m_eintraege.clear();
  for (std::size_t n = 1; n <= kMaxEintraege; ++n) {
    const QVariant wert = settings.value(QString::number(n));
    // Skipped values leave no gap: with only "1" and "3" set, the list has two entries.
    if (!wert.isValid()) continue;
    const QByteArray text = wert.toString().toUtf8();
    const std::string eintrag(getrimmt(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
    if (!eintrag.empty()) m_eintraege.push_back(eintrag);
  }
}

void LetzteProjekte::schreiben(QSettings& settings) const {
  for (std::size_t n = 0; n < m_eintraege.size(); ++n) {
    settings.setValue(QString::number(n + 1), QString::fromStdString(m_eintraege[n]));
  }
}

std::string letzteProjekteMenueText(std::string_view pfad) {
  if (std::count(pfad.begin(), pfad.end(), '/') < 4) return std::string(pfad);
  const std::size_t erster = pfad.find('/');
  const std::size_t zweiter = pfad.find('/', erster + 1);
  const std::size_t letzter = pfad.rfind('/');
  // The first part keeps the second "/" and the last part starts with one: "/a/b/c/f" gives
  // "/a/../f".
  return std::string(pfad.substr(0, zweiter + 1)) + ".." + std::string(pfad.substr(letzter));
}

std::string letzteProjekteMenuePunkt(std::size_t nummer, std::string_view pfad) {
  std::string punkt = "&" + std::to_string(nummer) + " ";
  for (const char c : letzteProjekteMenueText(pfad)) {
    // Doubling makes "a&b" come out as "a&&b", which the menu shows as "a&b" instead of taking "b"
    // as an Alt letter.
    if (c == '&') punkt += '&';
    punkt += c;
  }
  return punkt;
}

}  // namespace pagora
