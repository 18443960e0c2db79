/*
 * Answers questions about one tab from its page widget and its editor. The kind of tab is read
 * from the object name of the shared page widget, and every file question is passed to the editor.
 * A page without an editor gives an empty or false answer.
 */
#include "mainform/file_page_info.h"

#include <QFileInfo>

#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "shell/editor_interfaces.h"

// The main window names its start-page widget "tabStartPage". A null Page, whose widget was
// deleted, is not a start page.
bool TFilePageInfo::IsStartPage() const {
  return Page && Page->objectName() == QLatin1String("tabStartPage");
}

bool TFilePageInfo::CanHaveWebPreview() const {
  return Page && Page->objectName() == QLatin1String("tabWebEditPages");
}

// A page without an editor counts as supporting the preview, so only an editor can say no.
bool TFilePageInfo::CodeEditorSupportsWebPreview() const {
  return !CodeEditor || CodeEditor->SupportsWebPreview();
}

QString TFilePageInfo::GetFileName() const {
  return CodeEditor ? CodeEditor->GetFileName() : QString();
}

QString TFilePageInfo::GetFileNameOnly() const {
  return CodeEditor ? CodeEditor->GetFileNameOnly() : QString();
}

QString TFilePageInfo::GetFolderNameOnly() const {
  return CodeEditor ? CodeEditor->GetFolderNameOnly() : QString();
}

bool TFilePageInfo::IsFileExisting() const {
  // The file must exist as a regular file; a folder or a missing path gives false.
  return CodeEditor && QFileInfo(CodeEditor->GetFileName()).isFile();
}

bool TFilePageInfo::IsAssociatedFile(const QString& aFile) const {
  return CodeEditor &&
         tesselo::SameFileName(aFile.toStdString(), CodeEditor->GetFileName().toStdString());
}

QString TFilePageInfo::GetDisplayCaption(const QString& aShownName) const {
  if (IsStartPage()) {
    return QStringLiteral("Start Page");
  }
  // The shown name, when given, wins over the bare file name.
  QString caption = aShownName.isEmpty() ? GetFileNameOnly() : aShownName;
  // A page with no file name, such as one opened from an address, falls back to the host of its
  // remote URL as GetUrlHost reads it.
  if (caption.isEmpty() && CodeEditor) {
    caption = QString::fromStdString(tesselo::GetUrlHost(CodeEditor->GetRemoteUrl().toStdString()));
  }
  // An empty caption never gets the "* " marker.
  if (!caption.isEmpty() && CodeEditor && CodeEditor->GetIsModified()) {
    caption = QStringLiteral("* ") + caption;
  }
  return caption;
}
