#pragma once

#include <QString>
#include <cstdint>

enum class TTreeItemType { itNone, itSelector, itInheritance, itCssProp, itClosingBrace };
enum class TCssPropStatus { psActive, psCancelled, psInactive };

// One line of the styles pane of an inspected element: a heading naming the ancestor the rules
// below are inherited from, a rule's selector, one of its declarations, or its closing brace.
// Declarations and selectors also say where their style sheet is and the at-rules around them,
// so a click can find them in the sheet's source.
struct TCSSInfoItem {
  std::int64_t HtmlNodeId = -1;  // the inspected element's node id
  TTreeItemType ItemType = TTreeItemType::itNone;
  QString Selector;
  QString Inheritance;
  QString AttrValue;
  QString AttrName;
  QString CssFileLink;      // the style sheet's address without the reload parameter; empty inline
  QString CssFileNameOnly;  // its last path segment without query
  TCssPropStatus CssPropStatus = TCssPropStatus::psActive;
  QString Media;  // the grouping at-rules around the rule ("@media print", "@layer base")

  bool IsInlineStyles() const { return CssFileLink.isEmpty(); }
  bool IsLocalCssFile() const {
    return CssFileLink.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
  }
  // Copies everything but the element id and the status.
  void Assign(const TCSSInfoItem& aSrc) {
    const std::int64_t id = HtmlNodeId;
    const TCssPropStatus status = CssPropStatus;
    *this = aSrc;
    HtmlNodeId = id;
    CssPropStatus = status;
  }
};
