#pragma once

// Small files for the UI tests, written and read back whole.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// Writes aBytes as aName inside aDir (making its folders) and returns the file's path.
inline QString WriteFile(const QTemporaryDir& aDir, const QString& aName,
                         const QByteArray& aBytes) {
  const QString path = aDir.filePath(aName);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(aBytes);
  return path;
}

inline QByteArray ReadFile(const QString& aPath) {
  QFile file(aPath);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}
