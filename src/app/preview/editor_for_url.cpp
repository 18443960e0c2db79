/*
 * Links preview request URLs to open editors. It finds the editor holding a URL, first by remote
 * address and then by the path of a file: URL, and tells which requests are served live from
 * editors (.css and .js) and with which MIME type. It also builds and reads back the
 * program-scheme URLs on the "remote-files" host, which carry a remote address base64url-encoded
 * in their "url" query item.
 */
#include "preview/editor_for_url.h"

#include <QFileInfo>
#include <QUrlQuery>

#include "core/files/url_utils.h"
#include "core/preview/linked_files.h"
#include "preview/preview_sites.h"
#include "shell/editor_interfaces.h"
#include "shell/ts_app.h"

namespace {

const QString kRemoteFilesHost = QStringLiteral("remote-files");

// The result is null when the main window does not implement ICodeEditors; callers then find no
// editor.
ICodeEditors* OpenEditors() {
  return dynamic_cast<ICodeEditors*>(TsApp().MainFormWindow());
}

// The extension of the last path segment, with the query and fragment removed: "style.CSS?v=2"
// gives ".css", and a name without a dot gives an empty string.
QString LowerExtension(const QUrl& aUrl) {
  const QString name = QString::fromStdString(
      tesselo::GetUrlFileName(aUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment)
                                  .toString(QUrl::FullyEncoded)
                                  .toStdString()));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

ICodeEditor* EditorOfFileIgnoringCase(ICodeEditors& aEditors, const QString& aFileName) {
  for (ICodeEditor* editor : aEditors.GetAllCodeEditors()) {
    if (editor->GetFileName().compare(aFileName, Qt::CaseInsensitive) == 0) {
      return editor;
    }
  }
  return nullptr;
}

}  // namespace

QString RemoveCssReloadUrlParam(const QString& aUrl) {
  return QString::fromStdString(tesselo::RemoveCssReloadUrlParam(aUrl.toStdString()));
}

bool IsLiveServedFile(const QUrl& aUrl) {
  const QString ext = LowerExtension(aUrl);
  return ext == QStringLiteral(".css") || ext == QStringLiteral(".js");
}

ICodeEditor* FindEditorForRequestUrl(const QString& aUrl) {
  ICodeEditors* editors = OpenEditors();
  if (!editors) {
    return nullptr;
  }
  // The reload parameter is removed first, so a reload URL finds the same editor as the plain one.
  const QString url = RemoveCssReloadUrlParam(aUrl);
  if (ICodeEditor* editor = editors->GetCodeEditorByRemoteUrl(url)) {
    return editor;
  }
  if (!tesselo::IsFileUrl(url.toStdString())) {
    return nullptr;
  }
  const std::optional<std::string> converted = tesselo::TryFileUrlToPath(url.toStdString());
  const QString path = converted ? QString::fromStdString(*converted) : QString();
  if (path.isEmpty()) {
    return nullptr;
  }
  if (ICodeEditor* editor = editors->GetCodeEditorByFileName(path, false)) {
    return editor;
  }
  // A case-insensitive match is tried only when the path does not exist on disk; an existing file
  // whose name matches no editor exactly gives null.
  return QFileInfo::exists(path) ? nullptr : EditorOfFileIgnoringCase(*editors, path);
}

// Anything that is not .css is typed as JavaScript.
QByteArray LiveServedMimeType(const QUrl& aUrl) {
  return LowerExtension(aUrl) == QStringLiteral(".css")
             ? QByteArrayLiteral("text/css; charset=utf-8")
             : QByteArrayLiteral("application/javascript; charset=utf-8");
}

QUrl RemoteEditorFileUrl(const QUrl& aRemoteUrl) {
  QUrl url;
  url.setScheme(AppSchemeName());
  url.setHost(kRemoteFilesHost);
  // Keep the file name in the path, so the browser sees the right kind of file.
  url.setPath(QStringLiteral("/") + aRemoteUrl.fileName());
  QUrlQuery query;
  // Base64url survives any query handling unchanged.
  query.addQueryItem(QStringLiteral("url"),
                     QString::fromLatin1(aRemoteUrl.toString(QUrl::FullyEncoded)
                                             .toUtf8()
                                             .toBase64(QByteArray::Base64UrlEncoding |
                                                       QByteArray::OmitTrailingEquals)));
  url.setQuery(query);
  return url;
}

bool IsRemoteEditorFileUrl(const QUrl& aUrl) {
  return aUrl.scheme() == AppSchemeName() && aUrl.host() == kRemoteFilesHost;
}

QString RemoteUrlOfEditorFileUrl(const QUrl& aUrl) {
  const QUrlQuery query(aUrl);
  // A URL of another scheme or host gives an empty string, as does a missing "url" item, which
  // decodes to nothing.
  if (!IsRemoteEditorFileUrl(aUrl)) {
    return {};
  }
  return QString::fromUtf8(
      QByteArray::fromBase64(query.queryItemValue(QStringLiteral("url")).toLatin1(),
                             QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
