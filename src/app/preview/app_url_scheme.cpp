#include "preview/app_url_scheme.h"

#include <QWebEngineUrlScheme>

void RegisterAppUrlScheme() {
  QWebEngineUrlScheme scheme(QByteArray(kAppUrlScheme.data(), kAppUrlScheme.size()));
  // Host syntax makes every previewed site its own origin. The scheme is secure (a page behaves as
  // it would over https) and answers cross-origin requests only as CORS allows; it is given no
  // access to file: URLs.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}
