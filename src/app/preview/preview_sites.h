#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

// Where the preview's pages live in the program's URL scheme.
//
// A local page is shown as tesselo://<site>/<path from the site root>. The host names the
// page's site root (one host per root, so every previewed site is its own origin) and the path
// is the file's path below it, so relative links resolve exactly as they would on disk and
// root-relative ones ("/css/site.css") as on the site's web server. The root is the page's
// project folder, found as a development server finds it (FindPreviewSiteRoot), else the page's
// own folder: nothing outside it, behind a link leading out of it or in a hidden folder is ever
// served. The host "app" holds the program's own pages (the loading-status page).
//
// The registry also holds the page copies that previews are showing: the handler serves them in
// place of the file on disk. Main thread only.
class TPreviewSites {
 public:
  static TPreviewSites& Inst();

  // The scheme URL under which a local file is shown; its folder becomes (or is) a site.
  QUrl UrlForLocalFile(const QString& aFileName);
  // A scheme URL for a page that has no file yet, unique per editor id.
  static QUrl UrlForUnsavedPage(std::int64_t aEditorId);
  // The address aFileName has on site aHost; empty when the site may not serve it (outside its
  // root, links resolved, or hidden).
  QUrl UrlOfFileInSite(const QString& aHost, const QString& aFileName) const;
  // The root folder of the site of aHost as a file URL, for the page scripts; empty for an
  // unknown host.
  QString SiteRootFileUrl(const QString& aHost) const;
  // The local file a scheme URL stands for, when the site may serve it; empty for another
  // scheme, the "app" host, an unknown site, or a file outside the site's root (links resolved)
  // or in a hidden folder.
  QString LocalFileForUrl(const QUrl& aUrl) const;
  // The root folder of a site (a real path); empty for an unknown host.
  QString SiteFolder(const QString& aHost) const;
  bool IsProgramPage(const QUrl& aUrl) const;

  // The page copy shown under aUrl, served instead of the file; an empty text removes it.
  void SetPageCopy(const QUrl& aUrl, const QString& aHtml);
  // Null QString when there is none.
  QString PageCopy(const QUrl& aUrl) const;

  // Remote pages: the interceptor grants the page of origin aInitiator the editor's text of the
  // style sheet or script at aRemoteUrl when it redirects that load; only then is it served.
  void GrantRedirect(const QUrl& aInitiator, const QString& aRemoteUrl);
  bool IsRedirectGranted(const QUrl& aInitiator, const QString& aRemoteUrl) const;

  static QUrl LoadingStatusPageUrl();
  // Path of the editor-text service on every site host.
  static QString EditorTextPath();

 private:
  TPreviewSites() = default;
  QString SiteRootOfFolder(const QString& aFolder);
  static QString KeyOf(const QUrl& aUrl);

  QHash<QString, QString> FFolderByHost;
  QHash<QString, QString> FHostByFolder;
  QHash<QString, QString> FRootByFolder;
  QHash<QString, QString> FPageCopies;
  QSet<QString> FGrantedRedirects;
};

// The scheme's name as a QString.
QString AppSchemeName();
