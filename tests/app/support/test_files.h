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

// A page in Latin-1 that says so, long enough for the charset to be recognised.
inline QByteArray Latin1Page() {
  QByteArray page = "<html><head><meta charset=\"iso-8859-1\"></head><body><p>";
  for (int i = 0; i < 30; ++i) {
    page +=
        "Le caf\xE9 est tr\xE8s agr\xE9"
        "able, \xE0 c\xF4t\xE9 de la for\xEAt. ";
  }
  return page + "</p></body></html>";
}
