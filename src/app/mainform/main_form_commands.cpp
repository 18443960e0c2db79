// Window operations the commands and the tab menu run: the start page's views, the active
// file's place on disk, the preview's inspect mode and the tabs' layout.

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabBar>
#include <QUrl>

#include "mainform/main_form.h"
#include "platform/file_manager.h"
#include "preview/web_preview_intf.h"
#include "startpage/start_page.h"

void TfrmMainCustom::ActivateStartPage() {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (GetPageInfo(i)->IsStartPage()) {
      if (i != GetActivePageIndex()) {
        FTabHeaders->setCurrentIndex(i);
      }
      return;
    }
  }
  AddNewStartPageTab();
}

void TfrmMainCustom::ToggleWebPreviewInspectMode() {
  if (IWebPreview* preview = GetActiveWebPreview()) {
    preview->ToggleInspectMode();
  }
}

void TfrmMainCustom::ShowOpenFileWindow() {
  ActivateStartPage();
  if (FStartPageFrame) {
    FStartPageFrame->SwitchToFileBrowser();
  }
}

void TfrmMainCustom::ShowRecentFilesWindow() {
  ActivateStartPage();
  if (FStartPageFrame) {
    FStartPageFrame->SwitchToRecentFileView();
    FStartPageFrame->SetFocus();
  }
}

void TfrmMainCustom::ShowActiveFileInBuiltinFileBrowser() {
  const TFilePageInfo* page = GetActivePageInfo();
  if (!page || !page->IsFileExisting()) {
    return;
  }
  const QFileInfo file(page->GetFileName());
  ActivateStartPage();
  if (FStartPageFrame) {
    FStartPageFrame->BrowseFileInBuiltInFileBrowser(file.absolutePath(), file.absoluteFilePath());
  }
}

void TfrmMainCustom::ShowShellContextMenuForActiveFile() {
  const TFilePageInfo* page = GetActivePageInfo();
  if (!page || !page->IsFileExisting()) {
    return;
  }
  const QString file = QFileInfo(page->GetFileName()).absoluteFilePath();
  // What the desktop offers for a file, as far as a program can ask for it portably.
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("pmShellMenu"));
  menu.addAction(QStringLiteral("Open with Default &Application"), this,
                 [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
  menu.addAction(QStringLiteral("Show In &File Manager"), this,
                 [file] { platform::ShowInFileManager(file); });
  menu.addAction(QStringLiteral("Open Containing F&older"), this, [file] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
  });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Copy Full &Path"), this,
                 [file] { QApplication::clipboard()->setText(QDir::toNativeSeparators(file)); });
  menu.exec(QCursor::pos());
}

void TfrmMainCustom::SetTabContentLayout(TTabContentLayout aValue) {
  if (FTabContentLayout == aValue) {
    return;
  }
  FTabContentLayout = aValue;
  ApplySplitState(GetActivePageInfo());
}

QList<ICssCodeEditor*> TfrmMainCustom::GetAllCssCodeEditors() const {
  QList<ICssCodeEditor*> editors;
  for (ICodeEditor* editor : GetAllCodeEditors()) {
    if (auto* css = dynamic_cast<ICssCodeEditor*>(editor)) {
      editors.append(css);
    }
  }
  return editors;
}
