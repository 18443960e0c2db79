#pragma once

class ICodeEditor;

// The ways into the find room; the commands "Find", "FindNext" and "FindPrevious" (Ctrl+F, F3,
// Shift+F3) run them, and the editors' search button reaches them through those commands.

// Shows the non-modal find and replace window, created on first use. With aFrom, the find box
// takes aFrom's selection when it lies on one line, else the word at its caret (when there is
// one).
void ShowFindReplaceForm(ICodeEditor* aFrom = nullptr);

// Selects the next match of the find window's query after aEditor's caret, going on from the
// top (with a short notice) past the end; shows the find window when it has no query, a notice
// when there is no match at all.
void FindNextMatch(ICodeEditor& aEditor);
// The same backwards: the last match before the selection, going on from the bottom.
void FindPreviousMatch(ICodeEditor& aEditor);
