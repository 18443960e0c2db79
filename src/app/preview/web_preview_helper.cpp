/*
 * Keeps the preview's settings in memory and sends their changes to the settings database through
 * TsApp().PostSettingsWrite, each with a text that describes it. Each value is read the first time
 * it is needed and then cached: the URL history by EnsureURLHistoryIsRead, each site's reload flag
 * and device size on its first lookup, and the styles pane width on its first call. Setters update
 * the cache at once and only then post the write, so later reads return the new value straight
 * away. A read that throws is logged and treated as the default, and that default is cached too.
 */
#include "preview/web_preview_helper.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <variant>

#include "core/settings/app_settings.h"
#include "shell/ts_app.h"

namespace {

// For the per-site values the site is the key and this constant is the section; the styles pane
// width uses the key and section that follow.
constexpr std::string_view kReloadOnEveryEditSection = "PreviewReloadOnEveryEdit";
constexpr std::string_view kPreviewSection = "Preview";
constexpr std::string_view kStylesPaneWidthKey = "StylesPaneWidth";
constexpr std::string_view kDeviceSizeSection = "PreviewDeviceSize";

}  // namespace

// A function-local static, built on the first call and shared by all callers.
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
  // The write is posted even when the list already holds the URL; only the in-memory list skips
  // duplicates.
  const QString url = aUrl.toLower();
  TsApp().PostSettingsWrite(QStringLiteral("the address history entry for \"%1\"").arg(url),
                            [text = url.toStdString()](tesselo::TMyAppSettings& aSettings) {
                              aSettings.AddWebPreviewUrlHistory(text);
                            });
  AppendToHistoryList(url);
}

void TWebPreviewHelper::EnsureURLHistoryIsRead() {
  if (FHistoryRead) {
    return;
  }
  // The flag is set before reading, so the read is tried once even when it returns nothing.
  FHistoryRead = true;
  std::vector<std::string> urls;
  TsApp().AppSettings().ReadWebPreviewRemoteURLHistory(urls);
  for (const std::string& url : urls) {
    AppendToHistoryList(QString::fromStdString(url));
  }
}

// Read straight from the settings on each call; nothing is cached here.
QString TWebPreviewHelper::GetLocalFilenameByUrl(const QString& aUrl) {
  return QString::fromStdString(TsApp().AppSettings().GetLocalFilenameByUrl(aUrl.toStdString()));
}

bool TWebPreviewHelper::SaveURLAndLocalFileMap(const QString& aUrl, const QString& aFilename) {
  // An empty URL is refused with false, but an empty file name is passed on.
  if (aUrl.isEmpty()) {
    return false;
  }
  TsApp().PostSettingsWrite(
      QStringLiteral("that \"%1\" is served by \"%2\"").arg(aUrl, aFilename),
      [url = aUrl.toStdString(), file = aFilename.toStdString()](
          tesselo::TMyAppSettings& aSettings) { aSettings.SaveURLAndLocalFileMap(url, file); });
  return true;
}

bool TWebPreviewHelper::DeleteURLAndLocalFileMap(const QString& aUrl) {
  if (aUrl.isEmpty()) {
    return false;
  }
  TsApp().PostSettingsWrite(QStringLiteral("the removal of the local file for \"%1\"").arg(aUrl),
                            [url = aUrl.toStdString()](tesselo::TMyAppSettings& aSettings) {
                              aSettings.DeleteURLAndLocalFileMap(url);
                            });
  return true;
}

bool TWebPreviewHelper::ReloadsOnEveryEdit(const QString& aSite) {
  if (aSite.isEmpty()) {
    return false;
  }
  // A cached false is returned as well, so a site is read from the settings only once.
  if (const auto known = FReloadsOnEveryEdit.constFind(aSite);
      known != FReloadsOnEveryEdit.constEnd()) {
    return *known;
  }
  // A missing value, a value that is not text or a failed read all give false, and that false is
  // cached.
  bool reload = false;
  try {
    const tesselo::TDbValue value =
        TsApp().AppSettings().ReadValue(aSite.toStdString(), kReloadOnEveryEditSection);
    // The settings table keeps its values as text.
    if (const auto* text = std::get_if<std::string>(&value)) {
      // Only the exact text "1" counts as true; "true" or "01" read as false.
      reload = *text == "1";
    }
  } catch (const std::exception& e) {
    qWarning("Reload on every edit setting: %s", e.what());
  }
  FReloadsOnEveryEdit.insert(aSite, reload);
  return reload;
}

void TWebPreviewHelper::SetReloadsOnEveryEdit(const QString& aSite, bool aReload) {
  if (aSite.isEmpty()) {
    return;
  }
  // The cache is updated before the write is posted, so ReloadsOnEveryEdit answers with the new
  // value at once.
  FReloadsOnEveryEdit.insert(aSite, aReload);
  TsApp().PostSettingsWrite(
      QStringLiteral("whether the pages of \"%1\" reload on every edit").arg(aSite),
      [site = aSite.toStdString(), aReload](tesselo::TMyAppSettings& aSettings) {
        // False removes the row instead of storing "0", since a missing value already reads as
        // false.
        if (aReload) {
          aSettings.ForceStringValue(site, "1", kReloadOnEveryEditSection);
        } else {
          aSettings.DeleteValue(site, kReloadOnEveryEditSection);
        }
      });
}

int TWebPreviewHelper::StylesPaneWidth() {
  // -1 means not yet read. It is set to 0 before the read, so a failed read leaves 0 and is not
  // tried again.
  if (FStylesPaneWidth < 0) {
    FStylesPaneWidth = 0;
    try {
      const tesselo::TDbValue value =
          TsApp().AppSettings().ReadValue(kStylesPaneWidthKey, kPreviewSection);
      if (const auto* text = std::get_if<std::string>(&value)) {
        // atoi stops at the first non-digit and gives 0 for non-numeric text, and negatives become
        // 0: "320px" gives 320, "-5" gives 0.
        FStylesPaneWidth = std::max(0, std::atoi(text->c_str()));
      }
    } catch (const std::exception& e) {
      qWarning("Styles pane width setting: %s", e.what());
    }
  }
  return FStylesPaneWidth;
}

void TWebPreviewHelper::SetStylesPaneWidth(int aWidth) {
  // A width of 0 or less is ignored, so this cannot reset the width to 0; an unchanged width posts
  // no write.
  if (aWidth <= 0 || aWidth == FStylesPaneWidth) {
    return;
  }
  FStylesPaneWidth = aWidth;
  TsApp().PostSettingsWrite(
      QStringLiteral("the styles pane's width"), [aWidth](tesselo::TMyAppSettings& aSettings) {
        aSettings.ForceStringValue(kStylesPaneWidthKey, std::to_string(aWidth), kPreviewSection);
      });
}

QString TWebPreviewHelper::DeviceSize(const QString& aSite) {
  if (aSite.isEmpty()) {
    return {};
  }
  // A cached empty choice is returned too, without reading the settings again.
  if (const auto known = FDeviceSizes.constFind(aSite); known != FDeviceSizes.constEnd()) {
    return *known;
  }
  QString choice;
  try {
    const tesselo::TDbValue value =
        TsApp().AppSettings().ReadValue(aSite.toStdString(), kDeviceSizeSection);
    if (const auto* text = std::get_if<std::string>(&value)) {
      choice = QString::fromStdString(*text);
    }
  } catch (const std::exception& e) {
    qWarning("Device size setting: %s", e.what());
  }
  // An empty choice is cached when nothing is stored or the read failed.
  FDeviceSizes.insert(aSite, choice);
  return choice;
}

void TWebPreviewHelper::SetDeviceSize(const QString& aSite, const QString& aChoice) {
  if (aSite.isEmpty()) {
    return;
  }
  FDeviceSizes.insert(aSite, aChoice);
  TsApp().PostSettingsWrite(QStringLiteral("the device size of the pages of \"%1\"").arg(aSite),
                            [site = aSite.toStdString(),
                             choice = aChoice.toStdString()](tesselo::TMyAppSettings& aSettings) {
                              // An empty choice deletes the row, so DeviceSize reads it back as
                              // empty.
                              if (choice.empty()) {
                                aSettings.DeleteValue(site, kDeviceSizeSection);
                              } else {
                                aSettings.ForceStringValue(site, choice, kDeviceSizeSection);
                              }
                            });
}
