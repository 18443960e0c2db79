#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// An icon by its freedesktop name (edit-undo, document-save, ...) from the desktop's icon theme,
// so the buttons look like those of the user's other programs. Where the theme has none under
// aName or any of aThemeAlternatives (or there is no theme at all), the copy of the Adwaita icon
// named aName that the build compiled into the program is used (see FallbackThemeIconNames).
QIcon ThemeIcon(const QString& aName, const QStringList& aThemeAlternatives = {});

// The names of the icons compiled into the program as the fallback set.
QStringList FallbackThemeIconNames();
