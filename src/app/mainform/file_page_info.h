#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "shell/page_types.h"

class ICodeEditor;
class IWebPreview;

// One tab of the main window: the start page, or an editor with (optionally) its preview. The
// main window creates one per tab and frees it with the tab.
class TFilePageInfo {
 public:
  QPointer<QWidget> Page;
  ICodeEditor* CodeEditor = nullptr;
  // The page's preview (several pages may share one); its widget tells whether it still exists.
  IWebPreview* WebPreview = nullptr;
  QPointer<QWidget> WebPreviewWidget;
  TNuLangType LangType = TNuLangType::ltUndefined;
  TPageSplitterState SplitterState = TPageSplitterState::pssNormal;

  bool IsStartPage() const;
  bool CanHaveWebPreview() const;
  bool HasCodeEditor() const { return CodeEditor != nullptr; }
  bool HasWebPreview() const { return WebPreview != nullptr && !WebPreviewWidget.isNull(); }
  bool CodeEditorSupportsWebPreview() const;
  ICodeEditor* GetCodeEditorIntf() const { return CodeEditor; }
  QString GetFileName() const;
  QString GetFileNameOnly() const;
  QString GetFolderNameOnly() const;
  bool IsFileExisting() const;
  bool IsAssociatedFile(const QString& aFile) const;
  // The file's name without folder, or aShownName (what tells it apart from other tabs' files);
  // for a remote page, the host of its address; with "* " in front while the editor has unsaved
  // changes.
  QString GetDisplayCaption(const QString& aShownName = QString()) const;
};
