#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Keeps page scripts of a local page inside the page's folder tree. A page may load what it
// links (style sheets, scripts, images, fonts, media) from anywhere, as a browser loads a local
// page; but requests whose answer a script can read (fetch, XHR, frames, workers) are refused
// outside the folder of the site the page belongs to. Style sheets and scripts of remote pages
// that an editor holds are redirected to the program's scheme, which serves the editor's text.
class TPreviewRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override;

 private:
  static void RedirectToEditor(QWebEngineUrlRequestInfo& aInfo);
};
