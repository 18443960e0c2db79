/*
 * Runs the program's open and save windows and returns the chosen path through the caller's
 * string. Each call either builds a window on the stack for one run, or reuses one shared window
 * per kind that is created on first use under the main form window. The Run helpers preset the
 * window, run it modally, and copy the result back only when the user confirmed.
 */
#include "files/file_dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <memory>

#include "files/get_open_file_name.h"
#include "files/get_save_file_name.h"
#include "shell/ts_app.h"

namespace {

// The shared windows live as long as the application object.
template <typename TWindow>
TWindow* SharedWindow() {
  // The QPointer goes null if the window is ever destroyed, so the next call builds a fresh one
  // instead of touching a dangling pointer.
  static QPointer<TWindow> window;
  if (!window) {
    window = new TWindow(TsApp().MainFormWindow());
    // With no main form window the shared window has no parent to delete it, so it is queued for
    // deletion when the application is about to quit.
    if (!window->parent()) {
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(), &QObject::deleteLater);
    }
  }
  return window.data();
}

bool RunOpen(TfrmGetOpenFileName& aWindow, QString& aFile, const QString& aFolder,
             const QString& aFilter) {
  // SetDefaultFileName answers false for anything that is not an existing file; only then is the
  // folder tried, and a missing folder leaves the window where it was.
  if (!aWindow.SetDefaultFileName(aFile)) {
    aWindow.SetDefaultFolder(aFolder);
  }
  aWindow.SetSupportedFileFilter(aFilter);
  if (aWindow.exec() != QDialog::Accepted) {
    return false;
  }
  // aFile is left untouched on Cancel, so callers keep their previous value.
  aFile = aWindow.GetSelectedFile();
  return true;
}

bool RunSave(TfrmGetSaveFileName& aWindow, QString& aFile) {
  aWindow.SetDefaultFileName(aFile);
  if (aWindow.exec() != QDialog::Accepted) {
    return false;
  }
  aFile = aWindow.GetFullPathFileName();
  return true;
}

}  // namespace

bool ShowOpenFileDialog(QString& aFile, const QString& aFolder, const QString& aFilter,
                        bool aNewInstance) {
  if (aNewInstance) {
    TfrmGetOpenFileName window(TsApp().MainFormWindow());
    return RunOpen(window, aFile, aFolder, aFilter);
  }
  return RunOpen(*SharedWindow<TfrmGetOpenFileName>(), aFile, aFolder, aFilter);
}

bool ShowSaveFileDialog(QString& aFile, bool aNewInstance) {
  if (aNewInstance) {
    TfrmGetSaveFileName window(TsApp().MainFormWindow());
    return RunSave(window, aFile);
  }
  return RunSave(*SharedWindow<TfrmGetSaveFileName>(), aFile);
}
