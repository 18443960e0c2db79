/*
 * Maps local files to addresses of the program's scheme and back, with one host per site root.
 * UrlForLocalFile finds the root of a file's folder (kept per folder), gives each new root a host,
 * and builds the path relative to that root; LocalFileForUrl and UrlOfFileInSite go back through
 * FFolderByHost and accept only paths that ServablePathInSite returns. The same instance also
 * keeps the page copies and the granted redirects, both in keys that ignore the parts of an
 * address that change between reloads.
 */
#include "preview/preview_sites.h"

#include <QDir>
#include <QFileInfo>

#include "core/preview/linked_files.h"
#include "core/preview/preview_paths.h"
#include "preview/app_url_scheme.h"

QString AppSchemeName() {
  return QString(kAppUrlScheme);
}

TPreviewSites& TPreviewSites::Inst() {
  static TPreviewSites instance;
  return instance;
}

QUrl TPreviewSites::LoadingStatusPageUrl() {
  QUrl url;
  url.setScheme(AppSchemeName());
  url.setHost(QStringLiteral("app"));
  url.setPath(QStringLiteral("/loading.html"));
  return url;
}

QString TPreviewSites::EditorTextPath() {
  return QStringLiteral("/.tesselo/editor-text");
}

QString TPreviewSites::SiteRootOfFolder(const QString& aFolder) {
  // Each folder is looked up once, and its result is kept for the rest of the run, an empty one
  // too.
  auto it = FRootByFolder.constFind(aFolder);
  if (it == FRootByFolder.constEnd()) {
    it = FRootByFolder.insert(aFolder, QString::fromStdString(tesselo::FindPreviewSiteRoot(
                                           aFolder.toStdString(), QDir::homePath().toStdString())));
  }
  return *it;
}

QUrl TPreviewSites::UrlForLocalFile(const QString& aFileName) {
  const QFileInfo info(aFileName);
  const QString folder = QDir::cleanPath(info.absolutePath());
  QString root = SiteRootOfFolder(folder);
  if (root.isEmpty()) {
    root = folder;  // a folder that does not exist (yet): the page alone is the site
  }
  QString host = FHostByFolder.value(root);
  if (host.isEmpty()) {
    // Hosts are added only here, to both maps at once, so the count gives the next number: the
    // first root gets site1, the second site2.
    host = QStringLiteral("site%1").arg(FFolderByHost.size() + 1);
    FHostByFolder.insert(root, host);
    FFolderByHost.insert(host, root);
  }
  // The page's path from its site root, as a web server would serve the site: "/x" names the
  // root's x. The root is a real path, so the page's folder is taken as one too.
  const QString realFolder = QFileInfo(folder).canonicalFilePath();
  const QString file =
      (realFolder.isEmpty() ? folder : realFolder) + QLatin1Char('/') + info.fileName();
  QUrl url;
  url.setScheme(AppSchemeName());
  url.setHost(host);
  // With root /home/u/proj and file /home/u/proj/docs/a.html, the path becomes /docs/a.html.
  url.setPath(QLatin1Char('/') + QDir(root).relativeFilePath(file));
  return url;
}

QUrl TPreviewSites::UrlOfFileInSite(const QString& aHost, const QString& aFileName) const {
  const QString root = FFolderByHost.value(aHost);
  if (root.isEmpty() || aFileName.isEmpty()) {
    return {};
  }
  const std::string real = tesselo::ServablePathInSite(
      QDir::cleanPath(QFileInfo(aFileName).absoluteFilePath()).toStdString(), root.toStdString());
  if (real.empty()) {
    return {};
  }
  QUrl url;
  url.setScheme(AppSchemeName());
  url.setHost(aHost);
  // The path is built from the resolved file, so an address reached through a link names the
  // file's real place inside the root.
  url.setPath(QLatin1Char('/') + QDir(root).relativeFilePath(QString::fromStdString(real)));
  return url;
}

QUrl TPreviewSites::UrlForUnsavedPage(std::int64_t aEditorId) {
  QUrl url;
  url.setScheme(AppSchemeName());
  url.setHost(QStringLiteral("unsaved%1").arg(aEditorId));
  url.setPath(QStringLiteral("/untitled.html"));
  return url;
}

QString TPreviewSites::LocalFileForUrl(const QUrl& aUrl) const {
  if (aUrl.scheme() != AppSchemeName() || !FFolderByHost.contains(aUrl.host())) {
    return {};
  }
  const QString root = FFolderByHost.value(aUrl.host());
  // cleanPath folds "..", so a path such as /../x ends up outside the root and the check below
  // refuses it.
  const QString path = QDir::cleanPath(root + QLatin1Char('/') + aUrl.path(QUrl::FullyDecoded));
  // Only what lies inside the site's root, after links are resolved, outside hidden folders.
  if (tesselo::ServablePathInSite(path.toStdString(), root.toStdString()).empty()) {
    return {};
  }
  return path;
}

QString TPreviewSites::SiteFolder(const QString& aHost) const {
  return FFolderByHost.value(aHost);
}

QString TPreviewSites::SiteRootFileUrl(const QString& aHost) const {
  const QString root = FFolderByHost.value(aHost);
  return root.isEmpty() ? QString() : QUrl::fromLocalFile(root).toString(QUrl::FullyEncoded);
}

bool TPreviewSites::IsProgramPage(const QUrl& aUrl) const {
  return aUrl.scheme() == AppSchemeName() && aUrl.host() == QStringLiteral("app");
}

QString TPreviewSites::KeyOf(const QUrl& aUrl) {
  // Dropping query and fragment lets a reload parameter or an anchor find the same copy.
  return aUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

void TPreviewSites::SetPageCopy(const QUrl& aUrl, const QString& aHtml) {
  if (aHtml.isEmpty()) {
    // An empty text removes the copy, so PageCopy gives a null string again.
    FPageCopies.remove(KeyOf(aUrl));
  } else {
    FPageCopies.insert(KeyOf(aUrl), aHtml);
  }
}

QString TPreviewSites::PageCopy(const QUrl& aUrl) const {
  const auto it = FPageCopies.constFind(KeyOf(aUrl));
  return it == FPageCopies.constEnd() ? QString() : *it;
}

namespace {

QString GrantKey(const QUrl& aInitiator, const QString& aRemoteUrl) {
  // The reload parameter changes with every edit; the sheet stays the same.
  const QString url =
      QString::fromStdString(tesselo::RemoveCssReloadUrlParam(aRemoteUrl.toStdString()));
  // Only the initiator's scheme, host and port are kept, so every page of that origin shares the
  // grant.
  return aInitiator
             .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                       QUrl::RemoveUserInfo)
             .toString() +
         QLatin1Char(' ') + url;
}

}  // namespace

void TPreviewSites::GrantRedirect(const QUrl& aInitiator, const QString& aRemoteUrl) {
  FGrantedRedirects.insert(GrantKey(aInitiator, aRemoteUrl));
}

bool TPreviewSites::IsRedirectGranted(const QUrl& aInitiator, const QString& aRemoteUrl) const {
  // A load with no initiator never counts as granted.
  return !aInitiator.isEmpty() && FGrantedRedirects.contains(GrantKey(aInitiator, aRemoteUrl));
}
