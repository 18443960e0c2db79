#include "preview/preview_request_interceptor.h"

#include "core/preview/preview_paths.h"
#include "preview/editor_for_url.h"
#include "preview/preview_sites.h"

namespace {

// Loads whose content stays opaque to page scripts, or that replace the page altogether.
bool IsOpaqueToScripts(QWebEngineUrlRequestInfo::ResourceType aType) {
  using R = QWebEngineUrlRequestInfo;
  switch (aType) {
    case R::ResourceTypeMainFrame:
    case R::ResourceTypeStylesheet:
    case R::ResourceTypeScript:
    case R::ResourceTypeImage:
    case R::ResourceTypeFontResource:
    case R::ResourceTypeMedia:
    case R::ResourceTypeFavicon:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TPreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& aInfo) {
  const QUrl url = aInfo.requestUrl();
  if (url.scheme() != AppSchemeName()) {
    RedirectToEditor(aInfo);
    return;
  }
  if (IsOpaqueToScripts(aInfo.resourceType())) {
    return;
  }
  const TPreviewSites& sites = TPreviewSites::Inst();
  if (sites.IsProgramPage(url) || url.path() == TPreviewSites::EditorTextPath()) {
    return;  // the scheme handler checks these itself
  }
  const QString folder = sites.SiteFolder(url.host());
  const QString file = sites.LocalFileForUrl(url);
  if (folder.isEmpty() || file.isEmpty() ||
      !tesselo::IsPathInsideFolder(file.toStdString(), folder.toStdString())) {
    aInfo.block(true);
  }
}

void TPreviewRequestInterceptor::RedirectToEditor(QWebEngineUrlRequestInfo& aInfo) {
  // A remote page's style sheet or script that an editor holds comes from the editor instead.
  using R = QWebEngineUrlRequestInfo;
  const QUrl url = aInfo.requestUrl();
  const bool isSheetOrScript = aInfo.resourceType() == R::ResourceTypeStylesheet ||
                               aInfo.resourceType() == R::ResourceTypeScript;
  if (!isSheetOrScript || url.scheme() == QStringLiteral("file") || !IsLiveServedFile(url) ||
      !FindEditorForRequestUrl(url.toString(QUrl::FullyEncoded))) {
    return;
  }
  // The reload parameter stays, so each reload is a fresh address the browser cannot cache.
  aInfo.redirect(RemoteEditorFileUrl(url));
}
