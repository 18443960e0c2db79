// The styles pane's side of the preview: a click on a rule shows it in its source, and the
// picked element's rules are read again whenever the page or its style sheets change.

#include "preview/html_node_props_frame.h"
#include "preview/page_scripts.h"
#include "preview/web_preview_frame.h"
#include "shell/css_info_item.h"
#include "shell/editor_interfaces.h"
#include "shell/msg_hub.h"
#include "shell/ts_app.h"

void TfraWebPreview::BringUpCssRule(const TCSSInfoItem& aItem) {
  if (FExiting || aItem.ItemType == TTreeItemType::itInheritance) {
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
