#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "shell/msg_value.h"

class ICodeEditor;
class IWebPreview;

// The language of a document, chosen from its file name.
enum class TNuLangType { ltUndefined, ltPlainText, ltHtml, ltCss, ltJs };

// How a tab divides its space between editor and preview.
enum class TPageSplitterState { pssNormal, pssEditorMinimized, pssEditorMaximized };

// Where the preview sits in a tab.
enum class TTabContentLayout { tclPreviewTop, tclPreviewRight };

// One tab of the main window: the start page, or an editor with (optionally) its preview. The
// main window creates one per tab and frees it with the tab.
class TFilePageInfo : public IInterface {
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
  // The file's name without folder (for a remote page, the host of its address), with "* " in
  // front while the editor has unsaved changes.
  QString GetDisplayCaption() const;
};
