// Dark pages by a style added to served pages.
#include "dunkle_seiten.h"

namespace pagora {

QByteArray dunklerStil() {
  return QByteArrayLiteral(
      ":root{color-scheme:dark}"
      "html,body{background-color:#1e1e1e!important;color:#dcdcdc!important}"
      "body *:not(img):not(svg):not(video):not(canvas):not(picture){"
      "background-color:transparent!important;color:inherit!important;border-color:#5a5a5a!important}"
      "a:link,a:link *{color:#8ab4f8!important}"
      "a:visited,a:visited *{color:#c58af9!important}");
}

QByteArray dunkelStilEinsetzen(const QByteArray& html) {
  const QByteArray element =
      QByteArrayLiteral("<style id=\"pagora-dark\">") + dunklerStil() + QByteArrayLiteral("</style>");
  const qsizetype kopfEnde = html.toLower().indexOf("</head");
  if (kopfEnde < 0) return html + element;
  QByteArray ergebnis = html;
  ergebnis.insert(kopfEnde, element);
  return ergebnis;
}

}  // namespace pagora
