// The preview's web view: an off-the-record profile, a filter that lets only files through, and
// the link and form rules.
#include "vorschau.h"

#include <QAction>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include "editor_dienste.h"
#include "oeffner.h"
#include "pfade.h"
#include "vorschau_regeln.h"
#include "seiten_schriften.h"
#include "seiten_skripte.h"

namespace pagora {

// Lets files and inline data through and blocks everything else: nothing reaches the network.
class VorschauFilter : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QString schema = info.requestUrl().scheme().toLower();
    if (schema == QLatin1String("file") || schema == QLatin1String("data")) return;
    info.block(true);
  }
};

namespace {

using Navigation = std::function<bool(const QUrl&, int, bool)>;

// Takes the one navigation of a link that asked for a new window and decides it as a click in
// the preview itself; it never shows anything.
class NeuesFensterFaenger : public QWebEnginePage {
 public:
  NeuesFensterFaenger(QWebEngineProfile* profile, Navigation navigation, QWebEnginePage* haupt)
      : QWebEnginePage(profile, haupt), m_navigation(std::move(navigation)), m_haupt(haupt) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (m_navigation) {
      auto navigation = std::move(m_navigation);
      if (navigation(url, NavigationTypeLinkClicked, true)) m_haupt->load(url);
    }
    deleteLater();
    return false;
  }

 private:
  Navigation m_navigation;
  QWebEnginePage* m_haupt;
};

class VorschauSeite : public QWebEnginePage {
 public:
  VorschauSeite(QWebEngineProfile* profile, Navigation navigation, QObject* parent)
      : QWebEnginePage(profile, parent), m_navigation(std::move(navigation)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType art, bool hauptFrame) override {
    return m_navigation(url, art, hauptFrame);
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    return new NeuesFensterFaenger(profile(), m_navigation, this);
  }

 private:
  Navigation m_navigation;
};

// The link as the preview's rules read it: a local path (with its anchor) for file URLs,
// otherwise the address as written.
std::string linkText(const QUrl& url) {
  if (url.isLocalFile()) {
    std::string pfad = url.toLocalFile().toStdString();
    if (url.hasFragment()) pfad += "#" + url.fragment(QUrl::FullyEncoded).toStdString();
    return pfad;
  }
  return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

Vorschau::Vorschau(std::function<bool(const QUrl&)> shell, QWidget* parent)
    : QWebEngineView(parent), m_shell(std::move(shell)) {
  // Nothing of a previewed site is kept on disk.
  m_profile = new QWebEngineProfile(this);
  m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  m_profile->setSpellCheckEnabled(false);
  m_profile->setUrlRequestInterceptor(new VorschauFilter(m_profile));

  auto* seite = new VorschauSeite(
      m_profile, [this](const QUrl& url, int art, bool hauptFrame) { return navigation(url, art, hauptFrame); },
      this);
  QWebEngineSettings* s = seite->settings();
  s->setDefaultTextEncoding(QStringLiteral("windows-1252"));
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  seitenSchriftenWieImBrowser(s);
  seite->setBackgroundColor(Qt::white);
  setPage(seite);
  m_leserHandlung = new LeserHandlung(this);
  // The page keeps its Back and Forward actions in step with its history on every committed
  // entry (frames included), pruning and clearing: their changes are the history's signal.
  for (const QWebEnginePage::WebAction schritt : {QWebEnginePage::Back, QWebEnginePage::Forward}) {
    connect(seite->action(schritt), &QAction::changed, this, &Vorschau::verlaufGeaendert);
  }
  connect(seite, &QWebEnginePage::urlChanged, this, &Vorschau::verlaufGeaendert);
  connect(seite, &QWebEnginePage::loadFinished, this, [this] {
    // The page the preview was told to show replaces the history once it has loaded; a late
    // signal of the page shown before is not the one awaited.
    const bool erwartet = m_verlaufLeerenBei.scheme() == QLatin1String("data")
                              ? url().scheme() == QLatin1String("data")
                              : url().adjusted(QUrl::RemoveFragment) == m_verlaufLeerenBei;
    if (!m_verlaufLeerenBei.isEmpty() && erwartet) {
      m_verlaufLeerenBei.clear();
      // The engine prunes a history only once the load has fully settled.
      QTimer::singleShot(0, this, [this] {
        history()->clear();
        emit verlaufGeaendert();
      });
    }
    emit verlaufGeaendert();
  });
}

Vorschau::~Vorschau() {
  // The page goes before the profile it was made with.
  delete page();
}

bool Vorschau::navigation(const QUrl& url, int art, bool hauptFrame) {
  switch (art) {
    case QWebEnginePage::NavigationTypeLinkClicked:
      break;
    case QWebEnginePage::NavigationTypeFormSubmitted: {
      if (m_skripte && !m_leserHandlung->kuerzlich()) return false;
      // The view does not say which method a form uses. A "get" form puts its fields into the
      // address as its query; a "post" form sends them in the body, its address has none.
      const QByteArray methode = url.hasQuery() ? QByteArrayLiteral("get") : QByteArrayLiteral("post");
      if (formularAnShell(methode.toStdString(), url.toString(QUrl::FullyEncoded).toStdString())) {
        QTimer::singleShot(0, this, [this, url] { if (m_shell) m_shell(url); });
      }
      return false;
    }
    default:
      return true;
  }
  const std::string link = linkText(url);
  // Sites written for case-blind file systems name "Page.HTM" for "page.htm": the file is found
  // as the build finds it.
  std::string gefunden;
  const auto dateiExistiert = [&gefunden](const std::string& pfad) {
    const Fundstelle fund = pfadAufloesen("/", pfad);
    if (fund.datei) gefunden = fund.pfad;
    return fund.datei;
  };
  switch (vorschauLinkAktion(link, dateiExistiert)) {
    case VorschauAktion::ViewFolgt:
      if (url.isLocalFile() && !gefunden.empty() && qPfad(gefunden) != url.toLocalFile()) {
        if (!hauptFrame) return false;
        QUrl ziel = QUrl::fromLocalFile(qPfad(gefunden));
        ziel.setFragment(url.fragment());
        QTimer::singleShot(0, this, [this, ziel] { load(ziel); });
        return false;
      }
      return true;
    case VorschauAktion::ShellOeffnen:
      // A script's own navigation never reaches the desktop.
      if (m_skripte && !m_leserHandlung->kuerzlich()) return false;
      // The desktop is asked after the view has finished deciding about the click; a file that
      // would run as a program is shown in its folder, as the viewer does.
      QTimer::singleShot(0, this, [this, url] { if (m_shell) m_shell(sichereShellUrl(url)); });
      return false;
    case VorschauAktion::Nichts:
      break;
  }
  return false;
}

void Vorschau::skripteErlauben(bool erlaubt) {
  m_skripte = erlaubt;
  seitenSkripteEinrichten(page(), erlaubt, false);
}

void Vorschau::dateiZeigen(const QString& pfad) {
  if (pfad.isEmpty() || !QFileInfo(pfad).isFile()) {
    leeren();
    return;
  }
  history()->clear();
  m_willkommen = false;
  m_verlaufLeerenBei = QUrl::fromLocalFile(pfad);
  load(m_verlaufLeerenBei);
  emit verlaufGeaendert();
}

void Vorschau::leeren() { inhaltZeigen(QString(), false); }

void Vorschau::willkommenZeigen(const QString& html) { inhaltZeigen(html, true); }

void Vorschau::inhaltZeigen(const QString& html, bool willkommen) {
  history()->clear();
  m_verlaufLeerenBei = QUrl(QStringLiteral("data:"));
  setHtml(html);
  m_willkommen = willkommen;
  emit verlaufGeaendert();
}

// The history keeps at most kVerlaufEintraege entries: the older ones can no longer be reached.
bool Vorschau::kannZurueck() const {
  const QWebEngineHistory* h = page()->history();
  return h->canGoBack() && h->currentItemIndex() > std::max(0, h->count() - kVerlaufEintraege);
}

bool Vorschau::kannVorwaerts() const { return page()->history()->canGoForward(); }

void Vorschau::zurueck() {
  if (kannZurueck()) back();
}

void Vorschau::vorwaerts() {
  if (kannVorwaerts()) forward();
}

}  // namespace pagora

namespace pagora {

namespace {

bool lokaleDateien(const QMimeData* daten) {
  if (daten == nullptr || !daten->hasUrls()) return false;
  const QList<QUrl> urls = daten->urls();
  return std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

}  // namespace

// Files dropped onto the preview go to the window, never into the view as a navigation.
void Vorschau::dragEnterEvent(QDragEnterEvent* event) {
  if (lokaleDateien(event->mimeData())) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void Vorschau::dragMoveEvent(QDragMoveEvent* event) {
  if (lokaleDateien(event->mimeData())) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void Vorschau::dropEvent(QDropEvent* event) {
  if (!lokaleDateien(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit dateienAbgelegt(event->mimeData()->urls());
}

}  // namespace pagora
