#pragma once

#include <QString>

class ICodeEditor;

// What the HTML formatting commands do to an editor. The command list runs them by the names
// "HtmlBold", "HtmlItalic", "HtmlUnderline" and "HtmlInsLink"; the floating toolbar of the HTML
// editor runs them on its editor.

// Removes the tag pair around the selection when it is there (ignoring case), else wraps the
// selection in it (an empty selection gets an empty pair with the caret inside); then the editor
// has the focus. aTag is the bare name: "b", "i", "u".
bool HtmlToggleTagPair(ICodeEditor* aEditor, const QString& aTag);
bool HtmlToggleBold(ICodeEditor* aEditor);
bool HtmlToggleItalic(ICodeEditor* aEditor);
bool HtmlToggleUnderline(ICodeEditor* aEditor);

// Edits the href of the link at the caret, or wraps the selected text in a new link, through the
// "Insert Hyperlink" dialog. Only for HTML editors with a parse; each change is one undo step.
void HtmlInsertLink(ICodeEditor* aEditor);

// The address as it is written into a new link's double-quoted href.
QString HtmlHrefAttrText(const QString& aAddress);
