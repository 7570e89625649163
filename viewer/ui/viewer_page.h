// The page of the viewer's page view: hands every navigation to the link handler first.
#pragma once

#include <QWebEnginePage>

#include <functional>

namespace pagora {

// Asks `navigation` whether the view may follow a navigation; links that would open a new
// window (a target that names no frame) arrive there as main-frame link clicks, since the
// viewer has no second window.
class ViewerPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // Returns true when the view follows the navigation itself.
  using Navigation = std::function<bool(const QUrl& url, NavigationType art, bool hauptFrame)>;

  ViewerPage(QWebEngineProfile* profile, Navigation navigation, QObject* parent = nullptr);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType art, bool hauptFrame) override;
  QWebEnginePage* createWindow(WebWindowType art) override;

 private:
  Navigation m_navigation;
};

}  // namespace pagora
