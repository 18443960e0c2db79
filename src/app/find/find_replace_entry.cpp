#include "find/find_replace_entry.h"

#include <QLabel>
#include <QLineEdit>
#include <climits>

#include "controls/floating_notice.h"
#include "core/search/find_params.h"
#include "find/find_replace_form.h"
#include "shell/editor_interfaces.h"

namespace {

constexpr int kNoticeWidth = 500;
constexpr int kNoticeHeight = 120;
constexpr int kNoticeMs = 3000;
constexpr int kWrapNoticeMs = 1200;

bool IsWordChar(QChar aChar) {
  return aChar.isLetterOrNumber() || aChar == QLatin1Char('_') || aChar.isMark();
}

// The selection when it lies on one line, else the word the caret is in or touches.
QString QueryFrom(const ICodeEditor& aEditor) {
  const QString selected = aEditor.GetSelectedText();
  if (!selected.isEmpty()) {
    return selected.contains(QLatin1Char('\n')) || selected.contains(QLatin1Char('\r')) ? QString()
                                                                                        : selected;
  }
  const QString text = aEditor.GetEditorText();
  // The caret counts code points; the text is UTF-16.
  qsizetype caret = 0;
  for (int chars = aEditor.GetCaretPos(); chars > 0 && caret < text.size(); --chars) {
    caret += text[caret].isHighSurrogate() && caret + 1 < text.size() ? 2 : 1;
  }
  qsizetype start = caret;
  while (start > 0 && IsWordChar(text[start - 1])) {
    --start;
  }
  qsizetype end = caret;
  while (end < text.size() && IsWordChar(text[end])) {
    ++end;
  }
  return text.mid(start, end - start);
}

// The match of the window's query from aFrom on, or before it; from the other end of the text
// when there is none that way (and then says so).
void SelectMatch(ICodeEditor& aEditor, bool aBackward) {
  TfrmFindReplace* form = TfrmFindReplace::Existing();
  if (!form || !form->HasQueryString()) {
    ShowFindReplaceForm(&aEditor);
    return;
  }
  const QByteArray text = aEditor.GetEditorTextBytes();
  // After a match the caret is at its end: forward goes on from there, backward from its start.
  const int caret = aEditor.GetCaretPos() + 1;
  const int from =
      aBackward ? caret - static_cast<int>(aEditor.GetSelectedText().toUcs4().size()) : caret;
  tesselo::TNuOffset match;
  bool found = form->FindNext(text, from, aBackward, match);
  bool wrapped = false;
  if (!found && form->ErrorLabel()->text().isEmpty()) {
    wrapped = true;
    found = form->FindNext(text, aBackward ? INT_MAX : 1, aBackward, match);
  }
  if (found) {
    aEditor.SelectText(static_cast<int>(match.CharPos), static_cast<int>(match.CharLen), true);
    if (wrapped) {
      TFloatingNotice::Show(aBackward ? QStringLiteral("Passed the top; searched from the end.")
                                      : QStringLiteral("Passed the end; searched from the top."),
                            kNoticeWidth, kNoticeHeight, kWrapNoticeMs);
    }
  } else if (form->ErrorLabel()->text().isEmpty()) {  // else the window tells what went wrong
    TFloatingNotice::Show(QStringLiteral("No match of the query in this file."), kNoticeWidth,
                          kNoticeHeight, kNoticeMs);
  }
}

}  // namespace

void ShowFindReplaceForm(ICodeEditor* aFrom) {
  TfrmFindReplace& form = TfrmFindReplace::Inst();
  const QString query = aFrom ? QueryFrom(*aFrom) : QString();
  form.Show();
  if (!query.isEmpty() && query != form.FindBox()->text()) {
    form.FindBox()->setText(query);
    form.FindBox()->selectAll();
  }
}

void FindNextMatch(ICodeEditor& aEditor) {
  SelectMatch(aEditor, false);
}

void FindPreviousMatch(ICodeEditor& aEditor) {
  SelectMatch(aEditor, true);
}
