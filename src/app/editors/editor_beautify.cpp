// Beautify: the script environment formats the editor's text (or the lines of the selection)
// with the published beautifier of its language, in the file's own indentation and line breaks,
// and the result replaces it as one step the user can undo, with the caret and the view kept on
// the same code.
#include <QPointer>
#include <string_view>

#include "controls/floating_notice.h"
#include "core/editing/indent_style.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "jsenv/js_env.h"
#include "jsenv/js_env_scripts.h"
#include "shell/ts_app.h"

namespace {

std::string_view View(const QByteArray& aBytes) {
  return {aBytes.constData(), static_cast<std::size_t>(aBytes.size())};
}

// The indentation the user set for beautified code, else the one the text uses, else tabs.
TBeautifyLayout LayoutFor(const QByteArray& aText, int aEolMode) {
  TBeautifyLayout layout;
  std::optional<tesselo::TIndentStyle> style;
  try {
    style = tesselo::IndentStyleOfSetting(TsApp().AppSettings());
  } catch (const std::exception&) {
    // Settings that cannot be read leave the file to decide; the user has been told about them.
  }
  if (!style) {
    style = tesselo::DetectIndentStyle(View(aText));
  }
  if (style) {
    layout.UseTabs = style->UseTabs;
    layout.IndentSize = style->Size;
  }
  layout.Eol = aEolMode == TnuCodeEditor::SC_EOL_CRLF ? QStringLiteral("\r\n")
               : aEolMode == TnuCodeEditor::SC_EOL_CR ? QStringLiteral("\r")
                                                      : QStringLiteral("\n");
  return layout;
}

// The beautifier indents from the indentation it is given: a selection's lines go to it without
// their own, which comes back after.
QByteArray Dedented(const QByteArray& aText, const QByteArray& aIndent) {
  if (aIndent.isEmpty()) {
    return aText;
  }
  QByteArray result;
  result.reserve(aText.size());
  qsizetype start = 0;
  while (start < aText.size()) {
    qsizetype end = aText.indexOf('\n', start);
    end = end < 0 ? aText.size() : end + 1;
    QByteArray line = aText.mid(start, end - start);
    if (line.startsWith(aIndent)) {
      line.remove(0, aIndent.size());
    }
    result += line;
    start = end;
  }
  return result;
}

// The beautifier starts at the left margin: the lines of a selection go back to its indentation.
QByteArray Reindented(const QByteArray& aFormatted, const QByteArray& aIndent) {
  if (aIndent.isEmpty()) {
    return aFormatted;
  }
  QByteArray result;
  result.reserve(aFormatted.size() + aIndent.size() * 16);
  qsizetype start = 0;
  while (start < aFormatted.size()) {
    qsizetype end = aFormatted.indexOf('\n', start);
    end = end < 0 ? aFormatted.size() : end + 1;
    const QByteArray line = aFormatted.mid(start, end - start);
    if (!line.trimmed().isEmpty()) {
      result += aIndent;
    }
    result += line;
    start = end;
  }
  return result;
}

}  // namespace

void TfraBaseEditor::FormatSourceCode() {
  const QString function = BeautifierFunctionName();
  const QByteArray text = FEditor->GetTextUtf8();
  // A selection is beautified alone, as whole lines.
  qsizetype start = 0;
  qsizetype end = text.size();
  const bool selection = FEditor->Send(TnuCodeEditor::SCI_GETSELECTIONEMPTY) == 0;
  if (selection) {
    const long first = FEditor->Send(TnuCodeEditor::SCI_LINEFROMPOSITION,
                                     FEditor->Send(TnuCodeEditor::SCI_GETSELECTIONSTART));
    const long selectionEnd = FEditor->Send(TnuCodeEditor::SCI_GETSELECTIONEND);
    long last = FEditor->Send(TnuCodeEditor::SCI_LINEFROMPOSITION, selectionEnd);
    // A selection that ends at the start of a line does not take that line in.
    if (last > first && FEditor->Send(TnuCodeEditor::SCI_POSITIONFROMLINE, last) == selectionEnd) {
      --last;
    }
    start = FEditor->Send(TnuCodeEditor::SCI_POSITIONFROMLINE, first);
    end = FEditor->Send(TnuCodeEditor::SCI_GETLINEENDPOSITION, last);
  }
  const QByteArray part = text.mid(start, end - start);
  qsizetype indentEnd = 0;
  while (selection && indentEnd < part.size() &&
         (part[indentEnd] == ' ' || part[indentEnd] == '\t')) {
    ++indentEnd;
  }
  const QByteArray indent = part.left(indentEnd);
  const int eolMode = static_cast<int>(FEditor->Send(TnuCodeEditor::SCI_GETEOLMODE));
  const TBeautifyLayout layout = LayoutFor(text, eolMode);

  IJsEnv& env = TfrmJsEnv::Inst();
  const QString valueId = env.GenerateUniqueString();
  const QString script =
      BeautifyScript(function, QString::fromUtf8(Dedented(part, indent)), valueId, layout);
  QPointer<TfraBaseEditor> self(this);
  env.ExecJsAndHandleReturnValue(
      script, valueId, [self, text, start, end, indent, layout](const QString& aFormatted) {
        // The answer describes the text as it was asked about: an edit made meanwhile wins.
        if (!self || self->FClosingWindow || self->FEditor->GetTextUtf8() != text) {
          return;
        }
        QByteArray formatted = Reindented(aFormatted.toUtf8(), indent);
        // The part keeps its last line break (the beautifier drops a file's final one).
        const QByteArray part = text.mid(start, end - start);
        const QByteArray eol = layout.Eol.toUtf8();
        if (part.endsWith(eol) && !formatted.endsWith(eol)) {
          formatted += eol;
        }
        if (formatted != part) {
          self->ReplaceRangeKeepingView(start, end, formatted);
        }
      });
  TFloatingNotice::Show(
      QStringLiteral("Source code's beautified. If you need, press [Ctrl + Z] to undo."), 500, 120,
      3000);
}

void TfraBaseEditor::ReplaceRangeKeepingView(qsizetype aStart, qsizetype aEnd,
                                             const QByteArray& aText) {
  const QByteArray old = FEditor->GetTextUtf8().mid(aStart, aEnd - aStart);
  const long caret = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS);
  const long caretLine = FEditor->Send(TnuCodeEditor::SCI_LINEFROMPOSITION, caret);
  // How far below the top of the view the caret's line is, in lines on the screen.
  const long caretRow = FEditor->Send(TnuCodeEditor::SCI_VISIBLEFROMDOCLINE, caretLine) -
                        FEditor->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE);
  long newCaret = caret;
  if (caret > aEnd) {
    newCaret = caret + static_cast<long>(aText.size() - old.size());
  } else if (caret >= aStart) {
    newCaret = static_cast<long>(aStart) +
               static_cast<long>(tesselo::SameCodePosition(
                   View(old), static_cast<std::size_t>(caret - aStart), View(aText)));
  }
  FEditor->Send(TnuCodeEditor::SCI_BEGINUNDOACTION);
  FEditor->Send(TnuCodeEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(aStart), aEnd);
  FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACETARGET, static_cast<uintptr_t>(aText.size()),
                         aText.constData());
  FEditor->Send(TnuCodeEditor::SCI_ENDUNDOACTION);
  FEditor->Send(TnuCodeEditor::SCI_SETSCROLLWIDTH, 1);
  FEditor->Send(TnuCodeEditor::SCI_GOTOPOS, static_cast<unsigned long>(newCaret));
  const long newLine = FEditor->Send(TnuCodeEditor::SCI_LINEFROMPOSITION, newCaret);
  FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE,
                static_cast<unsigned long>(std::max<long>(
                    0, FEditor->Send(TnuCodeEditor::SCI_VISIBLEFROMDOCLINE, newLine) - caretRow)));
}
