// Registration of the "pgx" scheme, its handler and the request filter.
#include "scheme_handler.h"

#include <QBuffer>
#include <QMap>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "seiten_anfrage.h"

namespace pagora {

namespace {

QLatin1String latin(std::string_view text) {
  return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void schemaRegistrieren() {
  QWebEngineUrlScheme schema(QByteArray(kPgxSchema.data(), static_cast<qsizetype>(kPgxSchema.size())));
  // A host makes it a standard scheme, so relative references, frames and anchors resolve
  // against the container's folder as they would on a web server.
  schema.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  schema.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  // Local: pages of other schemes cannot reach into it, and its pages may name files by file
  // URLs (the request filter turns them back into this scheme). Secure: no mixed-content rules.
  schema.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::SecureScheme);
  QWebEngineUrlScheme::registerScheme(schema);
}

SchemeHandler::SchemeHandler(Beantworter beantworter, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_beantworter(std::move(beantworter)) {}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  SchemeAntwort antwort = m_beantworter(job->requestUrl(), job->requestHeaders());
  if (antwort.geraet) {
    QIODevice* geraet = antwort.geraet.release();
    geraet->setParent(job);
    job->reply(antwort.mime, geraet);
  } else if (antwort.inhalt) {
    auto* puffer = new QBuffer(job);
    puffer->setData(*antwort.inhalt);
    puffer->open(QIODevice::ReadOnly);
    job->reply(antwort.mime, puffer);
  } else {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }
  if (antwort.danach) {
    antwort.danach();
  }
}

void AnfrageFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  const QString schema = url.scheme().toLower();
  if (schema == latin(kPgxSchema)) {
    QByteArray ziel = QByteArrayLiteral("empty");
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
      ziel = QByteArrayLiteral("document");
    } else if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame) {
      ziel = QByteArrayLiteral("iframe");
    }
    info.setHttpHeader(QByteArrayLiteral("Sec-Fetch-Dest"), ziel);
    return;
  }
  if (schema == QLatin1String("data")) {
    return;
  }
  if (url.isLocalFile()) {
    info.redirect(containerUrlFuerDatei(url));
    return;
  }
  if (info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeFormSubmitted &&
      (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
       info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)) {
    // Handed on after the filter has returned, on the window's thread.
    if (info.requestMethod() == QByteArrayLiteral("GET") &&
        (schema == QLatin1String("http") || schema == QLatin1String("https"))) {
      QMetaObject::invokeMethod(this, [this, url] { emit formularGesendet(url); }, Qt::QueuedConnection);
    } else {
      QMetaObject::invokeMethod(this, [this] { emit formularAbgelehnt(); }, Qt::QueuedConnection);
    }
  }
  info.block(true);
}

}  // namespace pagora
