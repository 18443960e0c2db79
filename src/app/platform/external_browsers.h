#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The first of the executables found on PATH, or empty.
QString FindExecutable(const QStringList& aCandidates);

// Starts the browser executable with the URL as its only argument (no shell is involved, so the
// URL cannot become a command), working in the executable's folder. False when it cannot start.
bool OpenUrlWithBrowser(const QString& aExecutable, const QString& aUrl);

}  // namespace platform
