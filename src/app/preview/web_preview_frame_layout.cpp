// The preview frame's widgets: address bar, web area with its frozen frame and loading panel,
// and the right pane with the styles hint and the linked-files list.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>

#include "controls/busy_indicator.h"
#include "controls/theme_icon.h"
#include "preview/html_node_props_frame.h"
#include "preview/linked_files_view.h"
#include "preview/preview_console.h"
#include "preview/preview_page.h"
#include "preview/web_preview_frame.h"
#include "preview/web_preview_helper.h"
#include "preview/web_preview_sources.h"
#include "shell/editor_interfaces.h"
#include "shell/ts_app.h"

namespace {

// The right pane's width when none has been remembered yet; ShowRightPane caps it at half the
// splitter. Example: a 600-pixel splitter with nothing remembered gives min(220, 300) = 220, so
// the sizes become {380, 220}.
constexpr int kRightPaneWidth = 220;

// A label whose click copies its text to the clipboard.
class TCopyOnClickLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Copies the label's whole text on any mouse release, then lets QLabel handle the event as
  // usual.
  void mouseReleaseEvent(QMouseEvent* aEvent) override {
    QApplication::clipboard()->setText(text());
    QLabel::mouseReleaseEvent(aEvent);
  }
};

// Through setDefaultAction the button follows the action's text, icon, tooltip, checked and
// enabled state, so later changes to the action show on the button without further code.
QToolButton* MakeButton(QWidget* aParent, QAction* aAction) {
  auto* button = new QToolButton(aParent);
  button->setDefaultAction(aAction);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return button;
}

}  // namespace

// Creates every widget the other methods reach through the F-pointers, so it must run before any
// of them; until then those pointers are null. The signal lambdas capture this and only touch the
// widgets once the bar is used.
void TfraWebPreview::BuildLayout() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Address bar.
  auto* addressBar = new QWidget(this);
  addressBar->setObjectName(QStringLiteral("pnlAddressBar"));
  auto* bar = new QHBoxLayout(addressBar);
  bar->setContentsMargins(4, 4, 4, 4);
  FActToggleInspect = new QAction(QStringLiteral("Inspect"), this);
  FActToggleInspect->setToolTip(QStringLiteral("Toggle Html Element Inspection [Ctrl + I]"));
  FActToggleInspect->setCheckable(true);
  // Focus goes back to the browser after a bar click, so the keyboard lands in the page rather
  // than on the button.
  connect(FActToggleInspect, &QAction::triggered, this, [this] {
    ToggleInspectMode();
    FView->setFocus();
  });
  FActReload = new QAction(QStringLiteral("Reload"), this);
  FActReload->setToolTip(QStringLiteral("Reload Webpage [F5]"));
  FActReload->setIcon(ThemeIcon(QStringLiteral("view-refresh")));
  connect(FActReload, &QAction::triggered, this, [this] {
    // While a load is under way this action stops it instead of reloading; SetLoadingPreview swaps
    // the icon to match.
    if (FLoadingPreview) {
      FPage->triggerAction(QWebEnginePage::Stop);
    } else {
      ReloadWebPage();
    }
    FView->setFocus();
  });
  FActToggleMaximizeMode = new QAction(QStringLiteral("Maximize/Restore Preview"), this);
  FActToggleMaximizeMode->setToolTip(QStringLiteral("Maximize/Restore Preview [Ctrl + F11]"));
  FActToggleMaximizeMode->setIcon(ThemeIcon(QStringLiteral("view-fullscreen")));
  FActToggleMaximizeMode->setCheckable(true);
  connect(FActToggleMaximizeMode, &QAction::triggered, this, [this] {
    ToggleWebPreviewMaximizedMode();
    FView->setFocus();
  });
  FActReloadOnEveryEdit = new QAction(QStringLiteral("Reload the page on every edit"), this);
  FActReloadOnEveryEdit->setToolTip(
      QStringLiteral("Reload the page on every edit, so that its scripts run again on the new "
                     "text, instead of updating it in place (remembered for this site)"));
  FActReloadOnEveryEdit->setIcon(ThemeIcon(QStringLiteral("media-playlist-repeat")));
  FActReloadOnEveryEdit->setCheckable(true);
  // triggered carries the action's new checked state, which becomes the remembered setting.
  connect(FActReloadOnEveryEdit, &QAction::triggered, this, [this](bool aChecked) {
    SetReloadOnEveryEdit(aChecked);
    FView->setFocus();
  });
  FEdtAddr = new QLineEdit(addressBar);
  FEdtAddr->setObjectName(QStringLiteral("edtAddr"));
  // Read-only: the field only shows the address that UpdateAddressField puts there.
  FEdtAddr->setReadOnly(true);
  FEdtAddr->setAccessibleName(QStringLiteral("Address of the previewed page"));
  FBtnCss = new QToolButton(addressBar);
  FBtnCss->setText(QStringLiteral("CSS"));
  FBtnCss->setToolTip(QStringLiteral("Show/Hide HTML Element properties [Ctrl + P]"));
  FBtnCss->setCheckable(true);
  FBtnCss->setAutoRaise(true);
  connect(FBtnCss, &QToolButton::clicked, this, [this] {
    ToggleHtmlNodePropsPane(false);
    FView->setFocus();
  });
  FBtnConsole = new QToolButton(addressBar);
  FBtnConsole->setObjectName(QStringLiteral("btnConsole"));
  FBtnConsole->setText(QStringLiteral("Console"));
  FBtnConsole->setToolTip(QStringLiteral("Show/Hide the page's console [Ctrl + Shift + J]"));
  FBtnConsole->setCheckable(true);
  FBtnConsole->setAutoRaise(true);
  connect(FBtnConsole, &QToolButton::clicked, this, [this] { ToggleConsole(); });
  QToolButton* btnInspect = MakeButton(addressBar, FActToggleInspect);
  QToolButton* btnReload = MakeButton(addressBar, FActReload);
  QToolButton* btnMaximize = MakeButton(addressBar, FActToggleMaximizeMode);
  // The bar is narrow: these show their icons only, their names in the tooltips, so that the
  // address keeps room to be read.
  btnMaximize->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // An icon-only button has no visible text, so screen readers get the action's name here.
  btnMaximize->setAccessibleName(FActToggleMaximizeMode->text());
  FEdtAddr->setMinimumWidth(160);
  auto* btnReloadOnEveryEdit = new QToolButton(addressBar);
  btnReloadOnEveryEdit->setObjectName(QStringLiteral("btnReloadOnEveryEdit"));
  btnReloadOnEveryEdit->setDefaultAction(FActReloadOnEveryEdit);
  btnReloadOnEveryEdit->setAutoRaise(true);
  btnReloadOnEveryEdit->setAccessibleName(FActReloadOnEveryEdit->text());
  bar->addWidget(btnInspect);
  bar->addWidget(btnReload);
  bar->addWidget(btnReloadOnEveryEdit);
  bar->addWidget(FEdtAddr, 1);
  FBtnDevice = BuildDeviceButton(addressBar);
  bar->addWidget(FBtnDevice);
  bar->addWidget(FBtnConsole);
  bar->addWidget(FBtnCss);
  bar->addWidget(btnMaximize);
  // Tab goes through the bar from left to right, then into the page.
  QWidget::setTabOrder(btnInspect, btnReload);
  QWidget::setTabOrder(btnReload, btnReloadOnEveryEdit);
  QWidget::setTabOrder(btnReloadOnEveryEdit, FEdtAddr);
  QWidget::setTabOrder(FEdtAddr, FBtnDevice);
  QWidget::setTabOrder(FBtnDevice, FBtnConsole);
  QWidget::setTabOrder(FBtnConsole, FBtnCss);
  QWidget::setTabOrder(FBtnCss, btnMaximize);
  root->addWidget(addressBar);

  FSplitter = new QSplitter(Qt::Horizontal, this);
  root->addWidget(FSplitter, 1);

  // Web area: the browser, the frozen last frame over it during a flicker-free reload, and the
  // loading panel along its bottom edge; the console under it.
  FPageSplitter = new QSplitter(Qt::Vertical, FSplitter);
  // FWebArea has no layout: its children are placed by hand in LayoutWebArea, which the event
  // filter calls on every resize of this widget.
  FWebArea = new QWidget(FPageSplitter);
  FWebArea->installEventFilter(this);
  FView = new QWebEngineView(FWebArea);
  FPage = new TPreviewPage(FView);
  FView->setPage(FPage);
  // Filtering the view catches the child the browser adds later, as well as wheel and drag events
  // that reach the view itself.
  FView->installEventFilter(this);
  FFrozenFrame = new QLabel(FWebArea);
  // Mouse events pass through the frozen picture to the browser beneath it.
  FFrozenFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
  FFrozenFrame->hide();

  FPnlLoading = new QWidget(FWebArea);
  FPnlLoading->setAutoFillBackground(true);
  auto* loading = new QHBoxLayout(FPnlLoading);
  loading->setContentsMargins(6, 2, 6, 2);
  auto* animation = new TBusyIndicator(FPnlLoading);
  auto* wait = new QLabel(QStringLiteral("Wait, loading"), FPnlLoading);
  wait->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  FLblUrlName = new TCopyOnClickLabel(FPnlLoading);
  FLblUrlName->setCursor(Qt::PointingHandCursor);
  loading->addWidget(animation);
  loading->addWidget(wait);
  loading->addWidget(FLblUrlName, 1);
  FPnlLoading->hide();
  // Most loads from the editor end within a few frames; the strip would only flicker by.
  FLoadingStripTimer = new QTimer(this);
  FLoadingStripTimer->setSingleShot(true);
  FLoadingStripTimer->setInterval(kLoadingStripDelayMs);
  // Started by SetLoadingPreview(true); a load that ended, or a preview that began closing before
  // the delay ran out, leaves the strip hidden.
  connect(FLoadingStripTimer, &QTimer::timeout, this, [this] {
    if (FLoadingPreview && !FExiting) {
      FPnlLoading->show();
      LayoutWebArea();
    }
  });

  FConsole = new TfraPreviewConsole(FPageSplitter);
  FConsole->hide();
  // Extra height goes to the page while the console keeps its size, and the page cannot be dragged
  // shut.
  FPageSplitter->setStretchFactor(0, 1);
  FPageSplitter->setStretchFactor(1, 0);
  FPageSplitter->setCollapsible(0, false);

  // Right pane: the styles of the selected element above the linked files.
  FPnlRight = new QWidget(FSplitter);
  FPnlRight->setObjectName(QStringLiteral("pnlRight"));
  auto* right = new QVBoxLayout(FPnlRight);
  right->setContentsMargins(0, 0, 0, 0);
  auto* rightSplitter = new QSplitter(Qt::Vertical, FPnlRight);
  auto* stylesPanel = new QWidget(rightSplitter);
  auto* styles = new QVBoxLayout(stylesPanel);
  styles->setContentsMargins(3, 3, 3, 3);
  auto* stylesHeader = new QLabel(QStringLiteral("Styles of Selected Element"), stylesPanel);
  stylesHeader->setStyleSheet(QStringLiteral("font-weight: bold;"));
  FHtmlNodePropsFrame = new TfraHtmlNodeProps(stylesPanel);
  FHtmlNodePropsFrame->OnCssPropClick = [this](const TCSSInfoItem& aItem) {
    BringUpCssRule(aItem);
  };
  // The supplier's scripts run in the page through ExecJs, and once it is done it has the picked
  // element's rules read again; OnSourcesNeeded hands it each list of needs the styles pane asks
  // for.
  auto* sources = new TSheetSourceSupplier(
      FHtmlNodePropsFrame, [this](const QString& aJs) { ExecJs(aJs); },
      [this] { RefreshSelectedNodeRules(); });
  FHtmlNodePropsFrame->OnSourcesNeeded = [sources](const QJsonArray& aNeeds) {
    sources->Supply(aNeeds);
  };
  styles->addWidget(stylesHeader);
  styles->addWidget(FHtmlNodePropsFrame, 1);
  auto* filesPanel = new QWidget(rightSplitter);
  auto* files = new QVBoxLayout(filesPanel);
  files->setContentsMargins(3, 3, 3, 3);
  FLblFilesTab = new QLabel(QStringLiteral("Linked Files in Webpage"), filesPanel);
  FLblFilesTab->setStyleSheet(QStringLiteral("font-weight: bold;"));
  FTreeFiles = new TLinkedFilesView(filesPanel);
  // A chosen entry arrives as its index, which OpenExternalFile looks up.
  connect(FTreeFiles, &TLinkedFilesView::fileChosen, this, &TfraWebPreview::OpenExternalFile);
  files->addWidget(FLblFilesTab);
  files->addWidget(FTreeFiles, 1);
  right->addWidget(rightSplitter);
  // As with the page splitter: the browser takes extra width and cannot collapse, while the right
  // pane keeps its width.
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);
  FSplitter->setCollapsible(0, false);
  // Only the user's drags move the handle (setSizes does not signal), so this is their width.
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    // A drag that nearly closes the pane is not remembered; the 100-pixel bound matches the one
    // ShowRightPane uses to decide that the pane needs a width.
    if (FPnlRight->isVisible() && FPnlRight->width() >= 100) {
      TWebPreviewHelper::Inst().SetStylesPaneWidth(FPnlRight->width());
    }
  });
}

// A resize of the web area only lays it out and still goes on to QWidget's filter. Wheel events
// from any watched object may be consumed, but drags only from the view or one of its direct
// children.
bool TfraWebPreview::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == FWebArea && aEvent->type() == QEvent::Resize) {
    LayoutWebArea();
  } else if (aEvent->type() == QEvent::ChildAdded && aWatched == FView) {
    // The browser draws into a child it creates on its first load; the wheel arrives there.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(aEvent)->child())) {
      // Without this filter on the browser's drawing child, wheel and drag events would bypass
      // HandleWheel and HandleDrag once the first page is shown.
      child->installEventFilter(this);
    }
  } else if (aEvent->type() == QEvent::Wheel) {
    return HandleWheel(static_cast<QWheelEvent*>(aEvent));
  } else if ((aEvent->type() == QEvent::DragEnter || aEvent->type() == QEvent::DragMove ||
              aEvent->type() == QEvent::Drop) &&
             (aWatched == FView || aWatched->parent() == FView)) {
    return HandleDrag(static_cast<QDropEvent*>(aEvent));
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

bool TfraWebPreview::HandleDrag(QDropEvent* aEvent) {
  // Files or addresses dragged here from elsewhere open as a drop on the window does; the
  // browser would leave the previewed page for them. The page's own drags stay the page's.
  const auto* source = qobject_cast<const QWidget*>(aEvent->source());
  const bool fromPage = source && (source == FView || FView->isAncestorOf(source));
  // Drags from inside the page, and drags carrying no addresses (plain text, for instance), go to
  // the browser untouched.
  if (fromPage || !aEvent->mimeData()->hasUrls()) {
    return false;
  }
  aEvent->setDropAction(Qt::CopyAction);
  aEvent->accept();
  // Enter and move events are only accepted, which shows the copy cursor. The main form receives
  // only the drop itself, and only while a main window exists and the program is not quitting.
  if (aEvent->type() == QEvent::Drop && TsApp().MainFormWindow() && !TsApp().IsQuiting()) {
    TsApp().GetMainForm().HandleDrop(*aEvent->mimeData());
  }
  // Consuming the event keeps the browser from navigating away to the dropped address.
  return true;
}

void TfraWebPreview::LayoutWebArea() {
  const QRect area = FWebArea->rect();
  // The viewport is applied first; the loading strip is then pinned along the bottom edge and
  // raised above the browser and the frozen picture.
  ApplyViewport();
  if (FPnlLoading->isVisible()) {
    const int height = FPnlLoading->sizeHint().height();
    FPnlLoading->setGeometry(0, area.height() - height, area.width() + 1, height);
    FPnlLoading->raise();
  }
}

bool TfraWebPreview::HandleWheel(QWheelEvent* aEvent) {
  // Until the browser is initialized, the wheel keeps its default handling.
  if (!FBrowserInitialized) {
    return false;
  }
  // Only the vertical wheel is used; a purely horizontal scroll passes through to the browser.
  const int delta = aEvent->angleDelta().y();
  if (delta == 0) {
    return false;
  }
  // Only Shift, Ctrl and Alt are compared, so other modifiers do not matter; Ctrl alone zooms, and
  // any other mix such as Ctrl+Shift falls through to the browser.
  const Qt::KeyboardModifiers mods =
      aEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier) {
    // The sign is turned: a negative delta passes +0.5 to ZoomInBy, a positive one -0.5, whatever
    // the delta's size.
    ZoomInBy(delta < 0 ? 0.5 : -0.5);
    return true;
  }
  if (mods == Qt::NoModifier) {
    // Each event scrolls a fixed step whatever its delta; with three wheel lines that is 60
    // pixels, down for a negative delta and up for a positive one.
    const int step = 20 * QApplication::wheelScrollLines();
    ExecJs(QStringLiteral("window.scrollBy(0, %1);").arg(delta < 0 ? step : -step));
    return true;
  }
  return false;
}

void TfraWebPreview::ShowFrozenFrame() {
  if (FFrozenFrame->isVisible() || !FView->isVisible()) {
    return;  // the picture from before the first of several quick reloads stays
  }
  // When the view cannot be grabbed, nothing covers it and the reload shows as it happens.
  const QPixmap picture = FView->grab();
  if (picture.isNull()) {
    return;
  }
  FFrozenFrame->setPixmap(picture);
  // The picture lies exactly over the view, which may be smaller than the web area when a device
  // viewport is scaled.
  FFrozenFrame->setGeometry(FView->geometry());
  FFrozenFrame->show();
  FFrozenFrame->raise();
  // The loading strip stays above the frozen picture.
  if (FPnlLoading->isVisible()) {
    FPnlLoading->raise();
  }
}

void TfraWebPreview::HideFrozenFrame() {
  FFrozenFrame->hide();
  // Clearing drops the kept pixmap, so the next ShowFrozenFrame grabs a fresh picture.
  FFrozenFrame->clear();
}

bool TfraWebPreview::IsRightPaneVisible() const {
  // isVisibleTo reports the pane's own shown state, which stays true while the whole preview is
  // hidden.
  return FPnlRight->isVisibleTo(const_cast<TfraWebPreview*>(this));
}

void TfraWebPreview::ShowRightPane() {
  if (!FPnlRight->isVisibleTo(this)) {
    FPnlRight->show();
    // A pane that comes back at a usable width keeps it; only a collapsed or narrow one gets the
    // remembered width.
    if (FPnlRight->width() < 100) {
      const int total = FSplitter->width();
      const int remembered = TWebPreviewHelper::Inst().StylesPaneWidth();
      const int width = std::min(remembered > 0 ? remembered : kRightPaneWidth, total / 2);
      FSplitter->setSizes({std::max(0, total - width), width});
    }
  }
  // The CSS button is checked even when the pane was already showing, so the two stay in step.
  FBtnCss->setChecked(true);
}

void TfraWebPreview::HideRightPane() {
  FPnlRight->hide();
  FBtnCss->setChecked(false);
}

void TfraWebPreview::SetLoadingPreview(bool aValue) {
  if (FLoadingPreview != aValue) {
    FLoadingPreview = aValue;
    // During a flicker-free reload the icon and the Inspect action stay as they are, so the bar
    // does not flash between reload and stop.
    if (!FDoingFlickerFreeWebPageReload) {
      FActReload->setIcon(
          ThemeIcon(aValue ? QStringLiteral("process-stop") : QStringLiteral("view-refresh")));
      FActToggleInspect->setEnabled(!aValue);
    }
  }
  // The strip shows only for a load that takes long enough to notice.
  if (!aValue) {
    FLoadingStripTimer->stop();
    FPnlLoading->hide();
  } else if (!FPnlLoading->isVisible() && !FLoadingStripTimer->isActive()) {
    FLoadingStripTimer->start();
  }
}

bool TfraWebPreview::IsLoadingStripVisible() const {
  return FPnlLoading->isVisible();
}

void TfraWebPreview::UpdateLinkedFilesView() {
  // The tab's caption carries the count, for instance "Linked Files in Page (3)" for three
  // entries.
  FTreeFiles->SetFiles(FExternalFiles);
  FLblFilesTab->setText(
      QStringLiteral("Linked Files in Page (%1)").arg(static_cast<int>(FExternalFiles.size())));
}
