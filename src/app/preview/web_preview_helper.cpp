#include "preview/web_preview_helper.h"

#include "core/settings/app_settings.h"
#include "core/settings/settings_lock.h"
#include "shell/ts_app.h"

TWebPreviewHelper& TWebPreviewHelper::Inst() {
  static TWebPreviewHelper instance;
  return instance;
}

void TWebPreviewHelper::AppendToHistoryList(const QString& aUrl) {
  if (!FURLHistory.contains(aUrl, Qt::CaseInsensitive)) {
    FURLHistory.append(aUrl);
  }
}

void TWebPreviewHelper::AddURLHistory(const QString& aUrl) {
  const QString url = aUrl.toLower();
  {
    // Another running copy of the program may be writing the same file.
    const tesselo::TSettingsLock lock(TsApp().SettingsLockFileName().toStdString());
    TsApp().AppSettings().AddWebPreviewUrlHistory(url.toStdString());
  }
  AppendToHistoryList(url);
}

void TWebPreviewHelper::EnsureURLHistoryIsRead() {
  if (FHistoryRead) {
    return;
  }
  FHistoryRead = true;
  std::vector<std::string> urls;
  TsApp().AppSettings().ReadWebPreviewRemoteURLHistory(urls);
  for (const std::string& url : urls) {
    AppendToHistoryList(QString::fromStdString(url));
  }
}

QString TWebPreviewHelper::GetLocalFilenameByUrl(const QString& aUrl) {
  return QString::fromStdString(TsApp().AppSettings().GetLocalFilenameByUrl(aUrl.toStdString()));
}

bool TWebPreviewHelper::SaveURLAndLocalFileMap(const QString& aUrl, const QString& aFilename) {
  const tesselo::TSettingsLock lock(TsApp().SettingsLockFileName().toStdString());
  return TsApp().AppSettings().SaveURLAndLocalFileMap(aUrl.toStdString(), aFilename.toStdString());
}

bool TWebPreviewHelper::DeleteURLAndLocalFileMap(const QString& aUrl) {
  const tesselo::TSettingsLock lock(TsApp().SettingsLockFileName().toStdString());
  return TsApp().AppSettings().DeleteURLAndLocalFileMap(aUrl.toStdString());
}
