#pragma once

#include <QFontMetrics>
#include <QString>

// Shortening of file paths and names to a pixel width, for lists and labels.

// The path with its leading folders replaced, one at a time, by "..." plus a separator until it
// fits; the root (drive, share or "/") stays until only the file name is left, then goes too.
QString ShortenPathToWidth(const QString& aPath, const QFontMetrics& aMetrics, int aWidth);

// A long name loses characters from the middle of its base name, always keeping the seven
// characters before the extension ("a-very-long-page-name-final.html" may become
// "a-very-lo...e-final.html"). Names without an extension, or whose text up to and including
// the last dot has at most ten characters, are returned whole even when they do not fit.
QString ShortenFileNameToWidth(const QString& aName, const QFontMetrics& aMetrics, int aWidth);
