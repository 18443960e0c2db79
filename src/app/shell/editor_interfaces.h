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
};

class IMainForm : public virtual IInterface {
 public:
  // Opens a file in a new tab (or switches to its tab) once the window can show editors; the
  // file named on the command line arrives here.
  virtual void OpenFileFromCommandLine(const QString& aFileName, bool aReadOnly) = 0;
};
