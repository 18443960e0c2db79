#pragma once

#include <QString>

namespace platform {

// Shows the file or folder in the desktop's file manager, selected where the file manager
// supports that (org.freedesktop.FileManager1), else opens its folder.
void ShowInFileManager(const QString& aPath);

// Hands the file to the application the desktop opens files of its type with. False when there
// is none: the desktop has no default for the type, or nothing to open files with at all.
bool OpenWithDefaultApplication(const QString& aFile);

}  // namespace platform
