/*
 * Builds and runs the styles pane. ShowRules turns a page's JSON report into a list of items and
 * shows each one in a label. Labels are created as needed, kept between picks, and hidden when
 * there are fewer items. Each label holds a pointer into the list, so the labels are pointed away
 * from the list before it is replaced. A label click hands a copy of its item to OnCssPropClick. A
 * report that begins with "needSources" also passes that array to OnSourcesNeeded.
 */
#include "preview/html_node_props_frame.h"

#include <QApplication>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "preview/css_info_items.h"

namespace {

// Uses Consolas when it is installed, otherwise Courier New. The Monospace style hint lets font
// matching fall back to some fixed-pitch face if neither family exists.
QFont PaneFont() {
  QFont font(QFontDatabase::hasFamily(QStringLiteral("Consolas")) ? QStringLiteral("Consolas")
                                                                  : QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  return font;
}

const QString kHoverColour = QStringLiteral("#eaeaff");        // 16771818 as BGR
const QString kInheritanceColour = QStringLiteral("#e3edfa");  // 16444899 as BGR

}  // namespace

TCssInfoLabel::TCssInfoLabel(QWidget* aParent) : QLabel(aParent) {
  setTextFormat(Qt::RichText);
  setFixedHeight(TfraHtmlNodeProps::kLabelHeight);
  setFont(PaneFont());
  setAutoFillBackground(true);
}

// A null item clears the text, the tooltip and both accessible texts, then hides the label. This
// is how ShowRules retires labels beyond the current item count.
void TCssInfoLabel::SetItem(const TCSSInfoItem* aItem) {
  FItem = aItem;
  if (!aItem) {
    clear();
    setToolTip(QString());
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    hide();
    return;
  }
  setText(CssInfoItemHtml(*aItem));
  setToolTip(CssInfoItemHint(*aItem));
  setAccessibleName(CssInfoItemAccessibleText(*aItem));
  setAccessibleDescription(CssInfoItemHint(*aItem));
  setCursor(Qt::PointingHandCursor);
  // Resets the background to the resting colour for this item's type, in case the label kept a
  // hover colour from an item it showed before.
  SetHovered(false);
  show();
}

// Hover wins over the inheritance tint. An item that is neither hovered nor an inheritance heading
// gets an empty style sheet, so it falls back to the pane's own background.
void TCssInfoLabel::SetHovered(bool aValue) {
  QString colour;
  if (aValue) {
    colour = kHoverColour;
  } else if (FItem && FItem->ItemType == TTreeItemType::itInheritance) {
    colour = kInheritanceColour;
  }
  setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("background-color: %1;").arg(colour));
}

// A left click on a label that holds an item is reported and not passed on to QLabel. Any other
// press goes to QLabel as usual.
void TCssInfoLabel::mousePressEvent(QMouseEvent* aEvent) {
  if (aEvent->button() == Qt::LeftButton && FItem) {
    emit clicked(this);
    return;
  }
  QLabel::mousePressEvent(aEvent);
}

void TCssInfoLabel::enterEvent(QEnterEvent* aEvent) {
  if (FItem) {
    SetHovered(true);
  }
  QLabel::enterEvent(aEvent);
}

// Always resets, even for an empty label, so the resting colour comes back whatever state was set
// before.
void TCssInfoLabel::leaveEvent(QEvent* aEvent) {
  SetHovered(false);
  QLabel::leaveEvent(aEvent);
}

TfraHtmlNodeProps::TfraHtmlNodeProps(QWidget* aParent)
    : QScrollArea(aParent), FContent(new QWidget(this)), FLayout(new QVBoxLayout(FContent)) {
  setObjectName(QStringLiteral("fraHtmlNodeProps"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  FLayout->setContentsMargins(3, 3, 3, 3);
  FLayout->setSpacing(0);
  FHint = new QLabel(QStringLiteral("Click an element in the preview to list the CSS rules that "
                                    "apply to it: which declarations it uses, which are "
                                    "overridden and what it inherits. Click a declaration to go "
                                    "to it in its style sheet."),
                     FContent);
  FHint->setObjectName(QStringLiteral("lblStylesHint"));
  FHint->setWordWrap(true);
  FHint->setStyleSheet(QStringLiteral("color: grey;"));
  FLayout->addWidget(FHint);
  FLayout->addStretch(1);
  setWidget(FContent);
  verticalScrollBar()->setSingleStep(kLabelHeight);
}

void TfraHtmlNodeProps::ShowRules(const QString& aRulesJson, std::int64_t aHtmlNodeId) {
  for (TCssInfoLabel* label : FHtmlLabels) {
    label->SetItem(nullptr);  // the labels let go of the items before they are replaced
  }
  FItemList = BuildCssInfoItems(aRulesJson, aHtmlNodeId);
  FHint->hide();
  // Labels are only ever added, never deleted. A pick with fewer items than the last one leaves
  // the extra labels hidden through SetItem(nullptr) above.
  while (FHtmlLabels.size() < FItemList.size()) {
    auto* label = new TCssInfoLabel(FContent);
    connect(label, &TCssInfoLabel::clicked, this, [this](TCssInfoLabel* aLabel) {
      if (aLabel->Item() && OnCssPropClick) {
        // The item is copied before the call because the handler may run ShowRules again, which
        // replaces FItemList and would leave a pointer into it dangling.
        const TCSSInfoItem item = *aLabel->Item();  // the handler may refill the list
        OnCssPropClick(item);
      }
    });
    // Inserts the label in front of the stretch added last in the constructor, so the labels stay
    // packed at the top.
    FLayout->insertWidget(FLayout->count() - 1, label);
    FHtmlLabels.push_back(label);
  }
  for (std::size_t i = 0; i < FItemList.size(); ++i) {
    FHtmlLabels[i]->SetItem(&FItemList[i]);
  }
  // The cheap prefix test skips parsing the JSON for ordinary reports. Only a report whose first
  // element is an object beginning with "needSources" gets parsed, and an empty array in it calls
  // nothing.
  if (OnSourcesNeeded && aRulesJson.startsWith(QStringLiteral("[{\"needSources\""))) {
    const QJsonArray report = QJsonDocument::fromJson(aRulesJson.toUtf8()).array();
    const QJsonArray needs =
        report.isEmpty() ? QJsonArray()
                         : report.first().toObject().value(QStringLiteral("needSources")).toArray();
    if (!needs.isEmpty()) {
      OnSourcesNeeded(needs);
    }
  }
}

void TfraHtmlNodeProps::wheelEvent(QWheelEvent* aEvent) {
  // With Shift the wheel scrolls sideways: long selectors and values run past the pane's edge.
  const int delta = aEvent->angleDelta().y();
  if (!(aEvent->modifiers() & Qt::ShiftModifier) || delta == 0) {
    QScrollArea::wheelEvent(aEvent);
    return;
  }
  QScrollBar* bar = horizontalScrollBar();
  // One wheel notch gives a delta of 120. With three scroll lines per notch, a notch away from the
  // user gives steps = 3, moving the bar 3 single steps to the left.
  const int steps = QApplication::wheelScrollLines() * delta / 120;
  bar->setValue(bar->value() - steps * bar->singleStep());
  aEvent->accept();
}

// Checks against the item count, not the label count, so a hidden leftover label is never
// returned.
TCssInfoLabel* TfraHtmlNodeProps::LabelOf(int aIndex) const {
  return aIndex >= 0 && aIndex < static_cast<int>(FItemList.size())
             ? FHtmlLabels[static_cast<std::size_t>(aIndex)]
             : nullptr;
}
