// The page view's page and the catcher of links that ask for a new window.
#include "viewer_page.h"

namespace pagora {

namespace {

// Receives the one navigation of a link that asked for a new window and passes it on as a click
// in the main frame ("_top"); what the link handler lets the view load is loaded there. It never
// loads anything itself.
class NeuesFensterFaenger : public QWebEnginePage {
 public:
  NeuesFensterFaenger(QWebEngineProfile* profile, ViewerPage::Navigation navigation,
                      ViewerPage* hauptseite)
      : QWebEnginePage(profile, hauptseite), m_navigation(std::move(navigation)),
        m_hauptseite(hauptseite) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (m_navigation) {
      auto navigation = std::move(m_navigation);
      if (navigation(url, NavigationTypeLinkClicked, true)) m_hauptseite->load(url);
    }
    deleteLater();
    return false;
  }

 private:
  ViewerPage::Navigation m_navigation;
  ViewerPage* m_hauptseite;
};

}  // namespace

ViewerPage::ViewerPage(QWebEngineProfile* profile, Navigation navigation, QObject* parent)
    : QWebEnginePage(profile, parent), m_navigation(std::move(navigation)) {}

bool ViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType art, bool hauptFrame) {
  return m_navigation(url, art, hauptFrame);
}

QWebEnginePage* ViewerPage::createWindow(WebWindowType) {
  return new NeuesFensterFaenger(profile(), m_navigation, this);
}

}  // namespace pagora
