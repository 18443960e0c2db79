/*
 * Picks the code font family once, on the first call, and returns the cached name after that.
 */
#include "controls/code_font.h"

#include <QFontDatabase>
#include <QStringList>

QString DefaultCodeFontName() {
  static const QString name = [] {
    const QStringList families = QFontDatabase::families();
    for (const QString& candidate : {QStringLiteral("Consolas"), QStringLiteral("Courier New")}) {
      if (families.contains(candidate, Qt::CaseInsensitive)) {
        // The match ignores case but returns the candidate as it is spelled here.
        return candidate;
      }
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return name;
}
