/*
 * Reads the recent-folder list from a settings file on a thread-pool thread, keeps only entries
 * that are existing directories, and posts the result back to the application's main thread. The
 * callback runs there only if the receiver object still exists. A failed read yields an empty list
 * instead of an error.
 */
#include "files/recent_folders_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <string>
#include <vector>

#include "core/files/path_utils.h"
#include "core/settings/app_settings.h"

namespace {

constexpr int kMaxRecentFolders = 100;

QStringList ReadExistingRecentFolders(const QString& aSettingsFileName) {
  QStringList folders;
  try {
    tesselo::TMyAppSettings settings(aSettingsFileName.toStdString());
    std::vector<std::string> list;
    // Asks for at most kMaxRecentFolders entries; entries that are not existing folders are
    // dropped afterwards, so fewer may come back.
    settings.GetRecentFolderList(list, "", kMaxRecentFolders);
    for (const std::string& folder : list) {
      const QString path = QString::fromStdString(tesselo::ExcludeTrailingPathDelimiter(folder));
      if (!path.isEmpty() && QFileInfo(path).isDir()) {
        folders << path;
      }
    }
  } catch (const std::exception&) {
    // An unreadable settings file leaves the list empty; the main connection reports it.
  }
  return folders;
}

}  // namespace

void LoadRecentFoldersAsync(const QString& aSettingsFileName, QObject* aReceiver,
                            std::function<void(const QStringList&)> aDone) {
  // A QPointer turns null when the receiver is destroyed, so the queued lambda can tell whether
  // aDone may still run.
  QPointer<QObject> receiver(aReceiver);
  QThreadPool::globalInstance()->start([aSettingsFileName, receiver, aDone = std::move(aDone)] {
    const QStringList folders = ReadExistingRecentFolders(aSettingsFileName);
    // Posting to the application object with a queued connection makes aDone run on the main
    // thread's event loop after the pool thread has finished reading.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, aDone, folders] {
          if (receiver) {
            aDone(folders);
          }
        },
        Qt::QueuedConnection);
  });
}
