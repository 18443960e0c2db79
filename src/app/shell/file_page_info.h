#pragma once

#include <QPointer>
#include <QWidget>

class ICodeEditor;

// The language of a document, chosen from its file name.
enum class TNuLangType { ltUndefined, ltPlainText, ltHtml, ltCss, ltJs };

// How a tab divides its space between editor and preview.
enum class TPageSplitterState { pssNormal, pssEditorMinimized, pssEditorMaximized };

// One tab of the main window: the start page, or an editor with (optionally) its preview. The
// main window creates one per tab and frees it with the tab.
class TFilePageInfo {
 public:
  QPointer<QWidget> Page;
  ICodeEditor* CodeEditor = nullptr;
  TNuLangType LangType = TNuLangType::ltUndefined;
  TPageSplitterState SplitterState = TPageSplitterState::pssNormal;
};
