// Device sizes: the page gets a device's viewport (or a custom one) instead of the pane's size.
// The browser's view is made that size in CSS pixels times a scale, and its zoom is that scale:
// the page lays out in the chosen width and height (media queries, vw and vh, matchMedia follow
// the real viewport), shown smaller when the pane is smaller. The browser gives no way to set a
// pixel ratio apart from the zoom, so devicePixelRatio is the device's as the page's scripts read
// it, from a getter put in before they run.
#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <cmath>

#include "preview/preview_page.h"
#include "preview/web_preview_frame.h"
#include "preview/web_preview_helper.h"
#include "shell/message_boxes.h"

namespace {

const QString kPixelRatioScriptName = QStringLiteral("device_pixel_ratio");

QString ChoiceCaption(const tesselo::TViewportChoice& aChoice) {
  if (aChoice.IsFit()) {
    return QStringLiteral("Fit");
  }
  QString name = QStringLiteral("Custom");
  for (const tesselo::TDevicePreset& preset : tesselo::kDevicePresets) {
    if (preset.Key == aChoice.Preset) {
      name =
          QString::fromUtf8(preset.Caption.data(), static_cast<qsizetype>(preset.Caption.size()));
    }
  }
  return QStringLiteral("%1 %2 \u00D7 %3")
      .arg(name)
      .arg(aChoice.ViewportWidth())
      .arg(aChoice.ViewportHeight());
}

}  // namespace

QToolButton* TfraWebPreview::BuildDeviceButton(QWidget* aBar) {
  auto* button = new QToolButton(aBar);
  button->setObjectName(QStringLiteral("btnDevice"));
  button->setAutoRaise(true);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolTip(
      QStringLiteral("The page's viewport: the preview's own size, a device's or a custom size "
                     "(remembered for this site)"));
  auto* menu = new QMenu(button);
  auto* group = new QActionGroup(menu);
  const auto addChoice = [this, menu, group](const QString& aCaption,
                                             const tesselo::TViewportChoice& aChoice) {
    QAction* action = menu->addAction(aCaption);
    action->setCheckable(true);
    action->setData(QString::fromStdString(tesselo::ViewportChoiceText(aChoice)));
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, aChoice] {
      tesselo::TViewportChoice choice = aChoice;
      choice.Rotated = FActLandscape->isChecked();
      SetViewportChoice(choice);
    });
  };
  addChoice(QStringLiteral("Fit"), tesselo::TViewportChoice{});
  for (const tesselo::TDevicePreset& preset : tesselo::kDevicePresets) {
    addChoice(QStringLiteral("%1 (%2 \u00D7 %3, %4x)")
                  .arg(QString::fromUtf8(preset.Caption.data(),
                                         static_cast<qsizetype>(preset.Caption.size())))
                  .arg(preset.Width)
                  .arg(preset.Height)
                  .arg(preset.PixelRatio),
              *tesselo::PresetChoice(preset.Key));
  }
  QAction* custom = menu->addAction(QStringLiteral("Custom Size..."));
  connect(custom, &QAction::triggered, this, [this] { AskCustomViewport(); });
  menu->addSeparator();
  FActLandscape = menu->addAction(QStringLiteral("Rotate (Portrait/Landscape)"));
  FActLandscape->setCheckable(true);
  connect(FActLandscape, &QAction::triggered, this, [this](bool aRotated) {
    if (!FViewport.IsFit()) {
      tesselo::TViewportChoice choice = FViewport;
      choice.Rotated = aRotated;
      SetViewportChoice(choice);
    }
  });
  connect(menu, &QMenu::aboutToShow, this, [this, group] {
    const QString current = QString::fromStdString(tesselo::ViewportChoiceText(FViewport));
    for (QAction* action : group->actions()) {
      // A custom size is not among the actions: none is checked then.
      action->setChecked(action->data().toString() ==
                         QString(current).remove(QStringLiteral(" rotated")));
    }
    FActLandscape->setChecked(FViewport.Rotated);
  });
  button->setMenu(menu);
  FBtnDevice = button;
  UpdateDeviceButton();
  return button;
}

void TfraWebPreview::AskCustomViewport() {
  const QString start = FViewport.IsFit() ? QStringLiteral("800 x 600")
                                          : QStringLiteral("%1 x %2")
                                                .arg(FViewport.ViewportWidth())
                                                .arg(FViewport.ViewportHeight());
  bool ok = false;
  const QString text =
      QInputDialog::getText(this, QStringLiteral("Custom Size"),
                            QStringLiteral("Width and height of the page's viewport, in CSS "
                                           "pixels:"),
                            QLineEdit::Normal, start, &ok);
  if (!ok) {
    return;
  }
  std::string error;
  std::optional<tesselo::TViewportChoice> choice =
      tesselo::ParseCustomSize(text.toStdString(), error);
  if (!choice) {
    ShowErrorBox(QString::fromStdString(error));
    return;
  }
  SetViewportChoice(*choice);
}

void TfraWebPreview::SetViewportChoice(const tesselo::TViewportChoice& aChoice) {
  const QString text =
      aChoice.IsFit() ? QString() : QString::fromStdString(tesselo::ViewportChoiceText(aChoice));
  const QString site = SiteKey();
  if (!site.isEmpty() && TWebPreviewHelper::Inst().DeviceSize(site) != text) {
    TWebPreviewHelper::Inst().SetDeviceSize(site, text);
  }
  FViewport = aChoice;
  ApplyViewport();
  ApplyPixelRatio();
}

void TfraWebPreview::ReadViewportChoice() {
  // A page without a site keeps the choice made for it while it is open.
  const QString site = SiteKey();
  if (site.isEmpty()) {
    return;
  }
  const std::optional<tesselo::TViewportChoice> choice =
      tesselo::ParseViewportChoice(TWebPreviewHelper::Inst().DeviceSize(site).toStdString());
  const tesselo::TViewportChoice wanted = choice ? *choice : tesselo::TViewportChoice{};
  if (tesselo::ViewportChoiceText(wanted) != tesselo::ViewportChoiceText(FViewport)) {
    FViewport = wanted;
    ApplyViewport();
    ApplyPixelRatio();
  }
}

void TfraWebPreview::ApplyViewport() {
  const QRect area = FWebArea->rect();
  if (FViewport.IsFit()) {
    FViewportScale = 1.0;
    FView->setGeometry(area);
  } else {
    const int width = FViewport.ViewportWidth();
    const int height = FViewport.ViewportHeight();
    FViewportScale = tesselo::FitScale(width, height, area.width(), area.height());
    const QSize size(static_cast<int>(std::lround(width * FViewportScale)),
                     static_cast<int>(std::lround(height * FViewportScale)));
    // Centred across, at the top, as a device's screen would stand in the pane.
    FView->setGeometry(QRect(
        QPoint(area.left() + std::max(0, (area.width() - size.width()) / 2), area.top()), size));
  }
  FFrozenFrame->setGeometry(FView->geometry());
  ApplyZoom();
  UpdateDeviceButton();
}

void TfraWebPreview::ApplyZoom() {
  // A device's viewport is shown at its fitting scale: the user's zoom would change the width
  // the page lays out in.
  const double factor = FViewport.IsFit() ? std::pow(kZoomStep, FZoomLevel) : FViewportScale;
  if (std::abs(FView->zoomFactor() - factor) > 1e-6) {
    FView->setZoomFactor(factor);
  }
}

void TfraWebPreview::ApplyPixelRatio() {
  QWebEngineScriptCollection& scripts = FPage->scripts();
  for (const QWebEngineScript& old : scripts.find(kPixelRatioScriptName)) {
    scripts.remove(old);
  }
  // The getter keeps the browser's own, which gives the pane's ratio back for "Fit".
  const QString ratio =
      FViewport.IsFit() ? QStringLiteral("null") : QString::number(FViewport.PixelRatio, 'g', 6);
  const QString source =
      QStringLiteral(
          "(function() { var ratio = %1;"
          " var now = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');"
          " var own = now && now.get && (now.get.lumeOriginal || now.get);"
          " if (!own) { return; }"
          " var get = function() { return ratio === null ? own.call(window) : "
          "ratio; };"
          " get.lumeOriginal = own;"
          " Object.defineProperty(window, 'devicePixelRatio', {configurable: true,"
          " enumerable: true, get: get}); })();")
          .arg(ratio);
  if (!FViewport.IsFit()) {
    QWebEngineScript script;
    script.setName(kPixelRatioScriptName);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    scripts.insert(script);
  }
  if (FBrowserInitialized) {
    FPage->runJavaScript(source, QWebEngineScript::MainWorld);
  }
}

void TfraWebPreview::UpdateDeviceButton() {
  if (!FBtnDevice) {
    return;
  }
  QString text = ChoiceCaption(FViewport);
  if (!FViewport.IsFit() && FViewportScale < 1.0) {
    text += QStringLiteral(" (%1%)").arg(std::lround(FViewportScale * 100));
  }
  FBtnDevice->setText(text);
  FBtnDevice->setAccessibleName(QStringLiteral("Device size: ") + text);
}
