// The styles pane's side of the preview: a click on a rule shows it in its source (a <style>
// block's in the page's editor), and the picked element's rules are read again whenever the page
// or its style sheets change.

#include "core/css/css_dom.h"
#include "core/css/css_source_json.h"
#include "preview/html_node_props_frame.h"
#include "preview/page_scripts.h"
#include "preview/web_preview_frame.h"
#include "preview/web_preview_sources.h"
#include "shell/css_info_item.h"
#include "shell/editor_interfaces.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"

namespace {

// The 0-based code-point position of UTF-16 index aIndex of aText.
int CodePointPos(const QString& aText, qsizetype aIndex) {
  int pos = 0;
  for (qsizetype i = 0; i < aIndex; ++i) {
    if (!aText.at(i).isLowSurrogate()) {
      ++pos;
    }
  }
  return pos;
}

// A rule of the page's own <style> block, shown in the page's editor.
void ShowStyleBlockRule(ICodeEditor& aPageEditor, const TSheetSourceSupplier* aSources,
                        const TCSSInfoItem& aItem) {
  // The page's editor holds the block as the page has it (the copy only adds ids to tags): its
  // text is found there and parsed as the sheet was, and the rule or value selected.
  const QString block =
      aSources ? aSources->StyleBlockText(QStringLiteral("style#%1").arg(aItem.StyleBlockPageId))
               : QString();
  if (block.trimmed().isEmpty()) {
    return;
  }
  const QString page = aPageEditor.GetEditorText();
  const qsizetype at = page.indexOf(block);
  if (at < 0) {
    return;
  }
  const std::string text = block.toStdString();
  tesselo::TNuCssRuleList rules(true);
  if (!rules.ParseCSSText(text)) {
    return;
  }
  const bool isProp = aItem.ItemType == TTreeItemType::itCssProp;
  QString value = isProp ? aItem.AttrValue : QString();
  value.remove(QStringLiteral("!important"));
  std::int32_t start = 0;
  std::int32_t end = 0;
  if (!tesselo::FindCssPropPositionsAt(
          rules, start, end, aItem.SourceRuleIndex, aItem.SourceDeclIndex,
          aItem.Media.toStdString(), aItem.Selector.toStdString(),
          isProp ? aItem.AttrName.toStdString() : std::string(), value.trimmed().toStdString()) ||
      start < 1 || end < start) {
    return;
  }
  // SelectText counts from 1, as the parse does.
  aPageEditor.SelectText(CodePointPos(page, at) + start, end - start, true);
  aPageEditor.FocusEditor();
}

}  // namespace

void TfraWebPreview::BringUpCssRule(const TCSSInfoItem& aItem) {
  if (FExiting || aItem.ItemType == TTreeItemType::itInheritance) {
    return;
  }
  if (aItem.IsStyleBlock()) {
    if (FSourceHtmlCodeEditor) {
      ShowStyleBlockRule(*FSourceHtmlCodeEditor,
                         FHtmlNodePropsFrame->findChild<TSheetSourceSupplier*>(), aItem);
    }
    return;
  }
  if (aItem.IsInlineStyles()) {
    // A style attribute: its element's source in the page's editor.
    if (FSourceHtmlCodeEditor && aItem.HtmlNodeId >= 0) {
      emit TMsgHub::Inst().webPreviewLocateHtmlSourceCode(FSourceHtmlCodeEditor->GetEditorId(),
                                                          aItem.HtmlNodeId, 0, -1);
    }
    return;
  }
  if (auto* mainForm = dynamic_cast<IMainForm*>(TsApp().MainFormWindow())) {
    mainForm->BringUpCssRule(aItem, this);
  }
}

void TfraWebPreview::RefreshSelectedNodeRules() {
  if (FExiting || !FBrowserInitialized || FCurrSelectedHtmlNodeId < 0 ||
      FHtmlNodePropsFrame->Items().empty()) {
    return;
  }
  ExecJs(QStringLiteral("lumeReady(function() {  lumeRefreshSelectedNodeRules(%1);});")
             .arg(PageIdOf(FCurrSelectedHtmlNodeId)));
}
