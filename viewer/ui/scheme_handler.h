// The "pgx" URL scheme: its registration, the handler that answers the page view's requests,
// and the interceptor that keeps every other source away from the view.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QMap>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <memory>
#include <optional>

namespace pagora {

// Registers the scheme of container URLs (pgx://container/<folder>/?N) with the web engine. Must run before the QApplication exists.
void schemaRegistrieren();

// The answer to one request: bytes and their MIME type, or none (the request fails). `danach`
// runs once the request has been answered, so that a report never holds a request open.
struct SchemeAntwort {
  std::optional<QByteArray> inhalt;
  QByteArray mime;
  std::function<void()> danach;
  // Instead of `inhalt`: a device the request reads (and then owns).
  std::unique_ptr<QIODevice> geraet;
};

// Answers requests of the scheme by asking `beantworter`; it only replies. The reply device
// belongs to the request job.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  // Receives the URL and the request's headers (which tell documents from what they embed).
  using Beantworter = std::function<SchemeAntwort(const QUrl& url,
                                                  const QMap<QByteArray, QByteArray>& kopfzeilen)>;

  explicit SchemeHandler(Beantworter beantworter, QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  Beantworter m_beantworter;
};

// Lets only the scheme's own requests (and inline data) through: nothing reaches the network.
// A file URL is turned into the scheme's URL for the same path, so that the external-source
// rules decide about it. Requests of the scheme carry "Sec-Fetch-Dest" from what asks for them:
// "document" or "iframe" for pages and frames, "empty" for everything they embed.
class AnfrageFilter : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 signals:
  // A form was sent with the method "get" to a web address (blocked like everything else);
  // `adresse` carries its fields in the query.
  void formularGesendet(const QUrl& adresse);
  // A form was sent in a way the viewer does not pass on (a "post" to a web address): the
  // reader is to be told that it went nowhere.
  void formularAbgelehnt();
};

}  // namespace pagora
