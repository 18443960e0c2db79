#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include "preview/ask_local_filename_of_url.h"

// Runs aAction on the next "Open remote file" window once it is shown (modal).
inline void OnNextRemoteFileWindow(std::function<void(TfrmAskLocalFilenameOfUrl*)> aAction) {
  QTimer::singleShot(20, [aAction] {
    auto* window = qobject_cast<TfrmAskLocalFilenameOfUrl*>(QApplication::activeModalWidget());
    if (!window) {
      OnNextRemoteFileWindow(aAction);
      return;
    }
    aAction(window);
  });
}
