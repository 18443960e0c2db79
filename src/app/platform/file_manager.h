#pragma once

#include <QString>

namespace platform {

// Shows the file or folder in the desktop's file manager, selected where the file manager
// supports that (org.freedesktop.FileManager1), else opens its folder.
void ShowInFileManager(const QString& aPath);

}  // namespace platform
