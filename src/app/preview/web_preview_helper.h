#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The previews' shared memory in the settings database: the history of remote pages shown, the
// local file the user linked to each remote URL, the sites that reload on every edit, the
// styles pane's width and the viewport chosen for each site. Main thread only.
class TWebPreviewHelper {
 public:
  static TWebPreviewHelper& Inst();

  // Stores the URL lower-cased; duplicates (ignoring case) are not added twice to the list.
  void AddURLHistory(const QString& aUrl);
  void EnsureURLHistoryIsRead();
  const QStringList& URLHistory() const { return FURLHistory; }

  QString GetLocalFilenameByUrl(const QString& aUrl);
  bool SaveURLAndLocalFileMap(const QString& aUrl, const QString& aFilename);
  bool DeleteURLAndLocalFileMap(const QString& aUrl);

  // Whether the pages of a site (its root folder, or a remote page's origin) reload on every
  // edit instead of taking it in place: for sites whose scripts read the markup as they load.
  bool ReloadsOnEveryEdit(const QString& aSite);
  void SetReloadsOnEveryEdit(const QString& aSite, bool aReload);
  // The viewport chosen for the pages of a site, as tesselo::ViewportChoiceText writes it;
  // empty when none was ("fit").
  QString DeviceSize(const QString& aSite);
  void SetDeviceSize(const QString& aSite, const QString& aChoice);

  // The width the user gave the styles pane, for every preview; 0 when never set.
  int StylesPaneWidth();
  void SetStylesPaneWidth(int aWidth);

 private:
  TWebPreviewHelper() = default;
  void AppendToHistoryList(const QString& aUrl);

  QStringList FURLHistory;
  QHash<QString, bool> FReloadsOnEveryEdit;  // read once per site; the writes go out queued
  QHash<QString, QString> FDeviceSizes;      // the same
  bool FHistoryRead = false;
  int FStylesPaneWidth = -1;  // -1 until read
};
