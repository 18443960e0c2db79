#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "shell/css_info_item.h"

// The lines of the styles pane made from the rules the page reports for a picked element (a
// JSON array of rules, each with "selector", "href", "xmedia", "inheritance", "pseudo" and its
// "declarations" in the order written, each with "name", "value", "important" and "status"):
// headings for inherited rules and pseudo-elements, each rule's selector, its
// declarations and its closing brace. Anything but an array gives no lines.
std::vector<TCSSInfoItem> BuildCssInfoItems(const QString& aRulesJson, std::int64_t aHtmlNodeId);

// The rich text a line of the pane shows.
QString CssInfoItemHtml(const TCSSInfoItem& aItem);
// Its tool tip.
QString CssInfoItemHint(const TCSSInfoItem& aItem);
// What a screen reader says for the line: the declaration with its status in words ("color:
// blue, overridden", "font-size: 20px, inherited from body"), so no status is told by the
// drawing alone.
QString CssInfoItemAccessibleText(const TCSSInfoItem& aItem);
