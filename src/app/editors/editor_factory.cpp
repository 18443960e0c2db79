/*
 * Picks a language for a file by asking the HTML, CSS and JavaScript frames in that order whether
 * they support its name, defaulting to plain text. It then builds the editor frame for a language,
 * falling back to the plain text frame.
 */
#include "editors/editor_factory.h"

#include "editors/css_editor.h"
#include "editors/html_editor.h"
#include "editors/js_editor.h"
#include "editors/text_editor.h"

TfraBaseEditor* CreateEditorFrame(TNuLangType aLangType, const QString& aFileName,
                                  TFilePageInfo* aPageId, QWidget* aParent) {
  switch (aLangType) {
    case TNuLangType::ltHtml:
      return new TfraHtmlEditor(aFileName, aPageId, aParent);
    case TNuLangType::ltCss:
      return new TfraCssEditor(aFileName, aPageId, aParent);
    case TNuLangType::ltJs:
      return new TfraJavaScriptEditor(aFileName, aPageId, aParent);
    case TNuLangType::ltPlainText:
    case TNuLangType::ltUndefined:
      break;
  }
  // Plain text, undefined and any value the switch does not list all end here.
  return new TfraTextEditor(aFileName, aPageId, aParent);
}

// The first frame that accepts the name wins, so a name that two frames accept gets the earlier
// language.
TNuLangType LangTypeOfFile(const QString& aFileName) {
  if (TfraHtmlEditor::IsFileSupported(aFileName)) {
    return TNuLangType::ltHtml;
  }
  if (TfraCssEditor::IsFileSupported(aFileName)) {
    return TNuLangType::ltCss;
  }
  if (TfraJavaScriptEditor::IsFileSupported(aFileName)) {
    return TNuLangType::ltJs;
  }
  return TNuLangType::ltPlainText;
}
