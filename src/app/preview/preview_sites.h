#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

// Where the preview's pages live in the program's URL scheme.
//
// A local page is shown as tesselo://<site>/<absolute path of the file>. The host names the
// page's folder (one host per folder, so every previewed site is its own origin) and the path is
// the file's real path, so relative links resolve exactly as they would on disk. The host "app"
// holds the program's own pages (the loading-status page).
//
// The registry also holds the page copies that previews are showing: the handler serves them in
// place of the file on disk. Main thread only.
class TPreviewSites {
 public:
  static TPreviewSites& Inst();

  // The scheme URL under which a local file is shown; its folder becomes (or is) a site.
  QUrl UrlForLocalFile(const QString& aFileName);
  // A scheme URL for a page that has no file yet, unique per editor id.
  QUrl UrlForUnsavedPage(std::int64_t aEditorId);
  // The local file a scheme URL stands for; empty for another scheme, the "app" host or an
  // unknown site.
  QString LocalFileForUrl(const QUrl& aUrl) const;
  // The folder tree page scripts of a site may read; empty for an unknown host.
  QString SiteFolder(const QString& aHost) const;
  bool IsProgramPage(const QUrl& aUrl) const;

  // The page copy shown under aUrl, served instead of the file; an empty text removes it.
  void SetPageCopy(const QUrl& aUrl, const QString& aHtml);
  // Null QString when there is none.
  QString PageCopy(const QUrl& aUrl) const;

  // The secret that page scripts of the program's own world present to read an editor's text;
  // the page's own scripts cannot see it.
  const QString& EditorTextToken() const { return FToken; }

  static QUrl LoadingStatusPageUrl();
  // Path of the editor-text service on every site host.
  static QString EditorTextPath();

 private:
  TPreviewSites();
  static QString KeyOf(const QUrl& aUrl);

  QHash<QString, QString> FFolderByHost;
  QHash<QString, QString> FHostByFolder;
  QHash<QString, QString> FPageCopies;
  QString FToken;
};

// The scheme's name as a QString.
QString AppSchemeName();
