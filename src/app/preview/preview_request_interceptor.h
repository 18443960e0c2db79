#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Style sheets and scripts of remote pages that an editor holds are redirected to the program's
// scheme, which serves the editor's text to that page. Requests of the program's scheme itself
// are left to its handler, which keeps every answer inside the page's site.
class TPreviewRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override;

 private:
  static void RedirectToEditor(QWebEngineUrlRequestInfo& aInfo);
};
