#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// An HSL colour picker: a hue/saturation square (hue left to right, full saturation at the top)
// drawn at the chosen luminance, and a luminance bar beside it. It reports the colour under the
// mouse while hovering, the colour clicked, and the mouse leaving it.
class THslColorPicker final : public QWidget {
  Q_OBJECT
 public:
  explicit THslColorPicker(QWidget* aParent = nullptr);

  // Selects aColor: its hue and saturation in the square, its luminance on the bar.
  void SetSelectedColor(const QColor& aColor);
  QColor SelectedColor() const;
  // The colour a click at aPoint (widget coordinates) would choose; invalid outside both parts.
  QColor ColorAt(const QPoint& aPoint) const;
  // Where aColor's hue and saturation lie in the square at the current luminance.
  QPoint SquarePointOf(const QColor& aColor) const;
  // Offers only the 216 web-safe colours (each part a multiple of 0x33), drawn so too.
  void SetWebSafe(bool aWebSafe);

 Q_SIGNALS:
  void colorHovered(const QColor& aColor);
  void colorChosen(const QColor& aColor);
  void pickerLeft();

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;

 private:
  QRect SquareRect() const;
  QRect BarRect() const;
  void RebuildSquare();
  void UpdateHints(const QPoint& aPoint);

  bool FWebSafe = false;
  int FHue = 0;           // 0..359
  int FSaturation = 255;  // 0..255
  int FLightness = 128;   // 0..255
  QColor FSelected = QColor::fromHsl(0, 255, 128).toRgb();
  QImage FSquare;
};
