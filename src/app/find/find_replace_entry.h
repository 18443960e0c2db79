#pragma once

class ICodeEditor;

// The ways into the find room; the commands "Find" and "FindNext" (Ctrl+F, F3) run them, and the
// editors' search button reaches them through those commands.

// Shows the non-modal find and replace window, created on first use.
void ShowFindReplaceForm();

// Selects the next match of the find window's query after aEditor's caret; shows the find window
// when it has no query, a notice when nothing follows.
void FindNextMatch(ICodeEditor& aEditor);
