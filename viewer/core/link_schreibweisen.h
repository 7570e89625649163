// Links as their authors wrote them, where the page view hands them over normalized.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>

namespace pagora {

// The page view reports a hovered link as a normalized URL: "HTTP://Example.ORG/A" arrives as
// "http://example.org/A". This remembers, for the links with a scheme in the pages served,
// the text as written whenever it differs from that normal form.
class LinkSchreibweisen {
 public:
  // At most this many links are kept; the pages served since then start a new set.
  static constexpr qsizetype kHoechstens = 20000;

  // Reads the HREF of every A and AREA element of a served page.
  void seiteLesen(const QByteArray& seite);

  // The link as written for the page view's `url`, or nothing when it was written as reported.
  std::optional<std::string> geschrieben(const QUrl& url) const;

 private:
  QHash<QString, std::string> m_texte;
};

}  // namespace pagora
