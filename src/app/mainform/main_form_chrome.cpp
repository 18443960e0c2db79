// The main window's chrome and input: the buttons in the tab-header band, moving and maximising
// from the tab strip, the tab strip's hint and pop-up menu, the window-level keys and drops.

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "commands/app_main_menu.h"
#include "commands/app_main_menu_data.h"
#include "core/common/file_types.h"
#include "core/files/charset.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "mainform/main_form.h"
#include "preview/web_preview_intf.h"
#include "shell/delay_queue.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"
#include "startpage/start_page.h"

namespace {

// Fixed height in pixels of the tab hint label; its width is worked out for each text in
// ShowTabHint.
constexpr int kTabHintHeight = 26;

// Creates one flat, auto-raised tool button with the band as its Qt parent; the caller still has
// to add it to a layout. The buttons never take keyboard focus, so clicking one leaves the focus
// where it was.
QToolButton* BandButton(QWidget* aBand, const QString& aName, const QString& aCaption,
                        const QString& aHint) {
  auto* button = new QToolButton(aBand);
  button->setObjectName(aName);
  button->setText(aCaption);
  button->setToolTip(aHint);
  // The caption is a one-letter symbol; assistive technology reads the hint instead.
  button->setAccessibleName(aHint);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Keeps only the four keyboard modifiers, so extra flags such as Qt::KeypadModifier do not make
// Ctrl+1 pressed on the keypad fail the equality tests in PreviewKey and eventFilter.
Qt::KeyboardModifiers KeyModifiers(const QKeyEvent* aKey) {
  return aKey->modifiers() &
         (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

}  // namespace

// --- window buttons ---------------------------------------------------------------------------

void TfrmMainCustom::BuildWindowButtons(QWidget* aBand, QLayout* aLayout) {
  // The caption bar's toolbar has one button, the searchable menu; the native frame keeps its
  // own caption, so the button sits at the right end of the band.
  FBtnCaptionMainMenu =
      BandButton(aBand, QStringLiteral("CaptionbarButtons"), QStringLiteral("Main Menu"),
                 QStringLiteral("Search-able Main Menu"));
  // The second menu button starts hidden, and UpdateWindowButtons hides it again whenever the
  // window is not maximised; nothing in this file shows it.
  FBtnMainMenu = BandButton(aBand, QStringLiteral("btnMainMenu"), QStringLiteral("Tesselo"),
                            QStringLiteral("Press F10 for menu"));
  FBtnMainMenu->hide();
  FBtnMinimizeWin = BandButton(aBand, QStringLiteral("btnMinimizeWin"), QStringLiteral("-"),
                               QStringLiteral("Minimize Window"));
  FBtnMinimizeWin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
  // Maximise or restore, as the window's state says (UpdateWindowButtons).
  FBtnRestoreWin = BandButton(aBand, QStringLiteral("btnRestoreWin"), QString(), QString());
  FBtnCloseWin = BandButton(aBand, QStringLiteral("btnCloseWin"), QStringLiteral("X"),
                            QStringLiteral("Close Window"));
  FBtnCloseWin->setStyleSheet(
      QStringLiteral("QToolButton { color: white; background: #D9302C; padding: 0 8px; }"));
  // The buttons go into the layout in this sequence.
  for (QToolButton* button :
       {FBtnCaptionMainMenu, FBtnMainMenu, FBtnMinimizeWin, FBtnRestoreWin, FBtnCloseWin}) {
    aLayout->addWidget(button);
  }
  // Only the two menu buttons carry TfrmAppMainMenu::kTogglesMenuProperty; the three window
  // buttons do not.
  for (QToolButton* button : {FBtnCaptionMainMenu, FBtnMainMenu}) {
    button->setProperty(TfrmAppMainMenu::kTogglesMenuProperty, true);
  }
  connect(FBtnCaptionMainMenu, &QToolButton::clicked, this, [this] { ToggleSearchableMainMenu(); });
  connect(FBtnMainMenu, &QToolButton::clicked, this, [this] { ToggleSearchableMainMenu(); });
  connect(FBtnMinimizeWin, &QToolButton::clicked, this, [this] { showMinimized(); });
  // The restore button takes the same path as a double-click on the blank tab strip, so the normal
  // bounds are saved before maximising.
  connect(FBtnRestoreWin, &QToolButton::clicked, this, [this] { ToggleMaximizedFromTabStrip(); });
  connect(FBtnCloseWin, &QToolButton::clicked, this, [this] { close(); });
}

// Runs on each window-state change (changeEvent) and after RestoreFromMaximized, and needs the
// buttons from BuildWindowButtons to exist.
void TfrmMainCustom::UpdateWindowButtons() {
  // The band's window buttons stand in for the frame's while the window is maximised; a normal
  // window has its frame's own.
  const bool maximized = isMaximized();
  for (QToolButton* button : {FBtnMinimizeWin, FBtnRestoreWin, FBtnCloseWin}) {
    button->setVisible(maximized);
  }
  const QString hint =
      maximized ? QStringLiteral("Restore Window") : QStringLiteral("Maximize Window");
  FBtnRestoreWin->setIcon(style()->standardIcon(maximized ? QStyle::SP_TitleBarNormalButton
                                                          : QStyle::SP_TitleBarMaxButton));
  FBtnRestoreWin->setText(hint);  // shown only where the style has no such icon
  FBtnRestoreWin->setToolTip(hint);
  FBtnRestoreWin->setAccessibleName(hint);
  // On leaving the maximised state btnMainMenu is hidden; while maximised its visibility is left
  // as it was.
  if (!maximized) {
    FBtnMainMenu->hide();
  }
}

// Returns to the last normal bounds that moveEvent, resizeEvent or ToggleMaximizedFromTabStrip
// recorded. The rect is copied before showNormal because the move and resize events that follow
// can overwrite FNormalStateBoundsRect; an invalid rect, as when nothing was recorded, keeps the
// geometry the window system restores.
void TfrmMainCustom::RestoreFromMaximized() {
  const QRect bounds = FNormalStateBoundsRect;
  showNormal();
  if (bounds.isValid()) {
    setGeometry(bounds);
  }
  // Refreshes the buttons at once rather than waiting for the WindowStateChange event.
  UpdateWindowButtons();
}

void TfrmMainCustom::ToggleMaximizedFromTabStrip() {
  if (isMaximized()) {
    RestoreFromMaximized();
  } else {
    // Records the normal geometry before maximising, so RestoreFromMaximized can return to it.
    FNormalStateBoundsRect = geometry();
    showMaximized();
  }
}

void TfrmMainCustom::changeEvent(QEvent* aEvent) {
  QMainWindow::changeEvent(aEvent);
  // The FBtnCloseWin test skips state changes that arrive before BuildWindowButtons has created
  // the buttons.
  if (aEvent->type() == QEvent::WindowStateChange && FBtnCloseWin) {
    UpdateWindowButtons();
  }
}

void TfrmMainCustom::moveEvent(QMoveEvent* aEvent) {
  QMainWindow::moveEvent(aEvent);
  // Moves while the window is hidden touch neither the saved bounds nor the editor.
  if (!isVisible()) {
    return;
  }
  // Only normal-state geometry is recorded; a maximised or minimised rect here would make
  // RestoreFromMaximized restore to the wrong place.
  if (!isMaximized() && !isMinimized()) {
    FNormalStateBoundsRect = geometry();
  }
  if (ICodeEditor* editor = GetActiveCodeEditor()) {
    editor->HandleMainWindowMove();
  }
}

void TfrmMainCustom::resizeEvent(QResizeEvent* aEvent) {
  QMainWindow::resizeEvent(aEvent);
  if (isVisible() && !isMaximized() && !isMinimized()) {
    FNormalStateBoundsRect = geometry();
  }
  // Evening the two panes is deferred; the QPointer skips the call if the window has been
  // destroyed by then, and a hidden window is left alone.
  PostDelayedProc(
      [self = QPointer<TfrmMainCustom>(this)] {
        if (self && self->isVisible()) {
          self->EvenTwoPartsOfTheWindow();
        }
      },
      QStringLiteral("TfrmMainCustom.FormResize"));
}

// --- the searchable menu --------------------------------------------------------------------

void TfrmMainCustom::ToggleSearchableMainMenu() {
  // Works as a toggle: a visible menu is hidden and focus returns to the active editor, or to the
  // window when no editor is open.
  if (TfrmAppMainMenu::IsVisible()) {
    TfrmAppMainMenu::Inst()->hide();
    activateWindow();
    if (ICodeEditor* editor = GetActiveCodeEditor()) {
      editor->FocusEditor();
    } else {
      setFocus();
    }
    return;
  }
  // With no menu instance nothing happens; otherwise the menu slides in from the frame's top-left
  // corner.
  if (TfrmAppMainMenu* menu = TfrmAppMainMenu::Inst()) {
    menu->AnimatedSlideToMainFormCenter(frameGeometry().topLeft(), 300);
  }
}

// --- tab strip --------------------------------------------------------------------------------

bool TfrmMainCustom::HandleTabStripMouse(QEvent* aEvent) {
  // eventFilter calls this only for press, move, double-click and release events, all of which are
  // QMouseEvent, so the cast holds.
  auto* mouse = static_cast<QMouseEvent*>(aEvent);
  // The global position is mapped into the tab bar, so events on the surrounding panel are tested
  // against the same tabs. A point counts as on a tab only inside the bar and over a tab index;
  // the empty bar area after the last tab counts as blank.
  const QPoint inTabs = FTabHeaders->mapFromGlobal(mouse->globalPosition().toPoint());
  const bool onTab = FTabHeaders->rect().contains(inTabs) && FTabHeaders->tabAt(inTabs) >= 0;
  switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) {
        return false;
      }
      FLastMouseDownInTabsHeaderBlankArea = !onTab;
      // Any earlier pending press is dropped first, so a press on a tab, or in a maximised or
      // minimised window, never starts a window move.
      FBlankAreaPressPos.reset();
      if (!onTab && !isMaximized() && !isMinimized()) {
        // Dragging from here moves the window; a click or double-click stays a click.
        FBlankAreaPressPos = mouse->globalPosition().toPoint();
        // Consuming the press keeps the tab bar from reacting to it.
        return true;
      }
      return false;
    case QEvent::MouseMove:
      // Example: with a start-drag distance of 10, a press at (100,5) and a move to (104,8) give a
      // Manhattan length of 7 and keep waiting; a move to (106,10) gives 11 and starts the system
      // move. The press is cleared first, so one drag starts one move.
      if (FBlankAreaPressPos && (mouse->buttons() & Qt::LeftButton) &&
          (mouse->globalPosition().toPoint() - *FBlankAreaPressPos).manhattanLength() >=
              QApplication::startDragDistance()) {
        FBlankAreaPressPos.reset();
        if (windowHandle()) {
          // The window system moves the window (X11 and Wayland alike).
          windowHandle()->startSystemMove();
        }
        return true;
      }
      return false;
    case QEvent::MouseButtonDblClick:
      if (mouse->button() != Qt::LeftButton) {
        return false;
      }
      // A double-click on the blank strip toggles maximised; on a tab it flips the active page's
      // split, but only for a page that has a web preview and is not editor-maximised.
      if (!onTab) {
        ToggleMaximizedFromTabStrip();
        return true;
      }
      if (TFilePageInfo* page = GetActivePageInfo();
          page && page->CanHaveWebPreview() && page->HasWebPreview() &&
          page->SplitterState != TPageSplitterState::pssEditorMaximized) {
        // pssNormal becomes pssEditorMinimized; any other state that gets here becomes pssNormal.
        SetSplitStateBetweenCodeEditorAndPreview(
            page, page->SplitterState == TPageSplitterState::pssNormal
                      ? TPageSplitterState::pssEditorMinimized
                      : TPageSplitterState::pssNormal);
      }
      // A double-click on a tab is not consumed, so the tab bar still receives it.
      return false;
    case QEvent::MouseButtonRelease:
      // Any release ends a pending blank-area press. Focus is given back to the active editor in a
      // deferred call, after the tab bar has handled the release.
      FBlankAreaPressPos.reset();
      PostDelayedProc(
          [self = QPointer<TfrmMainCustom>(this)] {
            if (self && self->isVisible()) {
              if (ICodeEditor* editor = self->GetActiveCodeEditor()) {
                editor->FocusEditor();
              }
            }
          },
          QStringLiteral("TfrmMainCustom.FocusActiveEditor"));
      return false;
    default:
      return false;
  }
}

void TfrmMainCustom::ShowTabHint(const QPoint& aMousePos) {
  // tabAt gives -1 off any tab, and GetPageInfo's result is tested for null. A page with an editor
  // shows its file name, otherwise a page with a web preview shows its URL; anything else hides
  // the hint.
  const TFilePageInfo* page = GetPageInfo(FTabHeaders->tabAt(aMousePos));
  QString text;
  if (page && page->CodeEditor) {
    text = page->GetFileName();
  } else if (page && page->HasWebPreview()) {
    text = page->WebPreview->GetURL();
  }
  if (text.isEmpty()) {
    HideTabHint();
    return;
  }
  // Further mouse moves over the same tab return here, so the hint is not rebuilt or moved while
  // it already shows this text.
  if (text == FTabHintText && FTabHint && FTabHint->isVisible()) {
    return;
  }
  FTabHintText = text;
  if (!FTabHint) {
    // Created once, on first use, as a frameless tool-tip window whose parent is the main window,
    // and reused after that.
    FTabHint = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    FTabHint->setObjectName(QStringLiteral("TabHint"));
    FTabHint->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFE1; border: 1px solid #767676; padding: 0; }"));
    FTabHint->setAlignment(Qt::AlignCenter);
  }
  FTabHint->setText(text);
  // The text's advance plus 12 pixels; e.g. a 188-pixel file name gives a label 200 by 26, its
  // top-left at the mouse's x just below the tab bar.
  const int width = FTabHint->fontMetrics().horizontalAdvance(text) + 12;
  const QPoint at(FTabHeaders->mapToGlobal(QPoint(aMousePos.x(), FTabHeaders->height())));
  FTabHint->setGeometry(at.x(), at.y(), width, kTabHintHeight);
  FTabHint->show();
}

void TfrmMainCustom::HideTabHint() {
  // Clearing the remembered text makes the next ShowTabHint show the hint again, even for the same
  // tab.
  FTabHintText.clear();
  if (FTabHint) {
    FTabHint->hide();
  }
}

// Builds the tab strip's pop-up menu on the first call and reuses it after that; each call sets
// again which actions are visible for the active page, so it belongs right before the menu is
// shown.
QMenu* TfrmMainCustom::TabHeadersMenu() {
  if (!FPmTabHeaders) {
    FPmTabHeaders = new QMenu(this);
    FPmTabHeaders->setObjectName(QStringLiteral("pmTabHeaders"));
    // Adds an action with the main window as the slot's context and names it; the visibility pass
    // below matches on these names.
    const auto add = [this](const QString& aName, const QString& aCaption, auto aSlot) {
      QAction* action = FPmTabHeaders->addAction(aCaption, this, aSlot);
      action->setObjectName(aName);
      return action;
    };
    // Reads the active preview's URL when an action fires, not when the menu is built, so one menu
    // serves every tab; with no preview it gives an empty string.
    const auto previewUrl = [this] {
      const IWebPreview* preview = GetActiveWebPreview();
      return preview ? preview->GetURL() : QString();
    };
#ifdef Q_OS_WIN
    // Captions differ by platform, but the object names do not, so the same visibility rules apply
    // everywhere.
    const QString viewInSystemBrowser = QStringLiteral("View in &IE");
    const QString showInFileManager = QStringLiteral("Show File In &Windows Explorer");
#else
    const QString viewInSystemBrowser = QStringLiteral("View in External &Browser");
    const QString showInFileManager = QStringLiteral("Show File In File &Manager");
#endif
    add(QStringLiteral("actViewInIE"), viewInSystemBrowser,
        [previewUrl] { TTsApp::ViewWebPageInIE(previewUrl()); });
    add(QStringLiteral("actViewInFirefox"), QStringLiteral("View in &Firefox"),
        [previewUrl] { TTsApp::ViewWebPageInFirefox(previewUrl()); });
    add(QStringLiteral("actViewInGoogleChrome"), QStringLiteral("View in &Google Chrome"),
        [previewUrl] { TTsApp::ViewWebPageInGoogleChrome(previewUrl()); });
    // Closing is deferred so the tab is not destroyed while its menu action is still running; the
    // QPointer skips it if the window is gone by then.
    add(QStringLiteral("actCloseTab"), QStringLiteral("Close"), [this] {
      PostDelayedProc(
          [self = QPointer<TfrmMainCustom>(this)] {
            if (self) {
              self->CloseActiveTab();
            }
          },
          QStringLiteral("TfrmMainCustom.actCloseTab"));
    });
    add(QStringLiteral("actCloseOtherTabs"), QStringLiteral("Close All &Other Tabs"),
        [this] { CloseAllOtherTabs(); });
    FPmTabHeaders->addSeparator();
    add(QStringLiteral("actCopyFilePath"), QStringLiteral("Copy File &Path"),
        [this] { CopyActiveFileFullPathToClipboard(); });
    add(QStringLiteral("actShowFileInBuiltinFileBrowser"),
        QStringLiteral("&Show File In Built-in File Browser"),
        [this] { ShowActiveFileInBuiltinFileBrowser(); });
    add(QStringLiteral("actShowFileInWindowsExporer"), showInFileManager,
        [this] { ShowActiveFileInWindowsExplorer(); });
    add(QStringLiteral("actShowFileShellPopupMenu"), QStringLiteral("Show Shell &Menu"),
        [this] { ShowShellContextMenuForActiveFile(); });
  }
  const IWebPreview* preview = GetActiveWebPreview();
  const bool hasUrl = preview && !preview->GetURL().isEmpty();
  const bool hasEditor = GetActiveCodeEditor() != nullptr;
  // Example: an editor page without a preview, among three tabs, shows Close, Close All Other
  // Tabs, Copy File Path and the three Show actions, and hides the three View In actions.
  // actCloseTab and the separator match no rule and stay visible.
  for (QAction* action : FPmTabHeaders->actions()) {
    const QString name = action->objectName();
    if (name.startsWith(QLatin1String("actViewIn"))) {
      action->setVisible(hasUrl);
    } else if (name == QLatin1String("actCloseOtherTabs")) {
      action->setVisible(GetPageCount() > 1);
    } else if (name == QLatin1String("actCopyFilePath") ||
               name.startsWith(QLatin1String("actShow"))) {
      action->setVisible(hasEditor);
    }
  }
  return FPmTabHeaders;
}

// --- keys ---------------------------------------------------------------------------------------

bool TfrmMainCustom::PreviewKey(QKeyEvent* aKey, QWidget* aFocusWidget) {
  // A completion list that is showing gets the key first (the list serves the editor that has
  // the keyboard), then the commands' shortcuts.
  if (ICodeEditor* editor = GetActiveCodeEditor();
      editor && !QApplication::activeModalWidget() &&
      TdmAppMainMenuDataProvider::IsInActiveEditor(aFocusWidget) &&
      editor->HandleCodeCompletionKey(aKey->modifiers(), aKey->key())) {
    return true;
  }
  // Next comes the command table's shortcut dispatch; a key it takes ends here.
  if (TdmAppMainMenuDataProvider* commands = TdmAppMainMenuDataProvider::Inst();
      commands && commands->DispatchShortcut(*aKey, aFocusWidget)) {
    return true;
  }
  // While a modal dialog or a pop-up is open, the window-level keys below do not apply.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    return false;
  }
  // The window the key arrived in (a window system without a window manager may leave Qt
  // without an active window while keys still arrive).
  QWidget* activeWindow = aFocusWidget ? aFocusWidget->window() : QApplication::activeWindow();
  // The searchable menu counts as this window only for F10; every other key is then left to the
  // menu.
  const bool menuActive = TfrmAppMainMenu::IsVisible() && activeWindow == TfrmAppMainMenu::Inst();
  if (activeWindow != this && !menuActive) {
    return false;
  }
  const Qt::KeyboardModifiers modifiers = KeyModifiers(aKey);
  const int key = aKey->key();
  if (key == Qt::Key_F10 && modifiers == Qt::NoModifier) {
    ToggleSearchableMainMenu();
    return true;
  }
  if (menuActive) {
    return false;  // the menu's own keys
  }
  if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    const TFilePageInfo* page = GetActivePageInfo();
    // Escape closes the start page only while another tab remains, so this never leaves the window
    // without tabs; otherwise the key is not consumed.
    if (page && page->IsStartPage() && GetPageCount() > 1) {
      CloseActiveTab();
      return true;
    }
    return false;
  }
  // Ctrl+Tab moves forward and wraps: with 4 pages and page 3 active, (3+1)%4 selects page 0. The
  // key is consumed even when there are no pages.
  if (key == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
    if (GetPageCount() > 0) {
      FTabHeaders->setCurrentIndex((GetActivePageIndex() + 1) % GetPageCount());
    }
    return true;
  }
  // Ctrl+1 to Ctrl+9 select indexes 0 to 8; e.g. Ctrl+3 gives index 2. A number past the page
  // count is consumed and does nothing.
  if (modifiers == Qt::ControlModifier && key >= Qt::Key_1 && key <= Qt::Key_9) {
    const int index = key - Qt::Key_1;
    if (index < GetPageCount()) {
      FTabHeaders->setCurrentIndex(index);
    }
    return true;
  }
  // Last comes the editor's own shortcut handling; the key is consumed only when the editor both
  // handles it and sets cancelDispatch.
  if (ICodeEditor* editor = GetActiveCodeEditor()) {
    bool cancelDispatch = false;
    if (editor->HandleShortcut(aKey->modifiers(), key, cancelDispatch) && cancelDispatch) {
      return true;
    }
  }
  return false;
}

// Handles key, mouse, leave and tool-tip events; anything not consumed here goes on to
// QMainWindow::eventFilter.
bool TfrmMainCustom::eventFilter(QObject* aWatched, QEvent* aEvent) {
  switch (aEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
      // A key travels from the focused widget up through its parents; it is looked at once, when
      // it reaches the widget that has the focus (or the window, when nothing has it).
      if (!aWatched->isWidgetType()) {
        break;
      }
      auto* widget = static_cast<QWidget*>(aWatched);
      QWidget* focus = QApplication::focusWidget();
      // Example: with focus in an editor, a key seen on the editor passes and the same key seen on
      // its parents does not, so PreviewKey runs once; with no focus widget, only a top-level
      // window passes.
      if (focus ? widget != focus : !widget->isWindow()) {
        break;
      }
      auto* key = static_cast<QKeyEvent*>(aEvent);
      if (aEvent->type() == QEvent::ShortcutOverride) {
        // Keys of ours must arrive as key presses, not run a Qt shortcut of some widget.
        const TdmAppMainMenuDataProvider* commands = TdmAppMainMenuDataProvider::Inst();
        const bool ctrlOnly = KeyModifiers(key) == Qt::ControlModifier;
        // Accepting a ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing a
        // widget's shortcut. The list matches the command table's shortcuts and the F10, Ctrl+Tab
        // and Ctrl+1 to Ctrl+9 cases in PreviewKey.
        const bool ours = (commands && commands->WouldDispatchShortcut(*key, focus)) ||
                          (key->key() == Qt::Key_F10 && KeyModifiers(key) == Qt::NoModifier) ||
                          (ctrlOnly && key->key() == Qt::Key_Tab) ||
                          (ctrlOnly && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9);
        // While a modal dialog is open the override is declined, so the dialog's own shortcuts
        // still work.
        if (ours && !QApplication::activeModalWidget()) {
          aEvent->accept();
          return true;
        }
        break;
      }
      if (PreviewKey(key, focus)) {
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      if (aWatched == FTabHeaders || aWatched == FPnlTabHeaders) {
        // Strip events that HandleTabStripMouse does not take go on to the base filter.
        return HandleTabStripMouse(aEvent) || QMainWindow::eventFilter(aWatched, aEvent);
      }
      // Double-clicking the splitter handle before the second widget evens the editors and the
      // previews.
      if (aEvent->type() == QEvent::MouseButtonDblClick &&
          aWatched == FSplitEditorsPreviews->handle(1)) {
        EvenTwoPartsOfTheWindow();
        return true;
      }
      break;
    case QEvent::MouseMove:
      // HandleTabStripMouse sees moves first, so a move that starts a window drag shows no hint.
      if ((aWatched == FTabHeaders || aWatched == FPnlTabHeaders) && HandleTabStripMouse(aEvent)) {
        return true;
      }
      // Only the tab bar itself, not the panel around it, drives the hint, and leaving the bar
      // hides it.
      if (aWatched == FTabHeaders) {
        ShowTabHint(static_cast<QMouseEvent*>(aEvent)->position().toPoint());
      }
      break;
    case QEvent::Leave:
      if (aWatched == FTabHeaders) {
        HideTabHint();
      }
      break;
    case QEvent::ToolTip:
      if (aWatched == FTabHeaders) {
        // Qt's own tool tip on the tab bar is swallowed so it does not show alongside the tab
        // hint.
        return true;  // the tab hint above says it
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(aWatched, aEvent);
}

// --- drops ---------------------------------------------------------------------------------------

namespace {

// Files, addresses and text are taken; a move is answered as a copy, so the source never
// deletes what it dragged here.
void AcceptDrop(QDropEvent* aEvent) {
  // Example: a proposed MoveAction is answered with CopyAction, and a CopyAction or LinkAction is
  // kept. Data with neither URLs nor text is not accepted.
  if (aEvent->mimeData()->hasUrls() || aEvent->mimeData()->hasText()) {
    aEvent->setDropAction(aEvent->proposedAction() == Qt::MoveAction ? Qt::CopyAction
                                                                     : aEvent->proposedAction());
    aEvent->accept();
  }
}

}  // namespace

void TfrmMainCustom::dragEnterEvent(QDragEnterEvent* aEvent) {
  AcceptDrop(aEvent);
}

void TfrmMainCustom::dragMoveEvent(QDragMoveEvent* aEvent) {
  AcceptDrop(aEvent);
}

void TfrmMainCustom::dropEvent(QDropEvent* aEvent) {
  // The drop is read first, then accepted by the same rule as enter and move.
  HandleDrop(*aEvent->mimeData());
  AcceptDrop(aEvent);
}

// Turns the dropped data into either one URL or a list of local files, never both. Opening is
// deferred, so the drop handler returns before any file is opened.
void TfrmMainCustom::HandleDrop(const QMimeData& aData) {
  QString url;
  QStringList files;
  // Local-file URLs are collected; of the other URLs only the first that IsUrl accepts is kept.
  for (const QUrl& dropped : aData.urls()) {
    if (dropped.isLocalFile()) {
      files.append(dropped.toLocalFile());
    } else if (url.isEmpty() && tesselo::IsUrl(dropped.toString().toStdString())) {
      url = dropped.toString();
    }
  }
  // A URL wins over files: a web link dropped together with local files opens only the link.
  if (!url.isEmpty()) {
    files.clear();
  } else if (files.isEmpty() && aData.hasText()) {
    const QString text = aData.text().trimmed();
    if (QFileInfo(text).isFile()) {
      files.append(text);
    } else if (tesselo::IsUrl(text.toStdString())) {
      url = text;
    }
  }
  if (url.isEmpty() && files.isEmpty()) {
    return;
  }
  PostDelayedProc(
      [self = QPointer<TfrmMainCustom>(this), files, url] {
        if (self) {
          self->OpenDroppedItems(files, url);
        }
      },
      QStringLiteral("TfrmMainCustom.DropFiles"));
}

// A URL opens in a new web-preview tab and ends here. Otherwise each file gets exactly one outcome
// (missing, folder, image, not text, or opened), and the problems are shown together at the end.
void TfrmMainCustom::OpenDroppedItems(const QStringList& aFiles, const QString& aUrl) {
  if (!aUrl.isEmpty()) {
    OpenUrlInNewWebPreviewTab(aUrl, true);
    return;
  }
  QStringList problems;
  QString folder;
  for (const QString& file : aFiles) {
    const QFileInfo info(file);
    const std::string path = info.absoluteFilePath().toStdString();
    if (!info.exists()) {
      problems.append(QStringLiteral("\"%1\" no longer exists.").arg(file));
    } else if (info.isDir()) {
      // Only the first dropped folder is kept; later folders are passed over without a message.
      if (folder.isEmpty()) {
        folder = info.absoluteFilePath();
      }
    } else if (tesselo::IsImageFile(path)) {
      problems.append(QStringLiteral("\"%1\": %2").arg(info.fileName(), kImageFilesNotSupported));
    } else if (!TTsApp::IsFileSupported(info.fileName()) && !tesselo::IsTextFile(path)) {
      problems.append(QStringLiteral("\"%1\" is not a text file; Tesselo edits HTML, CSS, "
                                     "JavaScript and other text files.")
                          .arg(info.fileName()));
    } else {
      // IsReadOnlyFile's answer is passed on as the read-only argument.
      OpenFile(info.absoluteFilePath(), tesselo::IsReadOnlyFile(path), true, nullptr);
    }
  }
  // A folder is shown in the start page's file browser, to pick files from.
  if (!folder.isEmpty()) {
    ActivateStartPage();
    // The folder is browsed only when the start page frame exists.
    if (FStartPageFrame) {
      FStartPageFrame->BrowseFileInBuiltInFileBrowser(folder, QString());
    }
  }
  if (!problems.isEmpty()) {
    // One info box lists each problem on its own line; e.g. two missing files give two lines.
    ShowInfoBox(problems.join(QLatin1Char('\n')));
  }
}
