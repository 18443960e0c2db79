#pragma once

#include <QString>
#include <QStringList>

// The previews' shared memory in the settings database: the history of remote pages shown, and
// the local file the user linked to each remote URL. Main thread only.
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

 private:
  TWebPreviewHelper() = default;
  void AppendToHistoryList(const QString& aUrl);

  QStringList FURLHistory;
  bool FHistoryRead = false;
};
