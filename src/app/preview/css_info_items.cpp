/*
 * Turns the JSON the page reports for a picked element's matching rules into the flat list of
 * lines of the styles pane, and renders one line three ways: rich text, tool tip and screen-reader
 * text. BuildCssInfoItems walks the rules in order. For each rule it emits an optional heading, a
 * selector line, one line per declaration and a closing brace. Every line is copied from a base
 * item that holds the rule's shared fields (file, selector, media, inheritance, source position),
 * so each renderer needs only the one item. The renderers switch on ItemType and, for declaration
 * lines, on CssPropStatus.
 */
#include "preview/css_info_items.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "core/files/url_utils.h"
#include "preview/editor_for_url.h"

namespace {

// Any other text, including an empty or missing status, counts as active.
TCssPropStatus StatusOf(const QString& aText) {
  if (aText == QStringLiteral("cancelled")) {
    return TCssPropStatus::psCancelled;
  }
  if (aText == QStringLiteral("inactive")) {
    return TCssPropStatus::psInactive;
  }
  if (aText == QStringLiteral("unknown")) {
    return TCssPropStatus::psUnknown;
  }
  return TCssPropStatus::psActive;
}

}  // namespace

// Invalid JSON gives a null document, which fails the array test just as a JSON object does, so
// both give no lines.
std::vector<TCSSInfoItem> BuildCssInfoItems(const QString& aRulesJson, std::int64_t aHtmlNodeId) {
  std::vector<TCSSInfoItem> items;
  const QJsonDocument doc = QJsonDocument::fromJson(aRulesJson.toUtf8());
  if (!doc.isArray()) {
    return items;
  }
  QString lastHeading;
  for (const QJsonValue& value : doc.array()) {
    const QJsonObject rule = value.toObject();
    // A rule without a declarations array is skipped entirely and does not change lastHeading.
    if (!rule.value(QStringLiteral("declarations")).isArray()) {
      continue;
    }
    TCSSInfoItem base;
    base.HtmlNodeId = aHtmlNodeId;
    // The reload parameter is removed before the file name is taken, so the link compares equal to
    // the plain address.
    base.CssFileLink = RemoveCssReloadUrlParam(rule.value(QStringLiteral("href")).toString());
    base.CssFileNameOnly =
        QString::fromStdString(tesselo::GetUrlFileName(base.CssFileLink.toStdString()));
    base.Inheritance = rule.value(QStringLiteral("inheritance")).toString().trimmed();
    base.Media = rule.value(QStringLiteral("xmedia")).toString().trimmed();
    base.Selector = rule.value(QStringLiteral("selector")).toString();
    // The defaults mark absent values: -1 for no source rule or style block, and 0 for no line,
    // which the renderers test as Line > 0.
    base.SourceRuleIndex = rule.value(QStringLiteral("sourceRule")).toInt(-1);
    base.Line = rule.value(QStringLiteral("line")).toInt(0);
    base.StyleBlockPageId = rule.value(QStringLiteral("styleBlock")).toInteger(-1);
    // A rule from a style block of the page shows "<style>" in place of a file name.
    if (base.IsStyleBlock()) {
      base.CssFileNameOnly = QStringLiteral("<style>");
    }
    // Rules the page reports with no selector are labelled as built-in styles.
    if (base.Selector.isEmpty()) {
      base.Selector = QStringLiteral("Built-in Styles");
    }
    const QString pseudo = rule.value(QStringLiteral("pseudo")).toString();
    // A heading opens each ancestor's rules and each pseudo-element's.
    const QString heading = !base.Inheritance.isEmpty() ? base.Inheritance
                            : !pseudo.isEmpty()         ? QStringLiteral("Pseudo ") + pseudo
                                                        : QString();
    // A heading is emitted only when it differs from the previous rule's. For example, three rules
    // in a row inherited from "body" get one heading. A rule without a heading between them resets
    // lastHeading to empty, so a later "body" rule gets a new heading.
    const bool newHeading = !heading.isEmpty() && heading != lastHeading;
    if (newHeading) {
      TCSSInfoItem item = base;
      item.ItemType = TTreeItemType::itInheritance;
      // A pseudo-element heading is stored with the "Pseudo " prefix; the renderers test for that
      // prefix and strip its 7 characters with mid(7).
      item.Inheritance = heading;
      items.push_back(item);
    }
    lastHeading = heading;
    TCSSInfoItem selector = base;
    selector.ItemType = TTreeItemType::itSelector;
    items.push_back(selector);
    int declIndex = 0;
    for (const QJsonValue& value : rule.value(QStringLiteral("declarations")).toArray()) {
      const QJsonObject decl = value.toObject();
      TCSSInfoItem prop = base;
      prop.ItemType = TTreeItemType::itCssProp;
      // Declarations are numbered in JSON order only when the rule has a source index. For
      // example, sourceRule 3 with color and margin gives 0 and 1, while sourceRule -1 gives -1 to
      // both.
      prop.SourceDeclIndex = base.SourceRuleIndex >= 0 ? declIndex : -1;
      ++declIndex;
      prop.AttrName = decl.value(QStringLiteral("name")).toString();
      prop.AttrValue = decl.value(QStringLiteral("value")).toString();
      // Importance is kept only as text appended to the value, so "red" becomes "red !important".
      if (decl.value(QStringLiteral("important")).toBool()) {
        prop.AttrValue += QStringLiteral(" !important");
      }
      prop.CssPropStatus = StatusOf(decl.value(QStringLiteral("status")).toString());
      items.push_back(prop);
    }
    TCSSInfoItem brace = base;
    brace.ItemType = TTreeItemType::itClosingBrace;
    items.push_back(brace);
  }
  return items;
}

QString CssInfoItemHtml(const TCSSInfoItem& aItem) {
  // All text from the page is escaped before it goes into markup.
  const auto esc = [](const QString& aText) { return aText.toHtmlEscaped(); };
  switch (aItem.ItemType) {
    case TTreeItemType::itInheritance:
      if (aItem.Inheritance.startsWith(QStringLiteral("Pseudo "))) {
        return QStringLiteral("Pseudo element <font color=\"#880000\">%1</font>")
            .arg(esc(aItem.Inheritance.mid(7)));
      }
      return QStringLiteral("Inherited from <font color=\"#880000\">%1</font>")
          .arg(esc(aItem.Inheritance));
    case TTreeItemType::itSelector: {
      // The source is shown as the file name with the line when Line > 0 and the rule is not a
      // style block (e.g. "site.css:12"), and as the bare name otherwise.
      QString text =
          QStringLiteral(
              "<b>%1</b><font color=\"red\"> {</font>&nbsp;<font "
              "color=\"#b9b9b9\">%2</font>")
              .arg(esc(aItem.Selector),
                   esc(aItem.Line > 0 && !aItem.IsStyleBlock()
                           ? aItem.CssFileNameOnly + QLatin1Char(':') + QString::number(aItem.Line)
                           : aItem.CssFileNameOnly));
      // A media condition is put before the whole selector line.
      if (!aItem.Media.isEmpty()) {
        text = QStringLiteral("<font color=\"#6a5acd\">%1</font> ").arg(esc(aItem.Media)) + text;
      }
      return text;
    }
    case TTreeItemType::itCssProp:
      // Cancelled declarations are struck through and grey, inactive ones are grey, unknown ones
      // get a "(?)" mark, and active ones fall through to the normal colours.
      switch (aItem.CssPropStatus) {
        case TCssPropStatus::psCancelled:
          return QStringLiteral("&nbsp;&nbsp;<s><font color=\"#606060\">%1</font> : %2</s>")
              .arg(esc(aItem.AttrName), esc(aItem.AttrValue));
        case TCssPropStatus::psInactive:
          return QStringLiteral("&nbsp;&nbsp;<font color=\"#606060\">%1</font> : %2")
              .arg(esc(aItem.AttrName), esc(aItem.AttrValue));
        case TCssPropStatus::psUnknown:
          return QStringLiteral(
                     "&nbsp;&nbsp;<font color=\"#DA4E2F\">%1</font> : %2 <font "
                     "color=\"#b9b9b9\">(?)</font>")
              .arg(esc(aItem.AttrName), esc(aItem.AttrValue));
        case TCssPropStatus::psActive:
          break;
      }
      return QStringLiteral("&nbsp;&nbsp;<font color=\"#DA4E2F\">%1</font> : %2")
          .arg(esc(aItem.AttrName), esc(aItem.AttrValue));
    case TTreeItemType::itClosingBrace:
      return QStringLiteral("<font color=\"red\">}</font>");
    case TTreeItemType::itNone:
      break;
  }
  return {};
}

// Only selector and declaration lines have tips. A selector's tip gives the full link, which the
// pane line shortens to a file name.
QString CssInfoItemHint(const TCSSInfoItem& aItem) {
  switch (aItem.ItemType) {
    case TTreeItemType::itSelector:
      return aItem.Selector + QStringLiteral("\n\n") +
             (aItem.IsInlineStyles() ? QStringLiteral("Inline style")
              : aItem.IsStyleBlock()
                  ? QStringLiteral("A <style> block of the page")
                  : aItem.CssFileLink +
                        (aItem.Line > 0 ? QStringLiteral(", line %1").arg(aItem.Line) : QString()));
    case TTreeItemType::itCssProp:
      return aItem.AttrName + QStringLiteral(": ") + aItem.AttrValue +
             (aItem.CssPropStatus == TCssPropStatus::psUnknown
                  ? QStringLiteral("\n\nThe page computes another value than this declaration "
                                   "gives, so whether it applies cannot be told.")
                  : QString());
    default:
      return {};
  }
}

// The wording repeats, in plain words, what the colours and strike-through of CssInfoItemHtml
// show.
QString CssInfoItemAccessibleText(const TCSSInfoItem& aItem) {
  switch (aItem.ItemType) {
    case TTreeItemType::itInheritance:
      return aItem.Inheritance.startsWith(QStringLiteral("Pseudo "))
                 ? QStringLiteral("Pseudo element ") + aItem.Inheritance.mid(7)
                 : QStringLiteral("Inherited from ") + aItem.Inheritance;
    case TTreeItemType::itSelector: {
      QString where = aItem.IsInlineStyles() ? QStringLiteral("style attribute")
                      : aItem.IsStyleBlock() ? QStringLiteral("style block of the page")
                                             : aItem.CssFileNameOnly;
      if (aItem.Line > 0 && !aItem.IsStyleBlock()) {
        where += QStringLiteral(" line %1").arg(aItem.Line);
      }
      return (aItem.Media.isEmpty() ? QString() : aItem.Media + QLatin1Char(' ')) +
             QStringLiteral("rule ") + aItem.Selector + QStringLiteral(", ") + where;
    }
    case TTreeItemType::itCssProp: {
      QString status;
      switch (aItem.CssPropStatus) {
        case TCssPropStatus::psActive:
          // Every line of an inherited rule carries the base Inheritance, so an active declaration
          // there reads "inherited from body" rather than "applies".
          status = aItem.Inheritance.isEmpty()
                       ? QStringLiteral("applies")
                       : QStringLiteral("inherited from ") + aItem.Inheritance;
          break;
        case TCssPropStatus::psCancelled:
          status = QStringLiteral("overridden");
          break;
        case TCssPropStatus::psInactive:
          status = QStringLiteral("not inherited");
          break;
        case TCssPropStatus::psUnknown:
          status = QStringLiteral("cannot tell whether it applies");
          break;
      }
      return aItem.AttrName + QStringLiteral(": ") + aItem.AttrValue + QStringLiteral(", ") +
             status;
    }
    case TTreeItemType::itClosingBrace:
      return QStringLiteral("end of rule");
    case TTreeItemType::itNone:
      break;
  }
  return {};
}
