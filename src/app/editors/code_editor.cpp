/*
 * Extends the Scintilla control with positions counted in characters, and with whole-text reads
 * and writes that keep every byte. BytePosToCharPos and CharPosToBytePos are the only conversions;
 * every _Char method and the text-range helpers pass through them. Both rely on the UTF-32 line
 * character index that the constructor allocates. OnModified rebuilds that index after edits it
 * would miscount. Whole-text work goes through GetTextUtf8 and SetTextBytes, and the ITextBuffer
 * methods build on these two.
 */
#include "editors/code_editor.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "editors/background_layout_pacer.h"

namespace {

// The margin that ApplyDefaultFolding in code_editor_setup.cpp makes the clickable fold margin;
// the two numbers must stay equal or clicks stop folding.
constexpr int kFoldMargin = 1;

// A UTF-8 continuation byte has the bits 10 at the top, so 0xA9 (10101001) qualifies and the lead
// byte 0xC3 (11000011) does not.
bool IsContinuationByte(int aByte) {
  return (aByte & 0xC0) == 0x80;
}

}  // namespace

TnuCodeEditor::TnuCodeEditor(QWidget* aParent) : QsciScintillaBase(aParent) {
  Send(SCI_SETCODEPAGE, SC_CP_UTF8);
  // Character positions are looked up through this index instead of scanning the document.
  Send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
  TBackgroundLayoutPacer::EnsureInstalled();
  // Margin clicks are reported only for margins set as sensitive, which ApplyDefaultFolding does
  // for the fold margin.
  connect(this, &QsciScintillaBase::SCN_MARGINCLICK, this, &TnuCodeEditor::OnMarginClick);
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { UpdateBraceMatch(); });
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int aPosition, int aModificationType, const char*, int aLength, int, int, int, int,
                 int, int) { OnModified(aPosition, aModificationType, aLength); });
}

void TnuCodeEditor::OnModified(int aPosition, int aModificationType, int aLength) {
  // Changes that neither insert nor delete text (style or fold changes) cannot shift character
  // positions, so the index is left alone.
  if (!(aModificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) {
    return;
  }
  // The component's character index miscounts a line end when an edit joins or splits a CR LF
  // pair (a CR right before the edit, or an insertion that ends with CR). Such edits are rare in
  // practice (the caret never rests inside a CR LF), so the index is simply rebuilt for them.
  const auto byteAt = [this](long aPos) {
    return static_cast<char>(Send(SCI_GETCHARAT, static_cast<uptr_t>(aPos)));
  };
  // After the change, the byte at aPosition - 1 is the one that now sits just before the edit. If
  // it is a CR, a LF inserted or removed at aPosition joins or splits a CR LF pair.
  const bool crBefore = aPosition > 0 && byteAt(aPosition - 1) == '\r';
  // For an insertion, aPosition + aLength - 1 is its last byte. A trailing CR may pair with a LF
  // that was already there.
  const bool crAtInsertEnd = (aModificationType & SC_MOD_INSERTTEXT) && aLength > 0 &&
                             byteAt(aPosition + aLength - 1) == '\r';
  if (crBefore || crAtInsertEnd) {
    // Releasing and allocating again builds the index from scratch. One release is enough only
    // while this control holds a single allocation of the UTF-32 index.
    Send(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
    Send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
  }
}

// --- positions -------------------------------------------------------------------------------

TnuCodeEditor::sptr_t TnuCodeEditor::LineCharStart(sptr_t aLine) const {
  return Send(SCI_INDEXPOSITIONFROMLINE, static_cast<uptr_t>(aLine), SC_LINECHARACTERINDEX_UTF32);
}

TnuCodeEditor::sptr_t TnuCodeEditor::CharCount() const {
  // The index position of the line one past the last is the total number of characters in the
  // document.
  return LineCharStart(Send(SCI_GETLINECOUNT));
}

TnuCodeEditor::sptr_t TnuCodeEditor::BytePosToCharPos(sptr_t aBytePos) const {
  const sptr_t length = Send(SCI_GETLENGTH);
  // Clamped into 0..length; a negative offset gives 0 and an offset past the end gives the
  // character count.
  sptr_t pos = std::clamp<sptr_t>(aBytePos, 0, length);
  // Inside a UTF-8 sequence its lead byte lies before the offset and counts as one character.
  sptr_t extra = 0;
  // Steps back at most three bytes, the most a UTF-8 sequence can have after its lead byte. At pos
  // == length there is no byte to test.
  for (int back = 0;
       back < 3 && pos > 0 && pos < length &&
       IsContinuationByte(static_cast<int>(Send(SCI_GETCHARAT, static_cast<uptr_t>(pos))) & 0xFF);
       ++back) {
    --pos;
    extra = 1;
  }
  // Example: a line starts at character 10 and holds "aé", with é stored as C3 A9. The offset of
  // A9 steps back to C3 with extra = 1. One character lies between the line start and C3, so the
  // result is 10 + 1 + 1 = 12, the character after é.
  const sptr_t line = Send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(pos));
  const sptr_t lineStart = Send(SCI_POSITIONFROMLINE, static_cast<uptr_t>(line));
  return LineCharStart(line) + Send(SCI_COUNTCHARACTERS, static_cast<uptr_t>(lineStart), pos) +
         extra;
}

TnuCodeEditor::sptr_t TnuCodeEditor::CharPosToBytePos(sptr_t aCharPos) const {
  // Out-of-range input is clamped to the first or last byte offset, so callers may pass a length
  // past the end.
  if (aCharPos <= 0) {
    return 0;
  }
  if (aCharPos >= CharCount()) {
    return Send(SCI_GETLENGTH);
  }
  const sptr_t line =
      Send(SCI_LINEFROMINDEXPOSITION, static_cast<uptr_t>(aCharPos), SC_LINECHARACTERINDEX_UTF32);
  const sptr_t lineStart = Send(SCI_POSITIONFROMLINE, static_cast<uptr_t>(line));
  // Moves forward whole characters from the line's first byte. In the "aé" line above, character
  // 12 is 2 characters in, so it maps to byte lineStart + 3.
  return Send(SCI_POSITIONRELATIVE, static_cast<uptr_t>(lineStart), aCharPos - LineCharStart(line));
}

TnuCodeEditor::sptr_t TnuCodeEditor::GetCurrentPos_Char() const {
  return BytePosToCharPos(Send(SCI_GETCURRENTPOS));
}

void TnuCodeEditor::SetCurrentPos_Char(sptr_t aCharPos) {
  Send(SCI_SETCURRENTPOS, static_cast<uptr_t>(CharPosToBytePos(aCharPos)));
}

void TnuCodeEditor::Goto_CharPos(sptr_t aCharPos) {
  Send(SCI_GOTOPOS, static_cast<uptr_t>(CharPosToBytePos(aCharPos)));
}

TnuCodeEditor::sptr_t TnuCodeEditor::GetSelectionStart_Char() const {
  return BytePosToCharPos(Send(SCI_GETSELECTIONSTART));
}

TnuCodeEditor::sptr_t TnuCodeEditor::GetSelectionEnd_Char() const {
  return BytePosToCharPos(Send(SCI_GETSELECTIONEND));
}

void TnuCodeEditor::SetSel_CharPos(sptr_t aStart, sptr_t aEnd, bool aEnsureLineVisible) {
  const sptr_t start = CharPosToBytePos(aStart);
  Send(SCI_SETSEL, static_cast<uptr_t>(start), CharPosToBytePos(aEnd));
  // The line that is scrolled into view is the one holding the selection start, not the caret.
  if (aEnsureLineVisible) {
    Send(SCI_ENSUREVISIBLEENFORCEPOLICY,
         static_cast<uptr_t>(Send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(start))));
  }
}

TnuCodeEditor::sptr_t TnuCodeEditor::LineFromCharPosition(sptr_t aCharPos) const {
  return Send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(CharPosToBytePos(aCharPos)));
}

QString TnuCodeEditor::GetTextRange_CharPos(sptr_t aStart, sptr_t aEnd) const {
  const sptr_t start = CharPosToBytePos(aStart);
  const sptr_t end = CharPosToBytePos(aEnd);
  if (end <= start) {
    return {};
  }
  // One extra byte is allocated because SCI_GETTEXTRANGE writes a terminating zero; chop drops it
  // again.
  QByteArray bytes(static_cast<qsizetype>(end - start + 1), '\0');
  SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
  bytes.chop(1);
  return QString::fromUtf8(bytes);
}

QString TnuCodeEditor::GetTextBeforeSelection_Char(sptr_t aLen) const {
  const sptr_t start = GetSelectionStart_Char();
  // Near the document start the range is shortened instead of going negative. The end of the
  // after-text is clamped in the same way by CharPosToBytePos.
  return GetTextRange_CharPos(std::max<sptr_t>(0, start - aLen), start);
}

QString TnuCodeEditor::GetTextAfterSelection_Char(sptr_t aLen) const {
  const sptr_t end = GetSelectionEnd_Char();
  return GetTextRange_CharPos(end, end + aLen);
}

QByteArray TnuCodeEditor::GetTextUtf8() const {
  // SCI_GETTEXT copies the document one byte at a time (about 1 ms a megabyte, taken at every
  // parse while typing). The document is one buffer with a gap where the last edit was: the
  // text before the gap and the text after it are each contiguous and are copied as they lie,
  // which leaves the gap in place for the next keystroke.
  const sptr_t length = Send(SCI_GETLENGTH);
  // The gap position is clamped so that both copied ranges stay inside the document.
  const sptr_t gap = std::clamp<sptr_t>(Send(SCI_GETGAPPOSITION), 0, length);
  QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
  const auto copyRange = [this, &bytes](sptr_t aStart, sptr_t aLength) {
    if (aLength > 0) {
      const auto* range = reinterpret_cast<const char*>(
          Send(SCI_GETRANGEPOINTER, static_cast<uptr_t>(aStart), aLength));
      std::memcpy(bytes.data() + aStart, range, static_cast<std::size_t>(aLength));
    }
  };
  // An empty document has length 0 and gap 0, so nothing is copied and the result is an empty
  // array.
  copyRange(0, gap);
  copyRange(gap, length - gap);
  return bytes;
}

QString TnuCodeEditor::GetText() const {
  return QString::fromUtf8(GetTextUtf8());
}

void TnuCodeEditor::SetText(const QString& aText) {
  SetTextBytes(aText.toUtf8());
}

void TnuCodeEditor::SetTextBytes(const QByteArray& aBytes) {
  if (!aBytes.contains('\0')) {
    Send(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(aBytes.constData()));
    return;
  }
  // SCI_SETTEXT takes a zero-terminated string and would end the text at the first zero byte.
  Send(SCI_SETTARGETRANGE, 0, Send(SCI_GETLENGTH));
  // Replacing the whole target with an explicit length keeps the zero bytes that SCI_SETTEXT would
  // stop at.
  Send(SCI_REPLACETARGET, static_cast<uptr_t>(aBytes.size()),
       reinterpret_cast<sptr_t>(aBytes.constData()));
  Send(SCI_SETEMPTYSELECTION, 0);  // the caret at the start, as after SCI_SETTEXT
}

void TnuCodeEditor::LoadTextBytes(const QByteArray& aText, int aEolMode, bool aReadOnly,
                                  bool aAsUndoStep) {
  Send(SCI_SETEOLMODE, static_cast<uptr_t>(aEolMode));
  // The component refuses edits while read-only, so the flag is cleared for the load and then set
  // as the caller asked.
  SetReadOnly(false);
  if (aAsUndoStep) {
    Send(SCI_BEGINUNDOACTION);
    SetTextBytes(aText);
    Send(SCI_ENDUNDOACTION);
    // As one undo step the load can be undone, and the save point makes the loaded text count as
    // unmodified.
    Send(SCI_SETSAVEPOINT);
  } else {
    SetTextBytes(aText);
    // Without an undo step, emptying the history also makes the loaded text the unmodified state.
    EmptyUndoBuffer();
  }
  SetReadOnly(aReadOnly);
}

void TnuCodeEditor::ReplaceBytes(qsizetype aPos, qsizetype aLength, const QByteArray& aText) {
  // aPos and aLength are byte offsets, and the explicit length lets aText carry zero bytes.
  Send(SCI_SETTARGETRANGE, static_cast<uptr_t>(aPos), static_cast<sptr_t>(aPos + aLength));
  Send(SCI_REPLACETARGET, static_cast<uptr_t>(aText.size()),
       reinterpret_cast<sptr_t>(aText.constData()));
}

// --- caret geometry --------------------------------------------------------------------------

TnuCodeEditor::sptr_t TnuCodeEditor::GetCurrentLineNo() const {
  return Send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(Send(SCI_GETCURRENTPOS)));
}

TnuCodeEditor::sptr_t TnuCodeEditor::GetCurrentColumnNo() const {
  return Send(SCI_GETCOLUMN, static_cast<uptr_t>(Send(SCI_GETCURRENTPOS)));
}

int TnuCodeEditor::GetCurrentLinePixelHeight() const {
  return static_cast<int>(Send(SCI_TEXTHEIGHT, static_cast<uptr_t>(GetCurrentLineNo())));
}

QPoint TnuCodeEditor::GetCurrentPoint_LineTop(bool aToScreen) const {
  const auto pos = static_cast<uptr_t>(Send(SCI_GETCURRENTPOS));
  // The point is in viewport pixels at the caret's line top, which is why the screen mapping goes
  // through viewport().
  const QPoint point(static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, static_cast<sptr_t>(pos))),
                     static_cast<int>(Send(SCI_POINTYFROMPOSITION, 0, static_cast<sptr_t>(pos))));
  return aToScreen ? viewport()->mapToGlobal(point) : point;
}

QPoint TnuCodeEditor::GetCurrentPoint_LineBottom(bool aToScreen) const {
  // Adding the current line's pixel height gives the point just below the caret line, for placing
  // a pop-up beneath it.
  return GetCurrentPoint_LineTop(aToScreen) + QPoint(0, GetCurrentLinePixelHeight());
}

bool TnuCodeEditor::IsCurrPosAtLineStart() const {
  const sptr_t pos = Send(SCI_GETCURRENTPOS);
  if (pos == 0) {
    return true;
  }
  // SCI_POSITIONBEFORE steps over a whole character, and over a CR LF pair as one, so at a line
  // start the previous position lies on the line before.
  const sptr_t before = Send(SCI_POSITIONBEFORE, static_cast<uptr_t>(pos));
  return Send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(before)) !=
         Send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(pos));
}

int TnuCodeEditor::GetMarginsTotalWidth() const {
  int total = 0;
  // Adds up the widths of margins 0 to 4, including those with width 0.
  for (int margin = 0; margin <= 4; ++margin) {
    total += static_cast<int>(Send(SCI_GETMARGINWIDTHN, static_cast<uptr_t>(margin)));
  }
  return total;
}

void TnuCodeEditor::SetEditorFocus(bool aFocus) {
  // Sets the component's own focus state; only focusing also moves Qt's keyboard focus, so
  // unfocusing leaves Qt's focus where it is.
  Send(SCI_SETFOCUS, aFocus ? 1 : 0);
  if (aFocus) {
    setFocus();
  }
}

// --- keys ------------------------------------------------------------------------------------

int TnuCodeEditor::ShiftStateToScintillaModifiers(Qt::KeyboardModifiers aShift) {
  int modifiers = 0;
  if (aShift & Qt::ShiftModifier) {
    modifiers |= SCMOD_SHIFT;
  }
  if (aShift & Qt::ControlModifier) {
    modifiers |= SCMOD_CTRL;
  }
  if (aShift & Qt::AltModifier) {
    modifiers |= SCMOD_ALT;
  }
  // Modifiers sit above the 16-bit key code. Ctrl+Shift gives (1 | 2) << 16 = 0x30000.
  return modifiers << 16;
}

int TnuCodeEditor::ShortcutToSciShortcut(char aKey, Qt::KeyboardModifiers aShift) {
  // Letters are upper-cased because bindings use the upper-case key code. 'z' with Ctrl+Shift
  // gives 'Z' (90) + 0x30000 = 196698.
  const char upper = (aKey >= 'a' && aKey <= 'z') ? static_cast<char>(aKey - 'a' + 'A') : aKey;
  return static_cast<unsigned char>(upper) + ShiftStateToScintillaModifiers(aShift);
}

void TnuCodeEditor::MyAssignCmdKey(char aKey, Qt::KeyboardModifiers aShift, int aSciCommand) {
  Send(SCI_ASSIGNCMDKEY, static_cast<uptr_t>(ShortcutToSciShortcut(aKey, aShift)), aSciCommand);
}

void TnuCodeEditor::MyClearCmdKey(char aKey, Qt::KeyboardModifiers aShift) {
  Send(SCI_CLEARCMDKEY, static_cast<uptr_t>(ShortcutToSciShortcut(aKey, aShift)));
}

// --- input -----------------------------------------------------------------------------------

void TnuCodeEditor::keyPressEvent(QKeyEvent* aEvent) {
  const QString text = aEvent->text();
  // Ctrl+A, for example, arrives with text "\x01"; tab, line feed and carriage return keep their
  // text so they can still be typed.
  const bool controlChar = text.size() == 1 && text[0].unicode() < 32 &&
                           text[0] != QLatin1Char('\t') && text[0] != QLatin1Char('\n') &&
                           text[0] != QLatin1Char('\r');
  if (controlChar) {
    // The copy keeps key, modifiers, native codes, auto-repeat and count and drops only the text.
    // The key's command still runs, but no character is inserted.
    QKeyEvent stripped(aEvent->type(), aEvent->key(), aEvent->modifiers(), aEvent->nativeScanCode(),
                       aEvent->nativeVirtualKey(), aEvent->nativeModifiers(), QString(),
                       aEvent->isAutoRepeat(), static_cast<quint16>(aEvent->count()));
    QsciScintillaBase::keyPressEvent(&stripped);
    // The original event reports whatever the component did with the copy, so parent widgets see
    // whether the key was handled.
    aEvent->setAccepted(stripped.isAccepted());
    return;
  }
  QsciScintillaBase::keyPressEvent(aEvent);
}

void TnuCodeEditor::wheelEvent(QWheelEvent* aEvent) {
  // Only Ctrl with no other modifier zooms; Ctrl+Shift+wheel scrolls as usual.
  if (aEvent->modifiers() == Qt::ControlModifier) {
    const int delta = aEvent->angleDelta().y();
    // A purely horizontal Ctrl+wheel has y delta 0; it is still accepted so nothing scrolls, but
    // it does not zoom.
    if (delta != 0) {
      Send(delta > 0 ? SCI_ZOOMIN : SCI_ZOOMOUT);
      Q_EMIT zoomedByWheel(delta);
    }
    aEvent->accept();
    return;
  }
  QsciScintillaBase::wheelEvent(aEvent);
}

void TnuCodeEditor::OnMarginClick(int aPosition, int aModifiers, int aMargin) {
  Q_UNUSED(aModifiers);
  if (aMargin == kFoldMargin) {
    // The fold at the clicked line is toggled, whichever modifiers are held.
    Send(SCI_TOGGLEFOLD,
         static_cast<uptr_t>(Send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(aPosition))));
  }
}

void TnuCodeEditor::UpdateBraceMatch() {
  // Highlighting happens only while the control has focus; otherwise the code falls through and
  // clears any highlight.
  if (hasFocus()) {
    const sptr_t pos = Send(SCI_GETCURRENTPOS);
    // Returns -1 when the character at the caret is no brace or has no partner; in that case the
    // highlight is cleared below.
    const sptr_t partner = Send(SCI_BRACEMATCH, static_cast<uptr_t>(pos), 0);
    if (partner >= 0) {
      Send(SCI_BRACEHIGHLIGHT, static_cast<uptr_t>(pos), partner);
      return;
    }
  }
  Send(SCI_BRACEHIGHLIGHT, static_cast<uptr_t>(-1), -1);  // no highlight
}
