#pragma once

#include <QByteArray>
#include <QtGlobal>

// Where a document keeps its text: the editing component of the frame that shows it. The
// document reads and replaces the text through this and never sees the widget, so it can be
// driven without one.
class ITextBuffer {
 public:
  virtual ~ITextBuffer() = default;
  // The component's own bytes (UTF-8; bytes that form no character are kept as they are).
  virtual QByteArray TextBytes() const = 0;
  // The text of a file just read: replaces everything, with the file's line break style
  // (SC_EOL_...) and read-only state, and marks it saved. A file opened anew starts without undo
  // history; a file read again (aAsUndoStep) is one undoable step, so the text it replaced can
  // be had back.
  virtual void LoadTextBytes(const QByteArray& aText, int aEolMode, bool aReadOnly,
                             bool aAsUndoStep) = 0;
  // Replaces a byte range of the text as an edit of its own.
  virtual void ReplaceBytes(qsizetype aPos, qsizetype aLength, const QByteArray& aText) = 0;
  // Whether the text differs from what was last loaded or saved.
  virtual bool IsTextModified() const = 0;
  // The text is now what the file holds; the undo history stays, and undoing or redoing back to
  // this text makes it unmodified again.
  virtual void MarkTextSaved() = 0;
  virtual bool IsTextReadOnly() const = 0;
};
