#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

// A breadcrumb strip: items drawn one after another with a separator between them. A click on
// an item and a double-click on it are reported by index. The text is grey until the strip is
// hovered or focused, so it stays quiet beside the code.
class TPathBar final : public QWidget {
  Q_OBJECT
 public:
  explicit TPathBar(QWidget* aParent = nullptr);

  void SetItems(const QStringList& aItems);
  const QStringList& Items() const { return FItems; }
  // The items joined by the separator, as shown.
  QString Text() const { return FItems.join(FSeparator); }
  // The item under the point in widget coordinates, -1 for none.
  int ItemAt(const QPoint& aPos) const;
  QRect ItemRect(int aIdx) const;
  bool IsHighlighted() const { return FHovered || hasFocus(); }

  static constexpr int kHeight = 23;

 Q_SIGNALS:
  void itemClicked(int aIdx);
  void itemDoubleClicked(int aIdx);

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;
  void focusInEvent(QFocusEvent* aEvent) override;
  void focusOutEvent(QFocusEvent* aEvent) override;

 private:
  void Relayout();

  QStringList FItems;
  QVector<QRect> FRects;
  QString FSeparator = QStringLiteral("\\");
  bool FHovered = false;
};
