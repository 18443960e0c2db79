#pragma once

#include <QString>
#include <cstdint>

#include "shell/msg_value.h"

// The interfaces through which the rest of the program reaches the open editors and the main
// window. The main window implements ICodeEditors and IMainForm; every editor page implements
// ICodeEditor. Widgets stay owned by their Qt parents: hold a QPointer to the widget, not the
// interface, where a reference can outlive a broadcast or a call.

class ICodeEditor : public virtual IInterface {
 public:
  // Process-unique id of the editor, handed to page scripts and workers to ask for its text.
  virtual std::int64_t GetEditorId() const = 0;
  virtual QString GetFileName() const = 0;
  // The editor's full current text, saved or not.
  virtual QString GetEditorText() const = 0;

  // Added for the live preview.
  // The URL the file was downloaded from or linked under; empty for a plain local file.
  virtual QString GetRemoteUrl() const { return {}; }
  // What the preview shows: for an HTML editor the page copy whose elements carry their node
  // ids (lumeid); for the other editors their text.
  virtual QString GetProcessedSourceCode() const { return GetEditorText(); }
  // Parses the text now, so that GetProcessedSourceCode follows the latest edit. Editors
  // without a parse have nothing to do.
  virtual void ForceParseSourceCode() {}
  // The node id (lumeid) of the element whose start tag holds the caret; -1 when none.
  virtual std::int64_t GetHtmlNodeIdAtCaret() const { return -1; }
  // Replaces the whole text as one edit the user can undo.
  virtual void SetEditorText(const QString& aText) = 0;
};

class ICodeEditors : public virtual IInterface {
 public:
  // Null when no open editor matches.
  virtual ICodeEditor* GetCodeEditorById(std::int64_t aId) const = 0;
  // With aIgnorePath the names without folder are compared ignoring case; otherwise the full
  // names are compared as the file system does.
  virtual ICodeEditor* GetCodeEditorByFileName(const QString& aFileName,
                                               bool aIgnorePath) const = 0;
  virtual bool IsFileOpened(const QString& aFileName) const = 0;
  virtual int GetCodeEditorCount() const = 0;

  // Added for the live preview; null when no editor matches.
  // The editor whose remote URL equals aUrl, ignoring case.
  virtual ICodeEditor* GetCodeEditorByRemoteUrl(const QString& aUrl) const {
    (void)aUrl;
    return nullptr;
  }
  // The editor of the active tab.
  virtual ICodeEditor* GetActiveCodeEditor() const { return nullptr; }
};

class IMainForm : public virtual IInterface {
 public:
  // Opens a file in a new tab (or switches to its tab) once the window can show editors; the
  // file named on the command line arrives here.
  virtual void OpenFileFromCommandLine(const QString& aFileName, bool aReadOnly) = 0;

  // Added for the live preview.
  // Opens a file the previewed page links (or switches to its tab) and activates its editor; a
  // newly opened editor takes aRemoteUrl as its remote URL. Null when the file cannot be opened.
  virtual ICodeEditor* OpenLinkedFileInEditor(const QString& aFileName, const QString& aRemoteUrl) {
    (void)aFileName;
    (void)aRemoteUrl;
    return nullptr;
  }
  // Maximises the preview of a page or restores the split; -1 means the active page.
  virtual void MaximizeOrRestoreWebPreview(int aPageIdx) { (void)aPageIdx; }
};
