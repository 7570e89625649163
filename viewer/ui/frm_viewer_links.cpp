// The main window's link handling: clicks, commands, the status text, history and home.
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "feld_zahl.h"
#include "frm_viewer.h"
#include "link_regeln.h"
#include "meldungen.h"
#include "mitglied_speicher.h"
#include "seiten_anfrage.h"
#include "seiten_skripte.h"
#include "sprache.h"

namespace pagora {

namespace {

// Restores the default cursor when the step that set the hour-glass ends, however it ends.
class Sanduhr {
 public:
  Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
  Sanduhr(const Sanduhr&) = delete;
  Sanduhr& operator=(const Sanduhr&) = delete;
};

// What a page may do without the reader: show members and move within them.
bool ohneLeserErlaubt(LinkAktion::Art art) {
  using Art = LinkAktion::Art;
  return art == Art::Nichts || art == Art::MitgliedZeigen || art == Art::AnkerZeigen ||
         art == Art::NachOben || art == Art::SelbstFolgen;
}

// Where a script may send a page or frame by itself: the container and the engine's own
// documents (empty frames, inline documents).
bool skriptZielErlaubt(const QUrl& url) {
  const QString schema = url.scheme().toLower();
  return schema == QLatin1String(kPgxSchema.data(), static_cast<qsizetype>(kPgxSchema.size())) ||
         schema == QLatin1String("about") || schema == QLatin1String("data") ||
         schema == QLatin1String("blob");
}

}  // namespace

void TfrmViewer::spaeter(std::function<void()> schritt) {
  // Commands act after the view has finished deciding about the click that carried them, so
  // that a load, a language change or closing the window never runs inside the view's callback.
  QTimer::singleShot(0, this, [this, schritt = std::move(schritt)] {
    if (!m_meldungen.endet()) {
      schritt();
    }
  });
}

LinkUmgebung TfrmViewer::linkUmgebung() const {
  LinkUmgebung umgebung;
  umgebung.kopf = &m_speicher->kopf();
  umgebung.dateiNamen = &m_speicher->DateiNamen();
  umgebung.ordner = m_ordner;
  umgebung.zurueckAktiv = m_sbZurueck->isEnabled();
  umgebung.vorwaertsAktiv = m_sbVorwaerts->isEnabled();
  umgebung.sprachEintraege = static_cast<int>(m_menSprache->actions().size());
  return umgebung;
}

bool TfrmViewer::navigation(const QUrl& url, QWebEnginePage::NavigationType art, bool hauptFrame) {
  if (m_meldungen.endet() || m_speicher == nullptr) {
    return false;
  }
  switch (art) {
    case QWebEnginePage::NavigationTypeLinkClicked:
      break;
    case QWebEnginePage::NavigationTypeFormSubmitted: {
      // A script sends no form to the desktop's browser on its own.
      if (m_skripte && !m_leserHandlung->kuerzlich()) return false;
      // Only a web address may get as far as the request filter, which knows the method: it
      // hands a "get" to the desktop's browser and lets nothing reach the network.
      const QString schema = url.scheme().toLower();
      if (schema == QLatin1String("http") || schema == QLatin1String("https")) return true;
      spaeter([this] { emit formularAbgelehnt(); });
      return false;
    }
    default:
      // Scripts that send the page elsewhere by themselves reach no other scheme: the request
      // filter would block the load, but the page would be gone.
      if (m_skripte && !skriptZielErlaubt(url)) return false;
      // The viewer's own loads, frames filling themselves, history steps and reloads.
      if (hauptFrame) hauptSeiteWechselt(url);
      return true;
  }
  bool folgen = false;
  m_meldungen.bewacht(ViewerLocation::kLinkKlick, [&] {
    const std::string link = linkTextAusUrl(url, m_ordner, seite()->url());
    // The view has already resolved the frame the link goes to, so the rules see no target
    // of their own: the link's own frame is where the view loads it.
    const LinkUmgebung umgebung = linkUmgebung();
    const LinkAktion aktion = HTMLHotSpotTargetClick(link, {}, umgebung, m_ladenAktiv);
    if (m_skripte && !ohneLeserErlaubt(aktion.art) && !m_leserHandlung->kuerzlich()) {
      // A script's own navigation: no desktop program, download or command without the
      // reader's click or key.
      m_ladenAktiv = false;
      return;
    }
    folgen = aktionAusfuehren(aktion, true);
    if (folgen && hauptFrame) hauptSeiteWechselt(url);
    if (folgen && aktion.art == LinkAktion::Art::SelbstFolgen && url.isLocalFile() && hauptFrame) {
      // The main frame goes to the same file in the container's scheme. A frame follows the
      // file URL itself; the request filter hands it to the container's scheme as well.
      folgen = false;
      spaeter([this, quelle = containerUrlFuerDatei(url)] { seite()->load(quelle); });
    }
  });
  return folgen;
}

bool TfrmViewer::aktionAusfuehren(const LinkAktion& aktion, bool ausKlick) {
  using Art = LinkAktion::Art;
  switch (aktion.art) {
    case Art::Nichts:
      return false;
    case Art::MitgliedZeigen: {
      // The view loads the member and scrolls to its anchor; a click goes to the frame the view
      // resolved for it, a direct call replaces the whole page.
      m_ladenAktiv = false;
      if (ausKlick) {
        return true;
      }
      seite()->load(mitgliedUrl(m_ordner, aktion.mitglied, aktion.anker));
      return true;
    }
    case Art::MitgliedHerunterladen: {
      const int n = static_cast<int>(aktion.mitglied);
      const QString name = QString::fromStdString(aktion.name);
      spaeter([this, n, name] {
        emit herunterladenAngefordert(n, name);
        m_ladenAktiv = false;
      });
      return false;
    }
    case Art::NachOben:
    case Art::AnkerZeigen:
      // The view scrolls within its own document; an empty or "top" fragment is its top.
      return true;
    case Art::Beenden:
      spaeter([this] { menExitClick(); });
      return false;
    case Art::TextSuchen:
      spaeter([this] { emit textsucheAngefordert(); });
      return false;
    case Art::VolltextUmschalten:
      spaeter([this] { emit volltextUmschaltenAngefordert(); });
      return false;
    case Art::VolltextSuchen: {
      const QString text = QString::fromStdString(aktion.text);
      spaeter([this, text] { emit volltextSuchenAngefordert(text); });
      return false;
    }
    case Art::Drucken:
      spaeter([this] { emit druckenAngefordert(); });
      return false;
    case Art::Startseite:
      spaeter([this] { sbStartseiteClick(); });
      return false;
    case Art::Zurueck:
      spaeter([this] { sbZurueckClick(); });
      return false;
    case Art::Vorwaerts:
      spaeter([this] { sbVorwaertsClick(); });
      return false;
    case Art::SpracheWaehlen: {
      const int index = aktion.sprache;
      spaeter([this, index] { menSpracheClick(index); });
      return false;
    }
    case Art::ShellOeffnen:
      m_shell(sichereShellUrl(shellUrl(aktion.text, m_ordner)));
      return false;
    case Art::SelbstFolgen:
      return true;
  }
  return false;
}

bool TfrmViewer::linkOeffnen(const std::string& link) {
  bool geladen = false;
  m_meldungen.bewacht(ViewerLocation::kLinkKlick, [&] {
    const LinkUmgebung umgebung = linkUmgebung();
    const LinkAktion aktion = HTMLHotSpotTargetClick(link, "_top", umgebung, m_ladenAktiv);
    geladen = aktionAusfuehren(aktion, false) && aktion.art == LinkAktion::Art::MitgliedZeigen;
  });
  return geladen;
}

void TfrmViewer::hauptSeiteWechselt(const QUrl& url) {
  // A step to an anchor of the same document keeps the page and its sound.
  if (url.adjusted(QUrl::RemoveFragment) != seite()->url().adjusted(QUrl::RemoveFragment)) {
    emit seiteErsetzt();
  }
}

void TfrmViewer::HTMLHotSpotTargetCovered(const QString& url) {
  if (m_meldungen.endet() || m_speicher == nullptr) {
    return;
  }
  m_meldungen.bewacht(ViewerLocation::kLinkStatus, [&] {
    std::string link = url.isEmpty() ? std::string()
                                     : linkTextAusUrl(QUrl(url), m_ordner, seite()->url());
    // The view reports "HTTP://…" as "http://…"; the reader sees what the author wrote.
    if (!url.isEmpty()) {
      if (auto geschrieben = m_linkSchreibweisen.geschrieben(QUrl(url))) link = *geschrieben;
    }
    std::vector<std::string> sprachNamen;
    for (const QAction* eintrag : m_menSprache->actions()) {
      sprachNamen.push_back(eintrag->text().toStdString());
    }
    const std::string text = pagora::HTMLHotSpotTargetCovered(link, m_sprache, sprachNamen);
    m_statusText->setText(QString::fromStdString(text));
  });
}

void TfrmViewer::sbZurueckClick() {
  if (m_meldungen.endet()) {
    return;
  }
  Sanduhr sanduhr;
  // The caption follows once the step has loaded, for disk pages too (seiteFertig).
  m_verlaufsSchritt = true;
  seite()->triggerAction(QWebEnginePage::Back);
  setWindowTitle(dokumentTitel());
}

void TfrmViewer::sbVorwaertsClick() {
  if (m_meldungen.endet()) {
    return;
  }
  Sanduhr sanduhr;
  m_verlaufsSchritt = true;
  seite()->triggerAction(QWebEnginePage::Forward);
  setWindowTitle(dokumentTitel());
}

void TfrmViewer::sbStartseiteClick() {
  if (m_meldungen.endet() || m_speicher == nullptr) {
    return;
  }
  linkOeffnen(startLink(m_speicher->kopf()));
}

void TfrmViewer::menExitClick() { close(); }

}  // namespace pagora
