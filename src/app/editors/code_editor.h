#pragma once

#include <Qsci/qsciscintillabase.h>
#include <QPoint>
#include <QString>

#include "editors/text_buffer.h"

// The text control of every editor frame: the Scintilla component, addressed in bytes of its
// UTF-8 text, extended with operations in character positions (code points from 0), key-binding
// helpers and caret geometry for placing pop-up windows.
//
// Conversions use Scintilla's UTF-32 line character index, so each costs a line lookup plus a
// scan of one line, never a copy of the document.
//
// It is also where its frame's document keeps the text (ITextBuffer).
class TnuCodeEditor : public QsciScintillaBase, public ITextBuffer {
  Q_OBJECT
 public:
  // The message parameter types of the component.
  using sptr_t = long;
  using uptr_t = unsigned long;

  explicit TnuCodeEditor(QWidget* aParent = nullptr);

  // Shorthands for the messages the program sends most.
  sptr_t Send(unsigned int aMsg, uptr_t aWParam = 0, sptr_t aLParam = 0) const {
    return SendScintilla(aMsg, aWParam, aLParam);
  }

  sptr_t CharPosToBytePos(sptr_t aCharPos) const;
  sptr_t BytePosToCharPos(sptr_t aBytePos) const;
  sptr_t CharCount() const;

  virtual void SetSel_CharPos(sptr_t aStart, sptr_t aEnd, bool aEnsureLineVisible);
  virtual sptr_t GetCurrentPos_Char() const;
  virtual void Goto_CharPos(sptr_t aCharPos);
  virtual sptr_t GetSelectionStart_Char() const;
  virtual sptr_t GetSelectionEnd_Char() const;

  void SetCurrentPos_Char(sptr_t aCharPos);
  sptr_t LineFromCharPosition(sptr_t aCharPos) const;
  QString GetTextRange_CharPos(sptr_t aStart, sptr_t aEnd) const;
  QString GetTextBeforeSelection_Char(sptr_t aLen) const;
  QString GetTextAfterSelection_Char(sptr_t aLen) const;

  // The whole document, and replacing it (one undoable step). The bytes are the component's own:
  // zero bytes and, in a UTF-8 document, bytes that form no character are kept as they are (the
  // component shows them as blobs) so that a save writes them back unchanged.
  QString GetText() const;
  QByteArray GetTextUtf8() const;
  void SetText(const QString& aText);
  void SetTextBytes(const QByteArray& aBytes);

  sptr_t GetCurrentLineNo() const;
  // The caret's column as the component counts it (tabs expanded).
  sptr_t GetCurrentColumnNo() const;
  int GetCurrentLinePixelHeight() const;
  QPoint GetCurrentPoint_LineTop(bool aToScreen) const;
  QPoint GetCurrentPoint_LineBottom(bool aToScreen) const;
  bool IsCurrPosAtLineStart() const;
  int GetMarginsTotalWidth() const;
  void SetEditorFocus(bool aFocus);

  bool IsModified() const { return Send(SCI_GETMODIFY) != 0; }
  bool IsReadOnly() const { return Send(SCI_GETREADONLY) != 0; }
  void SetReadOnly(bool aReadOnly) { Send(SCI_SETREADONLY, aReadOnly ? 1 : 0); }
  // Clears the undo history and with it the modified flag.
  void EmptyUndoBuffer() { Send(SCI_EMPTYUNDOBUFFER); }

  // ITextBuffer
  QByteArray TextBytes() const override { return GetTextUtf8(); }
  void LoadTextBytes(const QByteArray& aText, int aEolMode, bool aReadOnly,
                     bool aAsUndoStep) override;
  void ReplaceBytes(qsizetype aPos, qsizetype aLength, const QByteArray& aText) override;
  bool IsTextModified() const override { return IsModified(); }
  void MarkTextSaved() override { Send(SCI_SETSAVEPOINT); }
  bool IsTextReadOnly() const override { return IsReadOnly(); }

  // Key definitions: the upper-case key code plus modifiers (Shift 1, Ctrl 2, Alt 4) << 16.
  static int ShiftStateToScintillaModifiers(Qt::KeyboardModifiers aShift);
  static int ShortcutToSciShortcut(char aKey, Qt::KeyboardModifiers aShift);
  void MyAssignCmdKey(char aKey, Qt::KeyboardModifiers aShift, int aSciCommand);
  void MyClearCmdKey(char aKey, Qt::KeyboardModifiers aShift);

  // Style routines. Colours are 0xRRGGBB; an empty font name means the default font.
  void SetSciStyle(int aStyle, int aFore, const QString& aFontName, int aSize, int aBack,
                   bool aUnderline, bool aItalic, bool aBold);
  void SetMarkerColors(int aMarker, int aFore, int aSelectedBack, int aBack);
  void SetFoldMarkerColors(int aFore, int aBack, int aSelectedBack);
  void SetCssSyntaxColors();
  void SetHtmlSyntaxColors();
  void SetJsSyntaxColors();
  void SetProperty(const char* aName, const char* aValue);
  void SetLexer(int aLexer);
  int GetLexer() const { return static_cast<int>(Send(SCI_GETLEXER)); }

  // The set-up every editor frame applies once, in this order: input, wrapping, default style,
  // scrolling, tabs, caret, margins and folding, colours, bindings.
  void ApplyCommonSetup();
  // Folding and colours of the common set-up; the language frames replace them.
  void ApplyDefaultFolding();
  void ApplyDefaultColors();

  // The program's code font (DefaultCodeFontName in controls/code_font.h).
  static QString DefaultFontName();
  // The window background colour as 0xRRGGBB.
  static int WindowColor();

  // Scintilla wants colours as 0x00BBGGRR.
  static constexpr long SciColor(int aRgb) {
    return ((aRgb & 0xFF) << 16) | (aRgb & 0xFF00) | ((aRgb >> 16) & 0xFF);
  }

 Q_SIGNALS:
  // Ctrl+wheel zoomed the text.
  void zoomedByWheel(int aDelta);

 protected:
  void wheelEvent(QWheelEvent* aEvent) override;
  // Control characters other than tab, line feed and carriage return never reach the text; the
  // key still runs its command.
  void keyPressEvent(QKeyEvent* aEvent) override;

 private:
  void OnMarginClick(int aPosition, int aModifiers, int aMargin);
  void UpdateBraceMatch();
  void OnModified(int aPosition, int aModificationType, int aLength);
  sptr_t LineCharStart(sptr_t aLine) const;
};
