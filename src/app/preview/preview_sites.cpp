#include "preview/preview_sites.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "preview/app_url_scheme.h"

QString AppSchemeName() {
  return QString(kAppUrlScheme);
}

TPreviewSites& TPreviewSites::Inst() {
  static TPreviewSites instance;
  return instance;
}

TPreviewSites::TPreviewSites() {
  // 128 random bits from the system's generator: nothing a page could guess.
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  for (const quint32 word : words) {
    FToken += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
  }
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

QUrl TPreviewSites::UrlForLocalFile(const QString& aFileName) {
  const QFileInfo info(aFileName);
  const QString folder = QDir::cleanPath(info.absolutePath());
  QString host = FHostByFolder.value(folder);
  if (host.isEmpty()) {
    host = QStringLiteral("site%1").arg(FFolderByHost.size() + 1);
    FHostByFolder.insert(folder, host);
    FFolderByHost.insert(host, folder);
  }
  QUrl url = QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
  url.setScheme(AppSchemeName());
  url.setHost(host);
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
  QUrl file = aUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
  file.setScheme(QStringLiteral("file"));
  file.setHost(QString());
  return QDir::cleanPath(file.toLocalFile());
}

QString TPreviewSites::SiteFolder(const QString& aHost) const {
  return FFolderByHost.value(aHost);
}

bool TPreviewSites::IsProgramPage(const QUrl& aUrl) const {
  return aUrl.scheme() == AppSchemeName() && aUrl.host() == QStringLiteral("app");
}

QString TPreviewSites::KeyOf(const QUrl& aUrl) {
  return aUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

void TPreviewSites::SetPageCopy(const QUrl& aUrl, const QString& aHtml) {
  if (aHtml.isEmpty()) {
    FPageCopies.remove(KeyOf(aUrl));
  } else {
    FPageCopies.insert(KeyOf(aUrl), aHtml);
  }
}

QString TPreviewSites::PageCopy(const QUrl& aUrl) const {
  const auto it = FPageCopies.constFind(KeyOf(aUrl));
  return it == FPageCopies.constEnd() ? QString() : *it;
}
