/*
 * Paints an HSL picker made of a hue/saturation image cached in FSquare at the current lightness
 * and a lightness bar redrawn line by line on every paint. Both are coloured by ColorAt, which
 * maps a widget point to a colour and also serves hovering, clicking and tooltips. FHue,
 * FSaturation and FLightness hold the chosen HSL parts, while FSelected keeps the exact colour
 * chosen. The cached square depends on lightness, size and the web-safe mode, so any change to one
 * of them must be followed by RebuildSquare.
 */
#include "inplace/hsl_color_picker.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Layout in pixels: the margin around both parts, the bar's width, and the gap between the square
// and the bar.
constexpr int kMargin = 6;
constexpr int kBarWidth = 18;
constexpr int kGap = 8;

// The nearest web-safe colour: each part rounded to a multiple of 0x33.
QColor WebSafe(const QColor& aColor) {
  // Adding 25 before the integer division rounds to the nearest multiple of 51 (0x33). For
  // example, 0..25 give 0, 26..76 give 51, and 230..255 give 255.
  const auto snap = [](int aPart) { return (aPart + 25) / 51 * 51; };
  return QColor(snap(aColor.red()), snap(aColor.green()), snap(aColor.blue()));
}

}  // namespace

void THslColorPicker::SetWebSafe(bool aWebSafe) {
  FWebSafe = aWebSafe;
  // The square's pixels already hold snapped or unsnapped colours, so a mode change must redraw
  // them.
  RebuildSquare();
  update();
}

THslColorPicker::THslColorPicker(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("hslPicker"));
  // Mouse tracking delivers mouseMoveEvent without a pressed button, so the hover colour and
  // tooltip follow the pointer.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
}

QRect THslColorPicker::SquareRect() const {
  // The square takes the width left after the margins, the gap and the bar, with at least 1 px so
  // a tiny widget still yields a valid image. For example, a 300 px wide widget gives 300 - 12 - 8
  // - 18 = 262.
  return QRect(kMargin, kMargin, std::max(1, width() - 2 * kMargin - kGap - kBarWidth),
               std::max(1, height() - 2 * kMargin));
}

QRect THslColorPicker::BarRect() const {
  const QRect square = SquareRect();
  // QRect::right() is left + width - 1, hence the +1 before the gap.
  return QRect(square.right() + 1 + kGap, square.top(), kBarWidth, square.height());
}

void THslColorPicker::SetSelectedColor(const QColor& aColor) {
  const QColor hsl = aColor.toHsl();
  FHue = std::max(0, hsl.hslHue());  // achromatic colours answer -1
  FSaturation = hsl.hslSaturation();
  FLightness = hsl.lightness();
  FSelected = aColor.toRgb();  // exact: the 8-bit HSL parts cannot always give it back
  RebuildSquare();
  update();
}

QColor THslColorPicker::SelectedColor() const {
  return FSelected;
}

QPoint THslColorPicker::SquarePointOf(const QColor& aColor) const {
  const QColor hsl = aColor.toHsl();
  const QRect square = SquareRect();
  // This is the inverse of ColorAt's square mapping. On a 262 px square, hue 180 gives x = 6 + 180
  // * 261 / 359 = 6 + 130 = 136.
  return {square.left() + std::max(0, hsl.hslHue()) * (square.width() - 1) / 359,
          square.top() + (255 - hsl.hslSaturation()) * (square.height() - 1) / 255};
}

QColor THslColorPicker::ColorAt(const QPoint& aPoint) const {
  const QRect square = SquareRect();
  if (square.contains(aPoint)) {
    // Dividing by width - 1 makes the last column hue 359. The max keeps a 1 px square from
    // dividing by zero.
    const int hue = (aPoint.x() - square.left()) * 359 / std::max(1, square.width() - 1);
    const int sat = 255 - (aPoint.y() - square.top()) * 255 / std::max(1, square.height() - 1);
    // The square is always drawn at the chosen lightness, not at the hovered one.
    const QColor color = QColor::fromHsl(hue, sat, FLightness).toRgb();
    return FWebSafe ? WebSafe(color) : color;
  }
  const QRect bar = BarRect();
  if (bar.contains(aPoint)) {
    const int light = 255 - (aPoint.y() - bar.top()) * 255 / std::max(1, bar.height() - 1);
    // The bar shows the chosen hue and saturation at every lightness from 255 at the top to 0 at
    // the bottom.
    const QColor color = QColor::fromHsl(FHue, FSaturation, light).toRgb();
    return FWebSafe ? WebSafe(color) : color;
  }
  // An invalid QColor is how every caller tells that a point lies in the margins or the gap.
  return {};
}

void THslColorPicker::RebuildSquare() {
  const QRect square = SquareRect();
  FSquare = QImage(square.size(), QImage::Format_RGB32);
  for (int y = 0; y < square.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(FSquare.scanLine(y));
    for (int x = 0; x < square.width(); ++x) {
      // Every pixel goes through ColorAt, so the image shows exactly what a click there would
      // choose, web-safe snapping included.
      line[x] = ColorAt(square.topLeft() + QPoint(x, y)).rgb();
    }
  }
}

void THslColorPicker::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  RebuildSquare();
}

void THslColorPicker::paintEvent(QPaintEvent* aEvent) {
  Q_UNUSED(aEvent);
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const QRect square = SquareRect();
  painter.drawImage(square.topLeft(), FSquare);
  const QRect bar = BarRect();
  for (int y = 0; y < bar.height(); ++y) {
    // The bar is redrawn on each paint instead of being cached, because it follows FHue and
    // FSaturation.
    painter.setPen(ColorAt(QPoint(bar.left(), bar.top() + y)));
    painter.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
  }
  // Markers: a ring at the chosen hue and saturation, a line at the chosen luminance.
  const QPoint at = SquarePointOf(SelectedColor());
  // Black or white is picked from the lightness so the ring stays visible on the square.
  painter.setPen(QPen(FLightness > 140 ? Qt::black : Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(at, 4, 4);
  // This uses the same mapping as the bar in ColorAt: lightness 255 sits on the top row and 0 on
  // the bottom row.
  const int barY = bar.top() + (255 - FLightness) * (bar.height() - 1) / 255;
  painter.setPen(Qt::black);
  painter.drawLine(bar.left() - 3, barY, bar.right() + 3, barY);
}

void THslColorPicker::UpdateHints(const QPoint& aPoint) {
  const QColor color = ColorAt(aPoint);
  // Outside both parts the tooltip is cleared.
  if (!color.isValid()) {
    setToolTip({});
    return;
  }
  const QColor hsl = color.toHsl();
  if (BarRect().contains(aPoint)) {
    // Shown as a percentage: lightness 128 reads 128 * 100 / 255 = 50.
    setToolTip(QStringLiteral("Luminance: %1").arg(hsl.lightness() * 100 / 255));
  } else {
    setToolTip(QStringLiteral("H: %1 S: %2\nHex: %3")
                   .arg(std::max(0, hsl.hslHue()))
                   .arg(hsl.hslSaturation() * 100 / 255)
                   .arg(color.name()));
  }
}

void THslColorPicker::mouseMoveEvent(QMouseEvent* aEvent) {
  const QPoint point = aEvent->position().toPoint();
  UpdateHints(point);
  const QColor color = ColorAt(point);
  if (color.isValid()) {
    Q_EMIT colorHovered(color);
  }
}

void THslColorPicker::mousePressEvent(QMouseEvent* aEvent) {
  if (aEvent->button() != Qt::LeftButton) {
    return;
  }
  const QPoint point = aEvent->position().toPoint();
  const QColor color = ColorAt(point);
  if (!color.isValid()) {
    return;
  }
  const QRect square = SquareRect();
  // A click in the square keeps the lightness, so the cached square stays valid. A click on the
  // bar changes the lightness and must rebuild it.
  if (square.contains(point)) {
    FHue = (point.x() - square.left()) * 359 / std::max(1, square.width() - 1);
    FSaturation = 255 - (point.y() - square.top()) * 255 / std::max(1, square.height() - 1);
  } else {
    const QRect bar = BarRect();
    FLightness = 255 - (point.y() - bar.top()) * 255 / std::max(1, bar.height() - 1);
    RebuildSquare();
  }
  FSelected = color;  // what was under the mouse, web-safe when the picker is
  update();
  Q_EMIT colorChosen(FSelected);
}

void THslColorPicker::leaveEvent(QEvent* aEvent) {
  QWidget::leaveEvent(aEvent);
  // Lets the owner undo a colour that was only hovered over.
  Q_EMIT pickerLeft();
}
