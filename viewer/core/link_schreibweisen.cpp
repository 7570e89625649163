// Links as their authors wrote them.
#include "link_schreibweisen.h"

#include <QRegularExpression>

#include "feld_zahl.h"
#include "html_tags.h"

namespace pagora {

namespace {

// Pages and lookups are keyed the same way: "." and ".." path segments are resolved and the URL is
// fully encoded. A link read from a page and the view's report of it therefore meet on one key
// even where they differ in those respects.
QString schluessel(const QUrl& url) { return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded); }

}  // namespace

void LinkSchreibweisen::seiteLesen(const QByteArray& seite) {
  // A scheme needs at least two characters before ":", so a text such as "C:/x" does not match and
  // is not kept.
  static const QRegularExpression kSchema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  const auto lesen = [&](const TagAttribute& attribute) {
    const std::string* href = attribut(attribute, "href");
    if (href == nullptr) return;
    const std::string_view roh = ohneRand(*href);
    const QString text = QString::fromUtf8(roh.data(), static_cast<qsizetype>(roh.size()));
    if (!kSchema.match(text).hasMatch()) return;
    const QUrl url(text, QUrl::TolerantMode);
    // A link whose text already equals its encoded normal form is not stored, so geschrieben
    // answers nothing for it.
    if (!url.isValid() || url.toString(QUrl::FullyEncoded) == text) return;
    // When full, the whole set is dropped rather than single entries. The insert below also
    // replaces an earlier text under the same key.
    if (m_texte.size() >= kHoechstens) m_texte.clear();
    m_texte.insert(schluessel(url), std::string(roh));
  };
  tagsDurchgehen(seite, QByteArrayLiteral("a"), lesen);
  tagsDurchgehen(seite, QByteArrayLiteral("area"), lesen);
}

std::optional<std::string> LinkSchreibweisen::geschrieben(const QUrl& url) const {
  const auto it = m_texte.constFind(schluessel(url));
  if (it == m_texte.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace pagora
