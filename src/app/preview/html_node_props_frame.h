#pragma once

#include <QLabel>
#include <QScrollArea>
#include <functional>
#include <vector>

#include "shell/css_info_item.h"

class QJsonArray;
class QVBoxLayout;

// One line of the styles pane; it keeps its item and reports clicks.
class TCssInfoLabel final : public QLabel {
  Q_OBJECT
 public:
  explicit TCssInfoLabel(QWidget* aParent);
  void SetItem(const TCSSInfoItem* aItem);
  const TCSSInfoItem* Item() const { return FItem; }

 signals:
  void clicked(TCssInfoLabel* aLabel);

 protected:
  void mousePressEvent(QMouseEvent* aEvent) override;
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;

 private:
  void SetHovered(bool aValue);
  const TCSSInfoItem* FItem = nullptr;
};

// The styles pane of a preview: the CSS rules of the element picked in the page, the element's
// own first, then each ancestor's under a heading, with each declaration's status (struck
// through when another rule wins, grey when it does not apply). Until the first pick it shows
// a hint. Clicking a selector or a declaration reports it through OnCssPropClick.
class TfraHtmlNodeProps final : public QScrollArea {
  Q_OBJECT
 public:
  explicit TfraHtmlNodeProps(QWidget* aParent);

  // Shows the rules the page reported (JSON) for element aHtmlNodeId; malformed text empties
  // the list.
  void ShowRules(const QString& aRulesJson, std::int64_t aHtmlNodeId);
  const std::vector<TCSSInfoItem>& Items() const { return FItemList; }
  // The label showing item aIndex.
  TCssInfoLabel* LabelOf(int aIndex) const;

  std::function<void(const TCSSInfoItem&)> OnCssPropClick;
  // The sheets' sources a report asks for (its leading "needSources").
  std::function<void(const QJsonArray&)> OnSourcesNeeded;

  static constexpr int kLabelHeight = 20;

 protected:
  void wheelEvent(QWheelEvent* aEvent) override;

 private:
  QWidget* FContent;
  QVBoxLayout* FLayout;
  QLabel* FHint;
  std::vector<TCSSInfoItem> FItemList;
  std::vector<TCssInfoLabel*> FHtmlLabels;  // reused between picks
};
