/*
 * Hands local files to the desktop. ShowInFileManager asks the file manager, over the D-Bus
 * session bus, to select the item, and opens its folder if that fails. OpenWithDefaultApplication
 * asks xdg-mime for the type's default application first, so it can answer false instead of
 * starting nothing.
 */
#include "platform/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

void ShowInFileManager(const QString& aPath) {
  const QFileInfo info(aPath);
  const QString path = info.absoluteFilePath();
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  // Blocks for at most 2000 ms. An error, a timeout or a missing service all fall back; a folder
  // then opens itself and a file opens its parent.
  if (QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).type() !=
      QDBusMessage::ReplyMessage) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.isDir() ? path : info.absolutePath()));
  }
}

bool OpenWithDefaultApplication(const QString& aFile) {
  const QString path = QFileInfo(aFile).absoluteFilePath();
  // The desktop's opener starts in the background and reports nothing; ask it first whether it
  // knows an application for the type.
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (!query.isEmpty()) {
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                          QMimeDatabase().mimeTypeForFile(path).name()});
    // Only a finished, successful query with an empty answer means there is no default. When
    // xdg-mime is missing, fails or takes over 3000 ms, openUrl's result decides.
    if (process.waitForFinished(3000) && process.exitCode() == 0 &&
        process.readAllStandardOutput().trimmed().isEmpty()) {
      return false;
    }
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace platform
