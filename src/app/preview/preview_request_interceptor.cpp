#include "preview/preview_request_interceptor.h"

#include "preview/editor_for_url.h"
#include "preview/preview_sites.h"

namespace {

bool IsSheetOrScript(QWebEngineUrlRequestInfo::ResourceType aType) {
  return aType == QWebEngineUrlRequestInfo::ResourceTypeStylesheet ||
         aType == QWebEngineUrlRequestInfo::ResourceTypeScript;
}

}  // namespace

void TPreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& aInfo) {
  const QUrl url = aInfo.requestUrl();
  if (url.scheme() != AppSchemeName()) {
    RedirectToEditor(aInfo);
    return;
  }
  // A remote page's sheet or script from an editor is loaded as one, never read by a script
  // (fetch, XHR): the scheme answers other origins as CORS allows, and the page is another
  // origin. Everything else of the scheme is checked where it is answered (the scheme
  // handler): every answer, whatever kind of load asked for it, stays inside the page's site.
  if (IsRemoteEditorFileUrl(url) && !IsSheetOrScript(aInfo.resourceType())) {
    aInfo.block(true);
  }
}

void TPreviewRequestInterceptor::RedirectToEditor(QWebEngineUrlRequestInfo& aInfo) {
  // A remote page's style sheet or script that an editor holds comes from the editor instead.
  const QUrl url = aInfo.requestUrl();
  if (!IsSheetOrScript(aInfo.resourceType()) || url.scheme() == QStringLiteral("file") ||
      !IsLiveServedFile(url) || !FindEditorForRequestUrl(url.toString(QUrl::FullyEncoded))) {
    return;
  }
  // The reload parameter stays, so each reload is a fresh address the browser cannot cache.
  // Only the page whose load this is may then fetch the editor's text.
  TPreviewSites::Inst().GrantRedirect(aInfo.initiator(), url.toString(QUrl::FullyEncoded));
  aInfo.redirect(RemoteEditorFileUrl(url));
}
