/*
 * Lays out breadcrumb items as rectangles along one row, paints them with separators, and turns
 * mouse clicks into item indexes. SetItems recomputes the rectangles that painting, hit testing
 * and ItemRect all read, so they match the items set last.
 */
#include "controls/path_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/code_font.h"

namespace {
constexpr int kLeftMargin = 4;
constexpr int kSeparatorGap = 4;
}  // namespace

TPathBar::TPathBar(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("DomNav"));
  setFixedHeight(kHeight);
  setFont(QFont(DefaultCodeFontName()));
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

void TPathBar::SetItems(const QStringList& aItems) {
  // An unchanged list keeps the layout, the tooltip and the painting as they are.
  if (aItems == FItems) {
    return;
  }
  FItems = aItems;
  Relayout();
  setToolTip(Text());
  update();
}

void TPathBar::Relayout() {
  FRects.clear();
  const QFontMetrics fm(font());
  // Each item is followed by room for the separator plus a gap on each side; with a 7-pixel
  // separator, items 28 pixels wide start at x 4 and x 47.
  const int sepWidth = fm.horizontalAdvance(FSeparator) + 2 * kSeparatorGap;
  int x = kLeftMargin;
  for (const QString& item : FItems) {
    const int w = fm.horizontalAdvance(item);
    FRects.append(QRect(x, 0, w, kHeight));
    x += w + sepWidth;
  }
}

QRect TPathBar::ItemRect(int aIdx) const {
  return aIdx >= 0 && aIdx < FRects.size() ? FRects[aIdx] : QRect();
}

int TPathBar::ItemAt(const QPoint& aPos) const {
  for (int i = 0; i < FRects.size(); ++i) {
    if (FRects[i].contains(aPos)) {
      return i;
    }
  }
  return -1;
}

void TPathBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(IsHighlighted() ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
  const QFontMetrics fm(font());
  // Centres the text's ascent and descent inside the fixed height.
  const int baseline = (kHeight + fm.ascent() - fm.descent()) / 2;
  for (int i = 0; i < FRects.size(); ++i) {
    painter.drawText(FRects[i].left(), baseline, FItems[i]);
    if (i + 1 < FRects.size()) {
      // right() is the item's last pixel, so the separator starts one gap past it and ends one gap
      // before the next item.
      painter.drawText(FRects[i].right() + 1 + kSeparatorGap, baseline, FSeparator);
    }
  }
}

void TPathBar::mousePressEvent(QMouseEvent* aEvent) {
  QWidget::mousePressEvent(aEvent);
  if (aEvent->button() == Qt::LeftButton) {
    if (const int idx = ItemAt(aEvent->position().toPoint()); idx >= 0) {
      emit itemClicked(idx);
    }
  }
}

void TPathBar::mouseDoubleClickEvent(QMouseEvent* aEvent) {
  if (aEvent->button() == Qt::LeftButton) {
    if (const int idx = ItemAt(aEvent->position().toPoint()); idx >= 0) {
      emit itemDoubleClicked(idx);
    }
  }
  // The event is accepted for any button, whether or not it lands on an item.
  aEvent->accept();  // the double-click goes no further
}

void TPathBar::enterEvent(QEnterEvent* aEvent) {
  FHovered = true;
  update();
  QWidget::enterEvent(aEvent);
}

void TPathBar::leaveEvent(QEvent* aEvent) {
  FHovered = false;
  update();
  QWidget::leaveEvent(aEvent);
}

void TPathBar::focusInEvent(QFocusEvent* aEvent) {
  // This only repaints, because IsHighlighted reads the focus itself.
  update();
  QWidget::focusInEvent(aEvent);
}

void TPathBar::focusOutEvent(QFocusEvent* aEvent) {
  update();
  QWidget::focusOutEvent(aEvent);
}
