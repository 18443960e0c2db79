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

#include "controls/floating_notice.h"
#include "core/files/url_utils.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_lock.h"
#include "mainform/main_form.h"
#include "platform/file_manager.h"
#include "preview/ask_local_filename_of_url.h"
#include "preview/web_preview_helper.h"
#include "preview/web_preview_intf.h"
#include "shell/css_info_item.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"
#include "startpage/start_page.h"

// Filled in by BringUpCssRule: %1, %3 and %4 take blank-line breaks, %2 the editor's file name and
// %5 the sheet's remote address.
const QString TfrmMainCustom::kCssStyleNotInLocalFile = QStringLiteral(
    "The CSS style can't be located in the local file:%1%2%3Do you want to re-specify the local "
    "file path for the remote file? %4%5");

// Switches to the first tab holding the start page, and leaves the tab bar alone when that tab is
// already current. A new start page tab is added only when no tab holds one. Callers still check
// FStartPageFrame afterwards.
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
    // Unlike the open-file view, the recent list also takes the keyboard focus.
    FStartPageFrame->SetFocus();
  }
}

void TfrmMainCustom::ShowActiveFileInBuiltinFileBrowser() {
  const TFilePageInfo* page = GetActivePageInfo();
  // Only a page whose file exists on disk can be browsed to; for any other page the call does
  // nothing.
  if (!page || !page->IsFileExisting()) {
    return;
  }
  // Read before ActivateStartPage, which makes the start page the active tab.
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
  // Made absolute, and copied into each lambda, so every action works on this one file.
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
  // Blocks until an action is chosen or the menu is dismissed; the menu lives on the stack and
  // goes when the method returns.
  menu.exec(QCursor::pos());
}

void TfrmMainCustom::SetTabContentLayout(TTabContentLayout aValue) {
  // An unchanged layout is not applied again; a changed one is applied at once, to the active page
  // only.
  if (FTabContentLayout == aValue) {
    return;
  }
  FTabContentLayout = aValue;
  ApplySplitState(GetActivePageInfo());
}

QList<ICssCodeEditor*> TfrmMainCustom::GetAllCssCodeEditors() const {
  QList<ICssCodeEditor*> editors;
  // Keeps the order of GetAllCodeEditors and skips editors that are not CSS editors; the list is
  // empty when there are none.
  for (ICodeEditor* editor : GetAllCodeEditors()) {
    if (auto* css = dynamic_cast<ICssCodeEditor*>(editor)) {
      editors.append(css);
    }
  }
  return editors;
}

// Finds or opens the editor for the rule's sheet, links aSender's preview to it, activates it and
// shows the item.
void TfrmMainCustom::BringUpCssRule(const TCSSInfoItem& aItem, IWebPreview* aSender) {
  const QString link = aItem.CssFileLink;
  if (link.isEmpty()) {
    return;
  }
  ICodeEditor* editor = nullptr;
  // A local sheet's link is a file URL; a link that converts to no path ends the call.
  if (aItem.IsLocalCssFile()) {
    const std::optional<std::string> converted = tesselo::TryFileUrlToPath(link.toStdString());
    const QString path = converted ? QString::fromStdString(*converted) : QString();
    if (path.isEmpty()) {
      return;
    }
    // An open editor is reused; otherwise the path is opened only if it is a regular file, and the
    // editor keeps the link as its remote address.
    editor = GetCodeEditorByFileName(path, false);
    if (!editor && QFileInfo(path).isFile()) {
      editor = OpenFile(QFileInfo(path).absoluteFilePath(), false, true, aSender);
      if (editor) {
        editor->SetRemoteUrl(link);
      }
    }
  } else {
    editor = GetCodeEditorByRemoteUrl(link);
    const auto* css = dynamic_cast<ICssCodeEditor*>(editor);
    // The local copy lacks the style (selector, attribute, media). If the user answers yes, the
    // address is unmapped and the editor untied, so the question below is asked again. If no, the
    // copy is used as it is.
    if (css && editor->IsLocalFile() &&
        !css->ContainsStyle(aItem.Selector, aItem.AttrName, QString(), aItem.Media)) {
      const QString breaks = QStringLiteral("\n\n");
      if (AskYesNo(
              kCssStyleNotInLocalFile.arg(breaks, editor->GetFileName(), breaks, breaks, link))) {
        TWebPreviewHelper::Inst().DeleteURLAndLocalFileMap(link);
        editor->SetRemoteUrl(QString());
        editor = nullptr;
      }
    }
    // A null answer from the question ends the call below.
    if (!editor) {
      // Where the remote sheet's source comes from is the user's choice: downloaded, or a local
      // copy (remembered for the address).
      tesselo::TExternalFileInfo info;
      info.FullUrl = link.toStdString();
      info.ContentType = "css";
      editor = AskLocalFilenameOfUrl(info, aItem.Selector);
      if (editor) {
        editor->SetRemoteUrl(link);
      }
    }
  }
  if (!editor) {
    return;
  }
  TFilePageInfo* page = GetPageInfoByCodeEditorInterface(editor);
  // A page that already has a preview keeps it; only a page without one is linked to the
  // requesting preview.
  if (page && aSender && !page->HasWebPreview()) {
    LinkWebPreview(page, aSender);
    EnsureWebPreviewVisibleForCodeEditor(editor);
  }
  if (editor != GetActiveCodeEditor()) {
    ActivateCodeEditor(editor, true);
  }
  // An item of type itNone names no place to show, so the editor is only activated.
  if (auto* css = dynamic_cast<ICssCodeEditor*>(editor);
      css && aItem.ItemType != TTreeItemType::itNone) {
    css->ShowCssInfoItem(aItem);
  }
}
