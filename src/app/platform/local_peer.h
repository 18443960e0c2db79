#pragma once

#include <QString>

// Platform pieces of the local IPC channel.
namespace platform {

// True when the process at the other end of the connected local socket runs as the same user as
// this one. Where the system cannot tell, the answer is false.
bool LocalPeerIsSameUser(qintptr aSocketDescriptor);

// A folder that only the current user can enter, for the IPC socket; created if needed.
QString PrivateRuntimeFolder();

// Whether the process with this id is still running.
bool ProcessIsAlive(qint64 aPid);

}  // namespace platform
