/*
 * Builds a yellow message strip whose label acts as a link and whose close button reports closing.
 * Both signals are only forwarded, and the pane itself stays until its owner removes it.
 */
#include "controls/msg_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include "controls/theme_icon.h"

TMsgPane::TMsgPane(const QString& aText, QWidget* aParent)
    : QFrame(aParent), FLabel(new QLabel(aText, this)), FCloseButton(new QToolButton(this)) {
  setObjectName(QStringLiteral("MsgPane"));
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(
      QStringLiteral("#MsgPane { background: #FFF4CE; border-bottom: 1px solid #E0C97A; }"
                     "#MsgPane QLabel { color: #5C4400; text-decoration: underline; }"));
  FCloseButton->setIcon(ThemeIcon(QStringLiteral("window-close")));
  FCloseButton->setAccessibleName(QStringLiteral("Close message"));
  FCloseButton->setAutoRaise(true);
  // The arrow cursor sets the button apart from the clickable strip.
  FCloseButton->setCursor(Qt::ArrowCursor);
  FCloseButton->setToolTip(QStringLiteral("Close"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 3, 3);
  layout->addWidget(FLabel, 1);
  layout->addWidget(FCloseButton);
  connect(FCloseButton, &QToolButton::clicked, this, &TMsgPane::closed);
}

QString TMsgPane::Text() const {
  return FLabel->text();
}

void TMsgPane::mouseReleaseEvent(QMouseEvent* aEvent) {
  // Clicked fires on release and only inside the pane, so pressing and then dragging off it
  // cancels the click.
  if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint())) {
    Q_EMIT clicked();
  }
  QFrame::mouseReleaseEvent(aEvent);
}
