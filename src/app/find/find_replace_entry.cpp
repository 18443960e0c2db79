#include "find/find_replace_entry.h"

#include <QLabel>

#include "controls/floating_notice.h"
#include "core/search/find_params.h"
#include "find/find_replace_form.h"
#include "shell/editor_interfaces.h"

void ShowFindReplaceForm() {
  TfrmFindReplace::Inst().Show();
}

void FindNextMatch(ICodeEditor& aEditor) {
  TfrmFindReplace* form = TfrmFindReplace::Existing();
  if (!form || !form->HasQueryString()) {
    ShowFindReplaceForm();
    return;
  }
  // From the caret on: after a match the caret is at its end, so repeating moves on.
  tesselo::TNuOffset match;
  if (form->FindNext(aEditor.GetEditorText(), aEditor.GetCaretPos() + 1, match) &&
      match.IsValid()) {
    aEditor.SelectText(static_cast<int>(match.CharPos), static_cast<int>(match.CharLen), true);
  } else if (form->ErrorLabel()->text().isEmpty()) {  // else the window tells what went wrong
    TFloatingNotice::Show(
        QStringLiteral("Can't find the next match. Maybe go to file beginning and try again."), 500,
        120, 3000);
  }
}
