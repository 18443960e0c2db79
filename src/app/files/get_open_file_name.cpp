/*
 * Builds the "Open A File" window around a file browser pane. The frame presets the browser,
 * records a file the browser reports as opened and signals fileOpened, which the window connects
 * to its own accept. The window's accept closes only when ValidateFileName finds an existing file,
 * taken from the recorded file first and the list selection otherwise.
 */
#include "files/get_open_file_name.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>

#include "files/file_browser.h"
#include "files/file_window_chrome.h"
#include "shell/message_boxes.h"

TfraGetOpenFileName::TfraGetOpenFileName(QWidget* aParent) : QWidget(aParent) {
  auto* title = new QLabel(QStringLiteral("Select the file you want to open:"), this);
  title->setStyleSheet(QStringLiteral("font-size: 13px; padding: 4px 8px 0 8px;"));
  FFileBrowser = new TfraFileBrowser(nullptr);
  FFileBrowser->setParent(this);
  FChkHideUnsupported = new QCheckBox(QStringLiteral("Hide\r\n Unsupported"), this);
  FChkHideUnsupported->setToolTip(QStringLiteral("Hide unsupported files"));
  FChkHideUnsupported->setChecked(true);
  // The box starts checked but hidden; toggling it only sends the focus back to the list.
  FChkHideUnsupported->hide();
  connect(FChkHideUnsupported, &QCheckBox::toggled, this,
          [this] { FFileBrowser->FocusShellListView(); });
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(title, 0, 0);
  layout->addWidget(FChkHideUnsupported, 0, 0, Qt::AlignRight);
  layout->addWidget(FFileBrowser, 1, 0);

  // Hiding unsupported files is set before the browser frame is initialised and its recent folders
  // loaded.
  FFileBrowser->SetHideUnsupportedFile(true);
  FFileBrowser->InitFileBrowserFrame();
  FFileBrowser->LoadRecentFolderList();
  FFileBrowser->SetOnOpenFileEvent([this](const QString& aFile, bool& aHandled) {
    // Marking the event handled keeps the browser from opening the file itself; the window decides
    // instead.
    aHandled = true;
    FOpenedFile = aFile;
    Q_EMIT fileOpened();
  });
}

QString TfraGetOpenFileName::GetSelectedFile() const {
  // A typed file that the list hides (or shows somewhere else) is still the one chosen.
  return FOpenedFile.isEmpty() ? FFileBrowser->GetSelectedFile() : FOpenedFile;
}

bool TfraGetOpenFileName::SetDefaultFileName(const QString& aFile) {
  // Cleared first, even when the call fails, so a file opened during an earlier run of a reused
  // window cannot outrank the new preset.
  FOpenedFile.clear();
  const QFileInfo info(aFile);
  if (!info.isFile()) {
    return false;
  }
  FFileBrowser->BrowseTo(info.absolutePath(), info.fileName());
  return true;
}

bool TfraGetOpenFileName::SetDefaultFolder(const QString& aFolder) {
  FOpenedFile.clear();
  if (aFolder.isEmpty() || !QFileInfo(aFolder).isDir()) {
    return false;
  }
  // The absolute form is passed so a relative folder is resolved against the working directory
  // once.
  FFileBrowser->BrowseTo(QFileInfo(aFolder).absoluteFilePath(), QString());
  return true;
}

bool TfraGetOpenFileName::ValidateFileName() {
  const QString file = GetSelectedFile();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    // Clearing it lets the next try take the list's selection instead of the rejected file.
    FOpenedFile.clear();
    ShowErrorBox(QStringLiteral("Please select a file!"));
    FFileBrowser->FocusShellListView();
    return false;
  }
  return true;
}

QString TfraGetOpenFileName::SupportedFileFilter() const {
  return FFileBrowser->SupportedFileFilter();
}

void TfraGetOpenFileName::SetSupportedFileFilter(const QString& aFilter) {
  FFileBrowser->SetSupportedFileFilter(aFilter);
}

TfrmGetOpenFileName::TfrmGetOpenFileName(QWidget* aParent) : QDialog(aParent) {
  setWindowTitle(QStringLiteral("Open A File"));
  FFrame = new TfraGetOpenFileName(this);
  BuildFileWindow(this, FFrame);
  connect(FFrame, &TfraGetOpenFileName::fileOpened, this, &TfrmGetOpenFileName::accept);
}

void TfrmGetOpenFileName::accept() {
  // Both OK and a file opened in the browser end here, so neither can close the window on a
  // missing file.
  if (FFrame->ValidateFileName()) {
    QDialog::accept();
  }
}

void TfrmGetOpenFileName::keyPressEvent(QKeyEvent* aEvent) {
  if (!HandleFileWindowKey(this, aEvent)) {
    QDialog::keyPressEvent(aEvent);
  }
}

void TfrmGetOpenFileName::showEvent(QShowEvent* aEvent) {
  // Centring comes after the base showEvent so the window's final size is known.
  QDialog::showEvent(aEvent);
  CentreOnMainWindow(this);
  FFrame->FileBrowser()->FocusShellListView();
}
