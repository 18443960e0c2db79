/*
 * Implements small frameless tool windows that edit the symbol at the editor caret in place: a
 * base window, a number spinner and an HTML colour picker. The base Show records the client and
 * the starting value and installs an application-wide event filter. The window closes on Escape
 * given to HandleKey, on an Alt release, on a mouse release over another widget, or when the
 * application stops being active. closeEvent acts once: it removes the filter, lets the subclass
 * settle the value in BeforeClose, and then tells the client. Edits reach the client through
 * ReplaceCurrentSymbol, and FAcceptedValue records the last value meant to stay.
 */
#include "inplace/inplace_edit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "core/editing/symbol_info.h"
#include "inplace/hsl_color_picker.h"
#include "shell/delay_queue.h"

// --- the tool window -------------------------------------------------------------------------

TfrmBaseInplaceEdit::TfrmBaseInplaceEdit(QWidget* aParent)
    : QWidget(aParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowStaysOnTopHint) {
  // The tool is shown without activation and takes no focus, so the window that opened it keeps
  // the keyboard.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The object is deleted after closing, which is why the deferred close below holds it through a
  // QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::NoFocus);
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState aState) {
            if (aState != Qt::ApplicationActive) {
              // Switching to another application closes the tool.
              CloseTool();
            }
          });
}

void TfrmBaseInplaceEdit::Show(int aX, int aY, int aSrcEditorLineHeight,
                               IInplaceEditClient* aClient, const QString& aInitValue) {
  Q_UNUSED(aSrcEditorLineHeight);
  // Without a client nothing is recorded or shown.
  if (!aClient) {
    return;
  }
  FClient = aClient;
  move(aX, aY);
  FOriginalValue = aInitValue;
  // Removed again in closeEvent, so the filter only runs while the tool is up.
  qApp->installEventFilter(this);
  show();
}

bool TfrmBaseInplaceEdit::HandleKey(int aKey) {
  if (aKey == Qt::Key_Escape) {
    CloseTool();
    return true;
  }
  return false;
}

void TfrmBaseInplaceEdit::CloseTool() {
  // FClosed keeps a second request from calling close() again once closeEvent has run.
  if (!FClosed) {
    close();
  }
}

bool TfrmBaseInplaceEdit::IsValueChanged() const {
  // An empty FAcceptedValue means nothing was accepted yet. An accepted value equal to the
  // original counts as no change.
  return !FAcceptedValue.isEmpty() && FAcceptedValue != FOriginalValue;
}

bool TfrmBaseInplaceEdit::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // Installed on the application while the tool is up.
  switch (aEvent->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
      // A release over the tool or one of its children keeps it open; a release over any other
      // widget closes it.
      if (aWatched->isWidgetType() && aWatched != this &&
          !isAncestorOf(static_cast<QWidget*>(aWatched))) {
        // The close runs later through PostDelayedProc. The QPointer turns that call into nothing
        // if the tool was deleted in the meantime.
        PostDelayedProc(
            [self = QPointer<TfrmBaseInplaceEdit>(this)] {
              if (self) {
                self->CloseTool();
              }
            },
            QStringLiteral("TfrmBaseInplaceEdit.CloseOnClickElsewhere"));
      }
      break;
    case QEvent::KeyRelease:
      // The tool lives while Alt is held, when Alt opened it.
      if (static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Alt) {
        CloseTool();
      }
      break;
    default:
      break;
  }
  // The filter only watches: every event goes on to its target unchanged.
  return QWidget::eventFilter(aWatched, aEvent);
}

void TfrmBaseInplaceEdit::closeEvent(QCloseEvent* aEvent) {
  if (!FClosed) {
    // Set before anything else, so a close triggered from BeforeClose or from the client callback
    // does nothing.
    FClosed = true;
    qApp->removeEventFilter(this);
    // Called while FClient is still set, so a subclass can still write the final value to the
    // editor.
    BeforeClose();
    // FClient is cleared before the callback, so nothing reached from InplaceEditClosed sees this
    // tool's client.
    if (IInplaceEditClient* client = std::exchange(FClient, nullptr)) {
      client->InplaceEditClosed();
    }
  }
  QWidget::closeEvent(aEvent);
}

// --- the number spinner ----------------------------------------------------------------------

TfrmNumberInplaceEdit::TfrmNumberInplaceEdit(double aStep, QWidget* aParent)
    : TfrmBaseInplaceEdit(aParent),
      FStep(aStep),
      FBtnDown(new QToolButton(this)),
      FBtnUp(new QToolButton(this)) {
  setObjectName(QStringLiteral("frmNumberInplaceEdit"));
  // Two arrow buttons side by side in a 45 × 20 window.
  setFixedSize(45, 20);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  for (QToolButton* button : {FBtnDown, FBtnUp}) {
    button->setFocusPolicy(Qt::NoFocus);
    // Auto-repeat makes a held button emit clicked repeatedly, stepping once each time.
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(button);
  }
  FBtnDown->setObjectName(QStringLiteral("btnDown"));
  // The left arrow steps down and the right arrow steps up, matching HandleKey.
  FBtnDown->setArrowType(Qt::LeftArrow);
  FBtnUp->setObjectName(QStringLiteral("btnUp"));
  FBtnUp->setArrowType(Qt::RightArrow);
  connect(FBtnDown, &QToolButton::clicked, this, [this] { StepBy(-1); });
  connect(FBtnUp, &QToolButton::clicked, this, [this] { StepBy(1); });
}

void TfrmNumberInplaceEdit::Show(int aX, int aY, int aSrcEditorLineHeight,
                                 IInplaceEditClient* aClient, const QString& aInitValue) {
  TfrmBaseInplaceEdit::Show(aX, aY, aSrcEditorLineHeight, aClient, aInitValue);
  bool ok = false;
  FFloatValue = aInitValue.toDouble(&ok);
  // An initial text that is not a number starts the spinner at 0.
  if (!ok) {
    FFloatValue = 0;
  }
  // Just above the caret line, the arrows either side of the caret.
  move(aX - 22, aY - height() - 1);
}

void TfrmNumberInplaceEdit::StepBy(int aSteps) {
  // For example, with a value of 10 and a step of 0.5, StepBy(1) gives 10.5 and StepBy(-2) gives
  // 9.
  FFloatValue += aSteps * FStep;
  const QString text = QString::fromStdString(tesselo::TNuSymbolInfo::FormatNumber(FFloatValue));
  // Every step is accepted at once, so the stepped value stays after the tool closes.
  FAcceptedValue = text;
  if (FClient) {
    FClient->ReplaceCurrentSymbol(text);
  }
}

bool TfrmNumberInplaceEdit::HandleKey(int aKey) {
  switch (aKey) {
    case Qt::Key_Left:
    // Left and Down step down; Right and Up step up; every other key goes to the base, which
    // handles Escape.
    case Qt::Key_Down:
      StepBy(-1);
      return true;
    case Qt::Key_Right:
    case Qt::Key_Up:
      StepBy(1);
      return true;
    default:
      return TfrmBaseInplaceEdit::HandleKey(aKey);
  }
}

// --- the colour picker -----------------------------------------------------------------------

TfrmHtmlColorInplaceEdit::TfrmHtmlColorInplaceEdit(QWidget* aParent)
    : TfrmBaseInplaceEdit(aParent), FPicker(new THslColorPicker(this)) {
  setObjectName(QStringLiteral("frmHtmlColorInplaceEdit"));
  setFixedSize(300, 220);
  // Only web-safe colours are offered, and they are drawn so too.
  FPicker->SetWebSafe(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPicker);
  connect(FPicker, &THslColorPicker::colorHovered, this, [this](const QColor& aColor) {
    // FLastTempColor keeps one hovered colour from being written again on each mouse move. With
    // web-safe snapping, many pixels give the same colour.
    if (aColor != FLastTempColor) {
      FLastTempColor = aColor;
      if (FClient) {
        FClient->ReplaceCurrentSymbol(Written(aColor));
      }
    }
  });
  connect(FPicker, &THslColorPicker::colorChosen, this, [this](const QColor& aColor) {
    const QString written = Written(aColor);
    // Choosing a colour that writes out equal to the original (case-insensitively) changes nothing
    // and leaves FAcceptedValue as it was.
    if (written.compare(FOriginalValue, Qt::CaseInsensitive) != 0) {
      FAcceptedValue = written;
      if (FClient) {
        FClient->ReplaceCurrentSymbol(written);
      }
    }
  });
  // Leaving the picker undoes a colour that was only hovered over.
  connect(FPicker, &THslColorPicker::pickerLeft, this, [this] { RestoreValue(); });
}

void TfrmHtmlColorInplaceEdit::Show(int aX, int aY, int aSrcEditorLineHeight,
                                    IInplaceEditClient* aClient, const QString& aInitValue) {
  // The picker's signals are blocked for the whole of Show, so nothing it emits while the tool is
  // being set up reaches the client.
  const QSignalBlocker blocker(FPicker);
  TfrmBaseInplaceEdit::Show(aX, aY, aSrcEditorLineHeight, aClient, aInitValue);
  const auto color = tesselo::TNuSymbolInfo::HtmlHexToColor(aInitValue.toStdString());
  // When HtmlHexToColor gives no value, the picker starts at 0, which is black.
  FPicker->SetSelectedColor(QColor::fromRgb(color.value_or(0)));
  // The window is centred vertically on aY.
  move(aX, aY - height() / 2);
}

QString TfrmHtmlColorInplaceEdit::Written(const QColor& aColor) const {
  // Alpha is masked off, and the colour is written in the form of the original value.
  return QString::fromStdString(tesselo::TNuSymbolInfo::FormatHtmlColorLike(
      aColor.rgb() & 0xFFFFFF, FOriginalValue.toStdString()));
}

void TfrmHtmlColorInplaceEdit::RestoreValue() {
  // A colour only hovered over does not stay.
  FLastTempColor = QColor();
  if (FClient) {
    // If a colour was chosen (and differs from the original), that chosen colour is put back;
    // otherwise the original text is.
    FClient->ReplaceCurrentSymbol(IsValueChanged() ? FAcceptedValue : FOriginalValue);
  }
}

void TfrmHtmlColorInplaceEdit::BeforeClose() {
  // Closing without leaving the picker still undoes a hovered colour.
  RestoreValue();
}
