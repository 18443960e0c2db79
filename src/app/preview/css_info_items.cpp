#include "preview/css_info_items.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "core/files/url_utils.h"
#include "preview/editor_for_url.h"

namespace {

TCssPropStatus StatusOf(const QString& aText) {
  if (aText == QStringLiteral("cancelled")) {
    return TCssPropStatus::psCancelled;
  }
  if (aText == QStringLiteral("inactive")) {
    return TCssPropStatus::psInactive;
  }
  return TCssPropStatus::psActive;
}

}  // namespace

std::vector<TCSSInfoItem> BuildCssInfoItems(const QString& aRulesJson, std::int64_t aHtmlNodeId) {
  std::vector<TCSSInfoItem> items;
  const QJsonDocument doc = QJsonDocument::fromJson(aRulesJson.toUtf8());
  if (!doc.isArray()) {
    return items;
  }
  QString lastHeading;
  QString lastSelector;
  QString lastMedia;
  bool first = true;
  for (const QJsonValue& value : doc.array()) {
    const QJsonObject rule = value.toObject();
    if (!rule.value(QStringLiteral("properties")).isObject()) {
      continue;
    }
    TCSSInfoItem base;
    base.HtmlNodeId = aHtmlNodeId;
    base.CssFileLink = RemoveCssReloadUrlParam(rule.value(QStringLiteral("href")).toString());
    base.CssFileNameOnly =
        QString::fromStdString(tesselo::GetUrlFileName(base.CssFileLink.toStdString()));
    base.Inheritance = rule.value(QStringLiteral("inheritance")).toString().trimmed();
    base.Media = rule.value(QStringLiteral("xmedia")).toString().trimmed();
    base.Selector = rule.value(QStringLiteral("selector")).toString();
    if (base.Selector.isEmpty()) {
      base.Selector = QStringLiteral("Built-in Styles");
    }
    const QString pseudo = rule.value(QStringLiteral("pseudo")).toString();
    // A heading opens each ancestor's rules and each pseudo-element's.
    const QString heading = !base.Inheritance.isEmpty() ? base.Inheritance
                            : !pseudo.isEmpty()         ? QStringLiteral("Pseudo ") + pseudo
                                                        : QString();
    const bool newHeading = !heading.isEmpty() && heading != lastHeading;
    if (newHeading) {
      TCSSInfoItem item = base;
      item.ItemType = TTreeItemType::itInheritance;
      item.Inheritance = heading;
      items.push_back(item);
    }
    lastHeading = heading;
    if (!first && !newHeading && base.Selector == lastSelector && base.Media == lastMedia) {
      continue;  // the same rule again (a selector list matching twice)
    }
    first = false;
    lastSelector = base.Selector;
    lastMedia = base.Media;
    TCSSInfoItem selector = base;
    selector.ItemType = TTreeItemType::itSelector;
    items.push_back(selector);
    const QJsonObject props = rule.value(QStringLiteral("properties")).toObject();
    // QJsonObject sorts its keys; "order" names the declarations as they were written.
    QStringList names;
    for (const QJsonValue& name : rule.value(QStringLiteral("order")).toArray()) {
      if (props.contains(name.toString()) && !names.contains(name.toString())) {
        names.append(name.toString());
      }
    }
    for (const QString& name : props.keys()) {
      if (!names.contains(name)) {
        names.append(name);
      }
    }
    for (const QString& name : names) {
      const QJsonObject decl = props.value(name).toObject();
      TCSSInfoItem prop = base;
      prop.ItemType = TTreeItemType::itCssProp;
      prop.AttrName = name;
      prop.AttrValue = decl.value(QStringLiteral("value")).toString();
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
      QString text = QStringLiteral(
                         "<b>%1</b><font color=\"red\"> {</font>&nbsp;<font "
                         "color=\"#b9b9b9\">%2</font>")
                         .arg(esc(aItem.Selector), esc(aItem.CssFileNameOnly));
      if (!aItem.Media.isEmpty()) {
        text = QStringLiteral("<font color=\"#6a5acd\">%1</font> ").arg(esc(aItem.Media)) + text;
      }
      return text;
    }
    case TTreeItemType::itCssProp:
      switch (aItem.CssPropStatus) {
        case TCssPropStatus::psCancelled:
          return QStringLiteral("&nbsp;&nbsp;<s><font color=\"#606060\">%1</font> : %2</s>")
              .arg(esc(aItem.AttrName), esc(aItem.AttrValue));
        case TCssPropStatus::psInactive:
          return QStringLiteral("&nbsp;&nbsp;<font color=\"#606060\">%1</font> : %2")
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

QString CssInfoItemHint(const TCSSInfoItem& aItem) {
  switch (aItem.ItemType) {
    case TTreeItemType::itSelector:
      return aItem.Selector + QStringLiteral("\n\n") +
             (aItem.IsInlineStyles() ? QStringLiteral("Inline style") : aItem.CssFileLink);
    case TTreeItemType::itCssProp:
      return aItem.AttrName + QStringLiteral(": ") + aItem.AttrValue;
    default:
      return {};
  }
}
