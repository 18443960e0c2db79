/*
 * Finds a browser executable on PATH and starts it detached on a URL. The candidates are tried in
 * order, and the chosen path must be executable.
 */
#include "platform/external_browsers.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

QString FindExecutable(const QStringList& aCandidates) {
  for (const QString& name : aCandidates) {
    QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) {
      return path;
    }
  }
  return {};
}

bool OpenUrlWithBrowser(const QString& aExecutable, const QString& aUrl) {
  if (aExecutable.isEmpty() || !QFileInfo(aExecutable).isExecutable()) {
    return false;
  }
  return QProcess::startDetached(aExecutable, {aUrl}, QFileInfo(aExecutable).absolutePath());
}

}  // namespace platform
