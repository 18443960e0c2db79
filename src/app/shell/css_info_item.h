#pragma once

#include <QString>
#include <cstdint>

enum class TTreeItemType { itNone, itSelector, itInheritance, itCssProp, itClosingBrace };
// psUnknown: the cascade makes the declaration win, but the browser computed another value (a
// rule the page's own script or the browser's defaults set, an unmet container query), so the
// pane cannot tell.
enum class TCssPropStatus { psActive, psCancelled, psInactive, psUnknown };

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
  // Where the rule is in its sheet's source as the program's CSS parser reads it: its index among
  // the parse's rules and the declaration's among the rule's (-1: known by text only), and the
  // line its selector starts on (0: unknown).
  int SourceRuleIndex = -1;
  int SourceDeclIndex = -1;
  int Line = 0;
  // The page's id of the <style> element that holds the rule; -1 for a rule of a linked sheet
  // or a style attribute.
  std::int64_t StyleBlockPageId = -1;

  bool IsInlineStyles() const { return CssFileLink.isEmpty() && StyleBlockPageId < 0; }
  bool IsStyleBlock() const { return StyleBlockPageId >= 0; }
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
