#include "editors/html_format_commands.h"

#include "controls/floating_notice.h"
#include "core/parsers/html_node.h"
#include "editors/editor_frame.h"
#include "editors/html_editor.h"
#include "editors/insert_link_dialog.h"
#include "shell/editor_interfaces.h"

namespace {

bool IsLinkTag(const tesselo::TNuHtmlNode* aNode) {
  if (!aNode || !aNode->IsHtmlTag()) {
    return false;
  }
  const std::string tag = aNode->GetTagName(true);
  return tag == "a" || tag == "link";
}

struct TLinkAtCaret {
  tesselo::TNuHtmlNode* Node = nullptr;  // the node at the caret
  tesselo::TNuHtmlNode* Link = nullptr;  // the start tag of the a or link element, if any
};

TLinkAtCaret FindLinkAtCaret(IHtmlCodeEditor& aEditor) {
  TLinkAtCaret found;
  found.Node = aEditor.GetHtmlNodeAtCaret(QString());
  tesselo::TNuHtmlNode* n = found.Node;
  if (!n) {
    return found;
  }
  if (IsLinkTag(n)) {
    found.Link = n->IsHtmlEndTag() ? n->StartNode() : n;
  } else if (n->Parent() && n->Parent() != n && IsLinkTag(n->Parent())) {
    found.Link = n->Parent();
  }
  return found;
}

}  // namespace

bool HtmlToggleTagPair(ICodeEditor* aEditor, const QString& aTag) {
  if (!aEditor) {
    return false;
  }
  const QString prefix = QLatin1Char('<') + aTag + QLatin1Char('>');
  const QString postfix = QStringLiteral("</") + aTag + QLatin1Char('>');
  const bool done = aEditor->IsSelectionSurroundedBy(prefix, postfix, false)
                        ? aEditor->RemoveSurroundings(prefix, postfix, false)
                        : aEditor->SurroundSelectionWith(prefix, postfix, true);
  aEditor->FocusEditor();
  return done;
}

bool HtmlToggleBold(ICodeEditor* aEditor) {
  return HtmlToggleTagPair(aEditor, QStringLiteral("b"));
}

bool HtmlToggleItalic(ICodeEditor* aEditor) {
  return HtmlToggleTagPair(aEditor, QStringLiteral("i"));
}

bool HtmlToggleUnderline(ICodeEditor* aEditor) {
  return HtmlToggleTagPair(aEditor, QStringLiteral("u"));
}

QString HtmlHrefAttrText(const QString& aAddress) {
  // As the tag writer does: a double quote would end the value.
  QString text = aAddress;
  return text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

void HtmlInsertLink(ICodeEditor* aEditor) {
  auto* html = dynamic_cast<IHtmlCodeEditor*>(aEditor);
  if (!html) {
    return;
  }
  // The nodes must describe the text as it is now, not as an older background parse saw it.
  aEditor->ForceParseSourceCode();
  const QString selected = aEditor->GetSelectedText();
  const TLinkAtCaret before = FindLinkAtCaret(*html);
  const tesselo::TNuHtmlNode* n = before.Node;
  if (!n) {
    return;
  }
  const bool suitable =
      IsLinkTag(n) || n->IsText() ||
      (n->IsHtmlEndTag() && !selected.isEmpty() && !selected.contains(QLatin1Char('<')));
  if (!suitable) {
    TFloatingNotice::Show(
        QStringLiteral("To insert a link, please first select a link or some text."), 500, 120,
        3000);
    return;
  }
  QString address =
      before.Link ? QString::fromStdString(before.Link->GetAttrValueByName("href")) : QString();
  const auto* frame = dynamic_cast<TfraBaseEditor*>(aEditor);
  const QString baseFolder =
      frame && frame->IsUnsavedNewFile() ? QString() : aEditor->GetFolderNameOnly();
  if (!ShowInsertLinkDialog(address, baseFolder)) {
    return;
  }
  address = address.trimmed();
  // Parsed again: a background parse may have replaced the nodes while the dialog was up.
  aEditor->ForceParseSourceCode();
  const TLinkAtCaret after = FindLinkAtCaret(*html);
  if (before.Link) {
    tesselo::TNuHtmlNode* link = after.Link;
    if (!link) {
      return;
    }
    if (!address.isEmpty() || link->GetTagName(true) == "link") {
      html->SetHtmlTagAttrValue(link, QStringLiteral("href"), address, true);
    } else {
      html->ConvertHtmlTagToText(aEditor->GetCaretPos());
    }
  } else if (!address.isEmpty()) {
    // One step that leaves just the text selected inside the new anchor; a selection that
    // would cut a tag or an element in two is refused with a notice.
    aEditor->SurroundSelectionWith(QStringLiteral("<a href=\"%1\">").arg(HtmlHrefAttrText(address)),
                                   QStringLiteral("</a>"), true);
  }
  aEditor->FocusEditor();
}

bool TfraHtmlEditor::ShowInsertLinkDialog() {
  HtmlInsertLink(this);  // it tells the user itself when there is nothing to link
  return true;
}
