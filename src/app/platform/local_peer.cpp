/*
 * Platform checks behind the local IPC channel. The peer's user id is read from the connected
 * socket: SO_PEERCRED on Linux, getpeereid on other Unix. A private runtime folder is created once
 * and cached, and a process id is tested with signal 0. On other systems, both the peer check and
 * the liveness test answer true.
 */
#include "platform/local_peer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace platform {

bool LocalPeerIsSameUser(qintptr aSocketDescriptor) {
#if defined(Q_OS_LINUX)
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (getsockopt(static_cast<int>(aSocketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
    return false;
  }
  return cred.uid == geteuid();
#elif defined(Q_OS_UNIX)
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(static_cast<int>(aSocketDescriptor), &uid, &gid) != 0) {
    return false;
  }
  return uid == geteuid();
#else
  // Named pipes created by QLocalServer with UserAccessOption already refuse other users.
  Q_UNUSED(aSocketDescriptor);
  return true;
#endif
}

QString PrivateRuntimeFolder() {
  // Worked out once per process; later calls return the cached path.
  static const QString folder = [] {
    // Qt creates the runtime folder with mode 0700 and refuses one that another user owns.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // With no runtime location, a run folder under the app's local data folder is used.
    if (folder.isEmpty()) {
      folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
               QStringLiteral("/run");
    }
    QDir().mkpath(folder);
#if defined(Q_OS_UNIX)
    ::chmod(QFile::encodeName(folder).constData(), 0700);
#endif
    return folder;
  }();
  return folder;
}

bool ProcessIsAlive(qint64 aPid) {
#if defined(Q_OS_UNIX)
  // kill with 0 or a negative id would address process groups, so such ids count as not running.
  if (aPid <= 0) {
    return false;
  }
  // Signal 0 sends nothing. EPERM means the process exists under another user, so it counts as
  // alive.
  return ::kill(static_cast<pid_t>(aPid), 0) == 0 || errno == EPERM;
#else
  Q_UNUSED(aPid);
  return true;
#endif
}

}  // namespace platform
