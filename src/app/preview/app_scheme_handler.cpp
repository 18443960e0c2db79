#include "preview/app_scheme_handler.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>

#include "core/css/css_url_rewrite.h"
#include "core/preview/preview_paths.h"
#include "preview/editor_for_url.h"
#include "preview/preview_sites.h"
#include "shell/edit_trace.h"
#include "shell/editor_interfaces.h"
#include "shell/ts_app.h"

namespace {

void ReplyWith(QWebEngineUrlRequestJob* aJob, const QByteArray& aMime, const QByteArray& aBody) {
  auto* buffer = new QBuffer(aJob);
  buffer->setData(aBody);
  aJob->reply(aMime, buffer);
}

bool IsSameSite(const QUrl& aInitiator, const QUrl& aUrl) {
  return aInitiator.scheme() == aUrl.scheme() && aInitiator.host() == aUrl.host() &&
         aInitiator.port() == aUrl.port();
}

// The address aFileName has on the site of aSiteUrl; empty when the site may not serve it.
QUrl SameSiteUrlOfFile(const QUrl& aSiteUrl, const QString& aFileName) {
  return TPreviewSites::Inst().UrlOfFileInSite(aSiteUrl.host(), aFileName);
}

ICodeEditors* OpenEditors() {
  // The main window's interfaces are looked up on each request: it may come and go.
  return dynamic_cast<ICodeEditors*>(TsApp().MainFormWindow());
}

QByteArray WithUtf8Charset(const std::string& aMime) {
  QByteArray mime = QByteArray::fromStdString(aMime);
  if (mime.startsWith("text/") || mime == "application/javascript" || mime == "application/json" ||
      mime == "application/xml" || mime == "image/svg+xml") {
    mime += "; charset=utf-8";
  }
  return mime;
}

// The refusals of late, by address; bounded, as a page may ask for any number of addresses.
QHash<QString, QString>& Refusals() {
  static QHash<QString, QString> refusals;
  return refusals;
}
constexpr qsizetype kMaxRefusals = 256;

QString RefusalKey(const QUrl& aUrl) {
  return aUrl.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

}  // namespace

void TAppSchemeHandler::Refuse(QWebEngineUrlRequestJob* aJob, int aError, const QString& aReason) {
  QHash<QString, QString>& refusals = Refusals();
  if (refusals.size() >= kMaxRefusals) {
    refusals.clear();
  }
  refusals.insert(RefusalKey(aJob->requestUrl()), aReason);
  aJob->fail(static_cast<QWebEngineUrlRequestJob::Error>(aError));
}

QString TAppSchemeHandler::RefusalOf(const QUrl& aUrl) {
  return Refusals().value(RefusalKey(aUrl));
}

void TAppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* aJob) {
  const QUrl url = aJob->requestUrl();
  const QUrl initiator = aJob->initiator();
  if (IsRemoteEditorFileUrl(url)) {
    ServeRemoteEditorFile(aJob);  // a remote page's sheet or script, redirected here
    return;
  }
  // An empty initiator is the preview's own navigation; anything else must be the same site.
  if (!initiator.isEmpty() && !IsSameSite(initiator, url)) {
    Refuse(aJob, QWebEngineUrlRequestJob::RequestDenied,
           QStringLiteral("refused: asked for by another site"));
    return;
  }
  if (aJob->requestMethod() != "GET") {
    Refuse(aJob, QWebEngineUrlRequestJob::RequestDenied,
           QStringLiteral("refused: only GET requests are served"));
    return;
  }
  if (TPreviewSites::Inst().IsProgramPage(url)) {
    ServeProgramPage(aJob);
  } else if (url.path() == TPreviewSites::EditorTextPath()) {
    ServeEditorText(aJob);
  } else {
    ServeSiteFile(aJob);
  }
}

void TAppSchemeHandler::ServeEditorText(QWebEngineUrlRequestJob* aJob) {
  // Only for a page of the same site (a top-level navigation, with no initiator, gets nothing),
  // and only an editor whose text that page could read anyway: its own unsaved page, or a file
  // inside its site. No secret is involved: nothing here can be guessed into more.
  const QUrl url = aJob->requestUrl();
  bool ok = false;
  const qint64 id = QUrlQuery(url).queryItemValue(QStringLiteral("id")).toLongLong(&ok);
  ICodeEditors* editors = OpenEditors();
  ICodeEditor* editor =
      ok && editors && !aJob->initiator().isEmpty() ? editors->GetCodeEditorById(id) : nullptr;
  const TPreviewSites& sites = TPreviewSites::Inst();
  const bool mayRead =
      editor && (url.host() == TPreviewSites::UrlForUnsavedPage(id).host() ||
                 (!editor->GetFileName().isEmpty() &&
                  !sites.LocalFileForUrl(SameSiteUrlOfFile(url, editor->GetFileName())).isEmpty()));
  if (!mayRead) {
    aJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  ReplyWith(aJob, "text/plain; charset=utf-8", editor->GetEditorText().toUtf8());
}

void TAppSchemeHandler::ServeProgramPage(QWebEngineUrlRequestJob* aJob) {
  if (aJob->requestUrl().path() != TPreviewSites::LoadingStatusPageUrl().path()) {
    aJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QFile page(QStringLiteral(":/preview/loading_status.html"));
  if (!page.open(QIODevice::ReadOnly)) {
    aJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  ReplyWith(aJob, "text/html; charset=utf-8", page.readAll());
}

void TAppSchemeHandler::ServeSiteFile(QWebEngineUrlRequestJob* aJob) {
  const QUrl url = aJob->requestUrl();
  TPreviewSites& sites = TPreviewSites::Inst();
  const QString pageCopy = sites.PageCopy(url);
  if (!pageCopy.isNull()) {
    EditTrace::Mark("browser asks for the page");
    ReplyWith(aJob, "text/html; charset=utf-8", pageCopy.toUtf8());
    EditTrace::Mark("serve the page");
    return;
  }
  const QString fileName = sites.LocalFileForUrl(url);
  if (fileName.isEmpty()) {
    Refuse(aJob, QWebEngineUrlRequestJob::UrlNotFound,
           QStringLiteral("not served: outside the page's site, or hidden"));
    return;
  }
  const std::string mime = tesselo::PreviewMimeTypeForPath(fileName.toStdString());
  // A file open in an editor is served as the user sees it, saved or not. Style sheets and
  // scripts are found as the page names them (a sheet linked as Style.css is the open
  // style.css); their text is the editor's current one, not that of the last parse, which may
  // still be running when the page asks again after an edit.
  if (IsLiveServedFile(url)) {
    QUrl fileUrl = QUrl::fromLocalFile(fileName);
    fileUrl.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    ICodeEditor* editor = FindEditorForRequestUrl(fileUrl.toString(QUrl::FullyEncoded));
    // Found ignoring case, an editor might hold a file of another folder: it must be of the site.
    if (editor && !editor->GetFileName().isEmpty() &&
        !sites.LocalFileForUrl(SameSiteUrlOfFile(url, editor->GetFileName())).isEmpty()) {
      ReplyWith(aJob, LiveServedMimeType(url), editor->GetEditorText().toUtf8());
      return;
    }
  } else if (ICodeEditors* editors = OpenEditors()) {
    if (ICodeEditor* editor = editors->GetCodeEditorByFileName(fileName, false)) {
      ReplyWith(aJob, WithUtf8Charset(mime), editor->GetEditorText().toUtf8());
      return;
    }
  }
  const QFileInfo info(fileName);
  if (!info.isFile()) {
    Refuse(aJob, QWebEngineUrlRequestJob::UrlNotFound,
           QStringLiteral("no such file: %1").arg(fileName));
    return;
  }
  auto* file = new QFile(fileName, aJob);
  if (!file->open(QIODevice::ReadOnly)) {
    Refuse(aJob, QWebEngineUrlRequestJob::RequestDenied,
           QStringLiteral("the file cannot be read: %1").arg(file->errorString()));
    return;
  }
  aJob->reply(QByteArray::fromStdString(mime), file);
}

void TAppSchemeHandler::ServeRemoteEditorFile(QWebEngineUrlRequestJob* aJob) {
  // A remote page's style sheet or script that an editor holds, redirected here by the request
  // interceptor. Served only to the page whose load was redirected, only a style sheet or
  // script, and only from the editor that really holds that remote address.
  const QString remoteUrl = RemoteUrlOfEditorFileUrl(aJob->requestUrl());
  const QUrl remote(remoteUrl);
  const bool isWeb =
      remote.scheme() == QStringLiteral("http") || remote.scheme() == QStringLiteral("https");
  ICodeEditor* editor = nullptr;
  if (aJob->requestMethod() == "GET" && isWeb && IsLiveServedFile(remote) &&
      TPreviewSites::Inst().IsRedirectGranted(aJob->initiator(), remoteUrl)) {
    if (ICodeEditors* editors = OpenEditors()) {
      editor = editors->GetCodeEditorByRemoteUrl(RemoveCssReloadUrlParam(remoteUrl));
    }
  }
  if (!editor) {
    Refuse(aJob, QWebEngineUrlRequestJob::UrlNotFound,
           QStringLiteral("no editor holds this file for this page"));
    return;
  }
  QByteArray text = editor->GetEditorText().toUtf8();
  if (LiveServedMimeType(remote).startsWith("text/css")) {
    // The sheet is served from the program's address: its relative url()s and @imports must
    // still name the files beside the original.
    const QUrl base(RemoveCssReloadUrlParam(remoteUrl));
    text = QByteArray::fromStdString(
        tesselo::RewriteCssUrls(text.toStdString(), [&base](std::string_view aUrl) {
          const QUrl resolved = base.resolved(
              QUrl(QString::fromUtf8(aUrl.data(), static_cast<qsizetype>(aUrl.size()))));
          return resolved.isValid() ? resolved.toString(QUrl::FullyEncoded).toStdString()
                                    : std::string();
        }));
  }
  ReplyWith(aJob, LiveServedMimeType(remote), text);
}
