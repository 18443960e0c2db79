/*
 * Lays out the light-mode strip: a word-wrapped label, a 0–100 progress bar and two buttons whose
 * clicks are forwarded as the previewRequested and limitChangeRequested signals. ShowProgress and
 * ShowNotice switch it between two states. The reading state shows the bar and no preview button.
 * The notice state hides the bar and shows the preview button only when asked to.
 */
#include "editors/light_mode_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TLightModeBar::TLightModeBar(QWidget* aParent)
    : QFrame(aParent),
      FLabel(new QLabel(this)),
      FProgress(new QProgressBar(this)),
      FPreviewButton(new QPushButton(QStringLiteral("Show the preview"), this)),
      FLimitButton(new QPushButton(QStringLiteral("Change the limit..."), this)) {
  setObjectName(QStringLiteral("LightModeBar"));
  // The style sheet selects by the object name set just above, so it colours only this strip and
  // the labels inside it.
  setStyleSheet(
      QStringLiteral("#LightModeBar { background: #FFF4CE; border-bottom: 1px solid #E0C97A; }"
                     "#LightModeBar QLabel { color: #5C4400; }"));
  FLabel->setWordWrap(true);
  FProgress->setRange(0, 100);
  FProgress->setMaximumWidth(160);
  FPreviewButton->setToolTip(
      QStringLiteral("Shows the page in the preview; a page of this size may take long to show"));
  FLimitButton->setToolTip(QStringLiteral("The size from which files open in light mode"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->addWidget(FLabel, 1);
  layout->addWidget(FProgress);
  layout->addWidget(FPreviewButton);
  layout->addWidget(FLimitButton);
  // The preview button starts hidden; only ShowNotice with aOfferPreview true shows it.
  FPreviewButton->hide();
  connect(FPreviewButton, &QPushButton::clicked, this, &TLightModeBar::previewRequested);
  connect(FLimitButton, &QPushButton::clicked, this, &TLightModeBar::limitChangeRequested);
}

void TLightModeBar::ShowProgress(const QString& aText, int aPercent) {
  FLabel->setText(aText);
  FProgress->setValue(aPercent);
  FProgress->show();
  FPreviewButton->hide();
}

void TLightModeBar::ShowNotice(const QString& aText, bool aOfferPreview) {
  FLabel->setText(aText);
  FProgress->hide();
  FPreviewButton->setVisible(aOfferPreview);
}

QString TLightModeBar::Text() const {
  return FLabel->text();
}

int TLightModeBar::Percent() const {
  // isVisibleTo asks about the bar relative to the strip, not whether the strip is on screen. So
  // after a notice this returns 100 even while the strip is hidden, and during progress it returns
  // the last percent set.
  return FProgress->isVisibleTo(this) ? FProgress->value() : 100;
}
