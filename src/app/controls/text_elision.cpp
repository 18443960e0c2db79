/*
 * Shortens paths and file names to a pixel width, measuring each candidate with the given font
 * metrics and returning the first one that fits.
 */
#include "controls/text_elision.h"

#include <QRegularExpression>

namespace {

bool Fits(const QString& aText, const QFontMetrics& aMetrics, int aWidth) {
  return aMetrics.horizontalAdvance(aText) <= aWidth;
}

// The root of a path: "C:\", "\\server\share\" or "/"; empty for a relative path.
QString PathRoot(const QString& aPath) {
  static const QRegularExpression root(
      QStringLiteral(R"(^([A-Za-z]:[\\/]|\\\\[^\\/]+[\\/][^\\/]+[\\/]|/))"));
  const QRegularExpressionMatch match = root.match(aPath);
  return match.hasMatch() ? match.captured(0) : QString();
}

}  // namespace

QString ShortenPathToWidth(const QString& aPath, const QFontMetrics& aMetrics, int aWidth) {
  if (Fits(aPath, aMetrics, aWidth)) {
    return aPath;
  }
  const QString root = PathRoot(aPath);
  // The separator is a backslash when the path holds any, else a slash.
  const QChar separator = aPath.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
  QStringList segments = aPath.mid(root.size()).split(separator, Qt::SkipEmptyParts);
  const QString ellipsis = QStringLiteral("...") + separator;
  while (segments.size() > 1) {
    segments.removeFirst();
    const QString candidate = root + ellipsis + segments.join(separator);
    if (Fits(candidate, aMetrics, aWidth)) {
      return candidate;
    }
  }
  // Only the file name is left, and it is returned with the ellipsis but no root, even if it still
  // does not fit; C:\a\b\c.txt tries C:\...\b\c.txt, then C:\...\c.txt, and ends here as
  // ...\c.txt.
  return ellipsis + segments.join(separator);
}

QString ShortenFileNameToWidth(const QString& aName, const QFontMetrics& aMetrics, int aWidth) {
  if (Fits(aName, aMetrics, aWidth)) {
    return aName;
  }
  const qsizetype dot = aName.lastIndexOf(QLatin1Char('.'));  // 0-based; the 1-based B is dot + 1
  if (dot < 0 || dot + 1 <= 10) {
    return aName;
  }
  const qsizetype b = dot + 1;
  // For abcdefghijkl.txt the dot is at 12, giving head abc and tail fghijkl.txt, so de always goes
  // and the head then shrinks one character at a time.
  QString head = aName.left(b - 10);
  const QString tail = aName.mid(b - 8);  // seven characters before the dot, the dot, the extension
  QString result = head + QStringLiteral("...") + tail;
  while (!head.isEmpty() && !Fits(result, aMetrics, aWidth)) {
    head.chop(1);
    result = head + QStringLiteral("...") + tail;
  }
  return result;
}
