/*
 * Looks an icon up in the desktop theme by each name in turn, and falls back to the PNGs compiled
 * into the resources.
 */
#include "controls/theme_icon.h"

#include <QDir>
#include <QFile>

namespace {
constexpr int kFallbackSizes[] = {16, 24, 32, 48};
}

QIcon ThemeIcon(const QString& aName, const QStringList& aThemeAlternatives) {
  for (const QString& name : QStringList{aName} + aThemeAlternatives) {
    if (QIcon::hasThemeIcon(name)) {
      return QIcon::fromTheme(name);
    }
  }
  QIcon icon;
  for (const int size : kFallbackSizes) {
    const QString file = QStringLiteral(":/theme-icons/%1/%2.png").arg(size).arg(aName);
    if (QFile::exists(file)) {
      // Every size found under aName is added, so the icon may end up with no files and be null.
      icon.addFile(file, QSize(size, size));
    }
  }
  return icon;
}

QStringList FallbackThemeIconNames() {
  QStringList names;
  for (const QString& file : QDir(QStringLiteral(":/theme-icons/24")).entryList(QDir::Files)) {
    names << file.chopped(4);  // ".png"
  }
  return names;
}
