/*
 * Runs the one searchable-menu window: a frameless tool window over the main window that holds a
 * single TfraSearchableMenu fed by the command data provider. Inst makes it the first time it is
 * needed, and only once a provider exists. The three show methods place, raise and activate it,
 * and one of them animates its geometry. While it is visible, an application-wide event filter
 * hides it on Escape or on a press in another window. After each show a posted procedure focuses
 * the search box, and on the first show it also selects the first category.
 */
#include "commands/app_main_menu.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "commands/app_main_menu_data.h"
#include "commands/searchable_menu.h"
#include "shell/delay_queue.h"
#include "shell/ts_app.h"

namespace {
// A QPointer, so it becomes null when the window is destroyed and Inst then makes a new one.
QPointer<TfrmAppMainMenu> gInstance;
}

// Stays null while there is no data provider, because the frame's constructor throws on a null
// provider.
TfrmAppMainMenu* TfrmAppMainMenu::Inst() {
  if (!gInstance && TdmAppMainMenuDataProvider::Inst()) {
    gInstance = new TfrmAppMainMenu(TsApp().MainFormWindow());
  }
  return gInstance;
}

bool TfrmAppMainMenu::IsVisible() {
  return gInstance && gInstance->isVisible();
}

TfrmAppMainMenu::TfrmAppMainMenu(QWidget* aParent)
    : QWidget(aParent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmAppMainMenu"));
  setWindowTitle(QStringLiteral("Searchable Menu"));
  // Closing only hides the window, so the one instance keeps its frame's state, such as the listed
  // category and the search text, from one show to the next.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(FOriginalSize);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPnlMain = new QWidget(this);
  FPnlMain->setObjectName(QStringLiteral("pnlMain"));
  FPnlMain->setStyleSheet(
      QStringLiteral("#pnlMain { background: #F5F9FE; border: 1px solid #353535; }"
                     "#pnlMain QTreeWidget { background: #F5F9FE; }"));
  layout->addWidget(FPnlMain);
  auto* frameLayout = new QVBoxLayout(FPnlMain);
  frameLayout->setContentsMargins(10, 10, 10, 10);
  FMenuFrame = new TfraSearchableMenu(TdmAppMainMenuDataProvider::Inst(), FPnlMain);
  frameLayout->addWidget(FMenuFrame);
  connect(FMenuFrame, &TfraSearchableMenu::beforeExecute, this, [this] { hide(); });
  // Losing the program's focus hides the menu.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState aState) {
            if (aState != Qt::ApplicationActive && isVisible()) {
              hide();
            }
          });
}

TfrmAppMainMenu::~TfrmAppMainMenu() {
  qApp->removeEventFilter(this);
}

// Example: the main frame's centre is at (800, 500) and the window is 650 x 450, so the top-left
// corner lands at (476, 276). Without a main window the rectangle stays at the origin.
QRect TfrmAppMainMenu::MainFormCenterRect() const {
  QRect target(QPoint(0, 0), FOriginalSize);
  if (const QWidget* mainForm = TsApp().MainFormWindow()) {
    target.moveCenter(mainForm->frameGeometry().center());
  }
  return target;
}

// Jumps to the end value before stopping, so a new placement starts from the full-size target and
// not from a half-grown window.
void TfrmAppMainMenu::FinishAnimation() {
  if (FAnimation && FAnimation->state() == QAbstractAnimation::Running) {
    FAnimation->setCurrentTime(FAnimation->duration());
    FAnimation->stop();
  }
}

bool TfrmAppMainMenu::IsAnimating() const {
  return FAnimation && FAnimation->state() == QAbstractAnimation::Running;
}

// The animation is made once as a child of the window and reused. The window is shown at 2 x 2
// first so that it is visible while it grows. Example: aDurationMs 300 gives 150 ms, and 0 or 1
// gives the 1 ms minimum.
void TfrmAppMainMenu::AnimatedSlideToMainFormCenter(const QPoint& aSrcScreenPt, int aDurationMs) {
  FinishAnimation();
  if (!FAnimation) {
    FAnimation = new QPropertyAnimation(this, "geometry", this);
    FAnimation->setEasingCurve(QEasingCurve::Linear);
  }
  const QRect start(aSrcScreenPt - QPoint(1, 1), QSize(2, 2));
  setGeometry(start);
  show();
  raise();
  activateWindow();
  FAnimation->setDuration(qMax(1, aDurationMs / 2));
  FAnimation->setStartValue(start);
  FAnimation->setEndValue(MainFormCenterRect());
  FAnimation->start();
}

void TfrmAppMainMenu::ShowAtScreenPoint(const QPoint& aPt) {
  FinishAnimation();
  setGeometry(QRect(aPt, FOriginalSize));
  show();
  raise();
  activateWindow();
}

void TfrmAppMainMenu::ShowAtMainFormCenter() {
  FinishAnimation();
  setGeometry(MainFormCenterRect());
  show();
  raise();
  activateWindow();
}

// The filter installed here is removed again in hideEvent and in the destructor, so only a visible
// menu intercepts events. The posted step runs after the show has finished; it is skipped if the
// window has been destroyed or hidden by then. Selecting a category only on the first show keeps
// the category or search that was chosen the last time.
void TfrmAppMainMenu::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  FMenuFrame->show();
  qApp->installEventFilter(this);
  const bool first = !FFirstShowDone;
  FFirstShowDone = true;
  PostDelayedProc(
      [self = QPointer<TfrmAppMainMenu>(this), first] {
        if (!self || !self->isVisible()) {
          return;
        }
        if (first) {
          self->FMenuFrame->SelectFirstCategory();
        }
        self->activateWindow();
        self->FMenuFrame->FocusSearchBox();
      },
      QStringLiteral("TfrmAppMainMenu.FocusSearchBox"));
}

// Finishing the animation here stops it from resizing the window after it is hidden.
void TfrmAppMainMenu::hideEvent(QHideEvent* aEvent) {
  qApp->removeEventFilter(this);
  FinishAnimation();
  FMenuFrame->hide();
  QWidget::hideEvent(aEvent);
  // The window the menu was opened over has the keyboard again.
  if (QWidget* owner = parentWidget(); owner && owner->isVisible() && !owner->isMinimized()) {
    owner->activateWindow();
  }
}

void TfrmAppMainMenu::keyPressEvent(QKeyEvent* aEvent) {
  if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier) {
    hide();
    return;
  }
  QWidget::keyPressEvent(aEvent);
}

// Escape is caught only for widgets whose top-level window is the menu, and returning true
// consumes it; Escape in other windows is left alone. A press inside the menu's own window passes
// through. The property check lets a toggle button's own click close the menu instead of reopening
// it.
bool TfrmAppMainMenu::eventFilter(QObject* aWatched, QEvent* aEvent) {
  switch (aEvent->type()) {
    case QEvent::KeyPress: {
      // Escape hides the menu wherever in it the focus is.
      auto* key = static_cast<QKeyEvent*>(aEvent);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
          aWatched->isWidgetType() && static_cast<QWidget*>(aWatched)->window() == this) {
        hide();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      // A press in any other window hides the menu, except on a button that toggles it.
      if (aWatched->isWidgetType() && static_cast<QWidget*>(aWatched)->window() != this &&
          !aWatched->property(kTogglesMenuProperty).toBool()) {
        hide();
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(aWatched, aEvent);
}
