// The base editor frame: layout, toolbar, the ICodeEditor operations, edit and interface-update
// reactions, the Enter key with indentation. Documents are in editor_document.cpp, the background
// parse and navigation tree in editor_parse.cpp.
#include "editors/editor_frame.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "controls/floating_notice.h"
#include "controls/theme_icon.h"
#include "core/editing/symbol_info.h"
#include "core/parsers/token.h"
#include "editors/code_editor.h"
#include "editors/completion_session.h"
#include "editors/document_journal.h"
#include "editors/document_prompts.h"
#include "editors/light_mode_loader.h"
#include "editors/text_document.h"
#include "shell/delay_queue.h"
#include "shell/edit_trace.h"
#include "shell/msg_hub.h"
#include "shell/one_shot_timers.h"
#include "shell/ts_app.h"

namespace {

// Post-increment hands out the old value, so ids start at 1 and rise by one per frame; the atomic
// keeps them distinct even if frames are built on several threads.
std::int64_t NextEditorId() {
  static std::atomic<std::int64_t> next{1};
  return next++;
}

// Splitter width in pixels given to the unfolded pane, both at start-up and each time it unfolds.
constexpr int kNavPaneWidth = 201;
// Width of the narrow strip left when the pane is folded, enough for its header button.
constexpr int kNavPaneFoldedWidth = 30;

}  // namespace

// The initialisers hand FEditor, FPrompts and FEditorId to the document and the editor and
// document to the light-mode loader, so each must already exist when its user is built; the parse
// scheduler gets three callbacks: start an idle parse, handle a task message, and note a task's
// end.
TfraBaseEditor::TfraBaseEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent)
    : QWidget(aParent),
      FEditor(new TnuCodeEditor(this)),
      FPageId(aPageId),
      FEditorId(NextEditorId()),
      FPrompts(std::make_unique<TDocumentPromptBoxes>()),
      FDocument(new TTextDocument(FEditorId, *FEditor, *FPrompts, this)),
      FLightMode(new TLightModeLoader(*FEditor, *FDocument, this)),
      FParses(new TParseScheduler({[this] { StartIdleParse(); },
                                   [this](int aMsgId, const std::any& aPayload) {
                                     HandleParseTaskMessage(aMsgId, aPayload);
                                   },
                                   [this] { OnParseTaskEnd(); }},
                                  this)),
      FCurrSymbol(std::make_unique<tesselo::TNuSymbolInfo>()) {
  // Checked only after every initialiser has run; SplitState and SetSplitState pass FPageId to the
  // main form, so a frame without it is refused by throwing out of the constructor.
  if (!aPageId) {
    throw std::invalid_argument("aPageId must be passed in!");
  }
  setObjectName(QStringLiteral("fraBaseEditor"));
  // The layout must come first: WireEditor installs an event filter on FLblLineColTop, which
  // BuildToolbar creates.
  BuildLayout();
  WireEditor();
  // After the frame's own reaction to an edit: the list's token follows the edit once the frame
  // has counted it.
  FCompletion = new TCompletionSession(*FEditor, *this, this);
  WireDocument();
  WireLightMode();
  FDocument->SetFileName(aFileName);
  // Both a main-form tab switch and an editor switch go to the same handler, which works out from
  // the manager whether this frame is now active.
  TMsgHub::Listen(&TMsgHub::mainFormTabSwitched, this, &TfraBaseEditor::OnTabSwitched);
  TMsgHub::Listen(&TMsgHub::codeEditorSwitched, this, &TfraBaseEditor::OnTabSwitched);
  TMsgHub::Listen(&TMsgHub::mainFormSplitStateChanged, this, &TfraBaseEditor::OnSplitStateChanged);
  // The editor's own set-up runs once its window exists, after the derived constructors.
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (self) {
          self->InitCodeEditor();
        }
      },
      QStringLiteral("TfraBaseEditor.InitCodeEditor"));
  // A second label refresh is queued on the one-shot timers; the QPointer turns it into a no-op if
  // the frame is destroyed first.
  TOneShotTimers::Inst().AddTimerProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (self) {
          self->RefreshLabels();
        }
      },
      100);
}

TfraBaseEditor::~TfraBaseEditor() {
  // Listening stops first so no hub signal reaches a frame that is halfway through destruction.
  TMsgHub::StopListening(this);
  // The QPointer yields null once the floating toolbar is gone, and deleting null does nothing, so
  // this is harmless if it was never created.
  delete FFloatingToolbar.data();
  FreeInplaceEdit();
}

// Builds the toolbar, then a horizontal splitter with the navigation pane on the left and the
// editor panel on the right, stacked under the toolbar.
void TfraBaseEditor::BuildLayout() {
  BuildToolbar();
  FPnlNav = new QWidget(this);
  FPnlNav->setObjectName(QStringLiteral("pnlNav"));
  auto* navLayout = new QVBoxLayout(FPnlNav);
  navLayout->setContentsMargins(0, 0, 0, 0);
  navLayout->setSpacing(0);
  FHdrNav = new QToolButton(FPnlNav);
  FHdrNav->setObjectName(QStringLiteral("hdrNav"));
  FHdrNav->setText(QStringLiteral(" Navigation"));
  FHdrNav->setAccessibleName(QStringLiteral("Navigation"));
  FHdrNav->setCheckable(true);
  FHdrNav->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FHdrNav->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FTreeNav = new QTreeWidget(FPnlNav);
  FTreeNav->setObjectName(QStringLiteral("treeNav"));
  FTreeNav->setAccessibleName(QStringLiteral("Document outline"));
  FTreeNav->setHeaderHidden(true);
  FTreeNav->setIndentation(14);
  FTreeNav->setUniformRowHeights(true);
  // The outline uses the editor's default font at 10 points so its entries look like the source.
  QFont treeFont(TnuCodeEditor::DefaultFontName(), 10);
  FTreeNav->setFont(treeFont);
  navLayout->addWidget(FHdrNav);
  navLayout->addWidget(FTreeNav, 1);

  FSplitNav = new QSplitter(Qt::Horizontal, this);
  FSplitNav->setObjectName(QStringLiteral("SplitNav"));
  FSplitNav->setHandleWidth(6);
  // The editor sits in a panel of its own so a language frame can put a strip above it.
  auto* pnlEditor = new QWidget(this);
  pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
  FEditorPanelLayout = new QVBoxLayout(pnlEditor);
  FEditorPanelLayout->setContentsMargins(0, 0, 0, 0);
  FEditorPanelLayout->setSpacing(0);
  FEditorPanelLayout->addWidget(FEditor, 1);
  FEditor->setAccessibleName(QStringLiteral("Source code"));
  FSplitNav->addWidget(FPnlNav);
  FSplitNav->addWidget(pnlEditor);
  // Stretch factor 1 on the editor panel gives it any extra width, so resizing the frame leaves
  // the pane at its set width.
  FSplitNav->setStretchFactor(1, 1);
  FSplitNav->setSizes({kNavPaneWidth, 800});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FPnlToolbar);
  layout->addWidget(FSplitNav, 1);

  // The pane starts folded: a narrow strip with its header.
  connect(FHdrNav, &QToolButton::toggled, this, &TfraBaseEditor::SetNavHeaderUnfolded);
  // Toggled fires only on a change, so the button is checked and then unchecked to make
  // SetNavHeaderUnfolded run once with false and put the folded look in place.
  FHdrNav->setChecked(true);
  FHdrNav->setChecked(false);
  connect(FTreeNav, &QTreeWidget::itemSelectionChanged, this, &TfraBaseEditor::OnNavTreeSelection);
  connect(FTreeNav, &QTreeWidget::itemDoubleClicked, this, [this] { FocusEditor(); });
  connect(FTreeNav, &QTreeWidget::itemActivated, this, [this] { FocusEditor(); });
  connect(FTreeNav, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* aItem) {
    // A single child without UserRole data is a placeholder that makes the item expandable; on
    // first expansion it is replaced by the real children, and later expansions find real data and
    // do nothing.
    if (aItem->childCount() == 1 && !aItem->child(0)->data(0, Qt::UserRole).isValid()) {
      delete aItem->takeChild(0);
      FillTreeChildren(aItem);
    }
  });
}

void TfraBaseEditor::SetNavHeaderUnfolded(bool aUnfolded) {
  // Once HideNavPane has run, folding and unfolding are ignored; nothing in this file clears
  // FNavPaneHidden.
  if (FNavPaneHidden) {
    return;
  }
  FTreeNav->setVisible(aUnfolded);
  // The caption with its count is shown only when unfolded; folded, the header shows just its
  // arrow.
  FHdrNav->setText(aUnfolded ? NavCaption(FTreeNav->topLevelItemCount()) : QString());
  FHdrNav->setArrowType(aUnfolded ? Qt::LeftArrow : Qt::RightArrow);
  // Handle 1 sits between pane and editor; disabling it while folded stops the strip from being
  // dragged wider.
  FSplitNav->handle(1)->setEnabled(aUnfolded);
  FSplitNav->setSizes({aUnfolded ? kNavPaneWidth : kNavPaneFoldedWidth, width()});
  if (aUnfolded) {
    // The tree is filled only when the pane opens, so a folded pane costs no tree building.
    RebuildNavTree();
  }
}

QString TfraBaseEditor::NavCaption(int aCount) const {
  // For example 12 top-level items give " Navigation (12)", with the same leading space as the
  // plain header text.
  return QStringLiteral(" Navigation (%1)").arg(aCount);
}

bool TfraBaseEditor::IsNavPaneFolded() const {
  // The header's checked state is the unfolded state, since its toggled signal drives
  // SetNavHeaderUnfolded.
  return !FHdrNav->isChecked();
}

QWidget* TfraBaseEditor::NavHeader() const {
  return FHdrNav;
}

void TfraBaseEditor::HideNavPane() {
  FNavPaneHidden = true;
  FPnlNav->hide();
  FSplitNav->handle(1)->hide();
}

void TfraBaseEditor::InsertAboveEditor(QWidget* aWidget) {
  // Index 0 puts the widget above the editor, which was added first with stretch 1.
  FEditorPanelLayout->insertWidget(0, aWidget);
}

void TfraBaseEditor::BuildToolbar() {
  FPnlToolbar = new QWidget(this);
  FPnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  // The toolbar's fixed height in pixels, whatever its buttons need.
  FPnlToolbar->setFixedHeight(50);
  // The bare toolbar doubles as the handle between editor and preview.
  FPnlToolbar->installEventFilter(this);
  auto* bar = new QHBoxLayout(FPnlToolbar);
  bar->setContentsMargins(6, 4, 8, 4);
  bar->setSpacing(2);
  auto* btnNew = new QToolButton(FPnlToolbar);
  btnNew->setIcon(ThemeIcon(QStringLiteral("document-new")));
  btnNew->setAccessibleName(QStringLiteral("New File"));
  btnNew->setIconSize(QSize(24, 24));
  btnNew->setAutoRaise(true);
  btnNew->setToolTip(QStringLiteral("New File"));
  // InstantPopup makes the whole button open the menu; it has no action of its own.
  btnNew->setPopupMode(QToolButton::InstantPopup);
  auto* newMenu = new QMenu(btnNew);
  // The New and Open buttons run the program's commands by name.
  const std::pair<QString, QString> newCommands[] = {
      {QStringLiteral("New &Html File"), QStringLiteral("NewHtmlFile")},
      {QStringLiteral("New &CSS File"), QStringLiteral("NewCssFile")},
      {QStringLiteral("New &JavaScript File"), QStringLiteral("NewJsFile")},
      {QStringLiteral("New &Text File"), QStringLiteral("NewTxtFile")}};
  for (const auto& [caption, cmdName] : newCommands) {
    // The command name is copied into each lambda so every action runs its own command after the
    // loop's variables are gone.
    newMenu->addAction(caption, this, [name = cmdName] { TsApp().ExecCmd(name); });
  }
  btnNew->setMenu(newMenu);
  bar->addWidget(btnNew);
  // Makes an auto-raised 24-pixel button whose click runs aSlot and then queues a focus return to
  // the editor.
  const auto button = [this, bar](const QIcon& aIcon, const QString& aHint, auto aSlot) {
    auto* b = new QToolButton(FPnlToolbar);
    b->setIcon(aIcon);
    b->setIconSize(QSize(24, 24));
    b->setToolTip(aHint);
    // Read out without the shortcut, which assistive technology announces from the tooltip.
    b->setAccessibleName(aHint.section(QStringLiteral(" ["), 0, 0));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [this, aSlot] {
      aSlot();
      // After any toolbar action the editor has the keyboard again.
      PostDelayedProc(
          [self = QPointer<TfraBaseEditor>(this)] {
            // Focus returns only while the window is still active, so the editor does not grab
            // focus after the user has switched to another application.
            if (self && self->window()->isActiveWindow()) {
              self->FocusEditor();
            }
          },
          QStringLiteral("TfraBaseEditor.FocusAfterAction"));
    });
    bar->addWidget(b);
    return b;
  };

  auto* btnOpen =
      button(ThemeIcon(QStringLiteral("document-open")), QStringLiteral("Open [Ctrl + O]"),
             [] { TsApp().ExecCmd(QStringLiteral("FileOpenFile")); });
  btnOpen->setObjectName(QStringLiteral("btnOpen"));
  auto* btnRecent =
      button(ThemeIcon(QStringLiteral("document-open-recent")),
             QStringLiteral("Show Recent Files [Shift + Ctrl + R]"), [] {
               TsApp().ExecCmd(QStringLiteral("FileShowMRU"));
               // The notice is shown after the command has run.
               TFloatingNotice::Show(QStringLiteral("Press [ESC] to close the Start Page tab"), 500,
                                     120, 3000);
             });
  btnRecent->setObjectName(QStringLiteral("btnRecentFiles"));
  FBtnSave = button(ThemeIcon(QStringLiteral("document-save")), QStringLiteral("Save [Ctrl + S]"),
                    [this] { Save(false); });
  FBtnSave->setObjectName(QStringLiteral("btnSave"));
  auto* saveMenu = new QMenu(FBtnSave);
  saveMenu->addAction(QStringLiteral("Save &As..."), this, [this] { SaveAsUsingDlg(); });
  FBtnSave->setMenu(saveMenu);
  // The main part of the button saves; its arrow opens the Save As menu.
  FBtnSave->setPopupMode(QToolButton::MenuButtonPopup);
  FBtnUndo = button(ThemeIcon(QStringLiteral("edit-undo")), QStringLiteral("Undo [Ctrl + Z]"),
                    [this] { FEditor->Send(TnuCodeEditor::SCI_UNDO); });
  FBtnRedo =
      button(ThemeIcon(QStringLiteral("edit-redo")), QStringLiteral("Redo [Ctrl + Shift + Z]"),
             [this] { FEditor->Send(TnuCodeEditor::SCI_REDO); });
  // The freedesktop names have no word-wrap icon: Adwaita's name, then Breeze's.
  FBtnWrap = button(ThemeIcon(QStringLiteral("view-wrapped"), {QStringLiteral("text-wrap")}),
                    QStringLiteral("Toggle Line Wrapping [Ctrl + Shift + W]"),
                    [this] { ToggleWordWrapping(); });
  // Checkable so ToggleWordWrapping can show the wrap state on it.
  FBtnWrap->setCheckable(true);
  FBtnBeautify =
      button(ThemeIcon(QStringLiteral("format-indent-more")),
             QStringLiteral("Auto Format [Ctrl + Alt + F]"), [this] { FormatSourceCode(); });
  FBtnBeautify->setObjectName(QStringLiteral("btnBeautify"));
  // Search opens the find window and leaves it the focus, so it is not one of the buttons above
  // that give the editor the focus back.
  auto* btnSearch = new QToolButton(FPnlToolbar);
  btnSearch->setIcon(ThemeIcon(QStringLiteral("edit-find")));
  btnSearch->setAccessibleName(QStringLiteral("Search"));
  btnSearch->setIconSize(QSize(24, 24));
  btnSearch->setAutoRaise(true);
  btnSearch->setToolTip(QStringLiteral("Search [Ctrl + F]"));
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  connect(btnSearch, &QToolButton::clicked, this, [] { TsApp().ExecCmd(QStringLiteral("Find")); });
  bar->addWidget(btnSearch);
  auto* searchMenu = new QMenu(btnSearch);
  searchMenu->addAction(QStringLiteral("Find &Next"), this,
                        [] { TsApp().ExecCmd(QStringLiteral("FindNext")); });
  btnSearch->setMenu(searchMenu);
  btnSearch->setPopupMode(QToolButton::MenuButtonPopup);
  // The stretch pushes the preview toggle and the two labels to the right end of the bar.
  bar->addStretch(1);
  FBtnTogglePreview = new QToolButton(FPnlToolbar);
  FBtnTogglePreview->setObjectName(QStringLiteral("btnTogglePreview"));
  FBtnTogglePreview->setIcon(ThemeIcon(QStringLiteral("view-fullscreen")));
  FBtnTogglePreview->setAccessibleName(QStringLiteral("Maximize/Restore Code Editor"));
  FBtnTogglePreview->setIconSize(QSize(24, 24));
  FBtnTogglePreview->setAutoRaise(true);
  FBtnTogglePreview->setCheckable(true);
  FBtnTogglePreview->setToolTip(QStringLiteral("Maximize/Restore Code Editor [F11]"));
  connect(FBtnTogglePreview, &QToolButton::clicked, this, [this] { ToggleWebPreview(); });
  bar->addWidget(FBtnTogglePreview);

  // Shows line:column; clicks on it are caught by the event filter installed in WireEditor and
  // open the go-to-line dialog.
  FLblLineColTop = new QLabel(FPnlToolbar);
  FLblLineColTop->setObjectName(QStringLiteral("lblLineColTop"));
  FLblLineColTop->setFont(QFont(TnuCodeEditor::DefaultFontName()));
  FLblLineColTop->setStyleSheet(QStringLiteral("color: grey;"));
  auto* separator = new QFrame(FPnlToolbar);
  separator->setFrameShape(QFrame::VLine);
  separator->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
  // Shows the document's encoding name, filled in by RefreshLabels.
  FLblEncodingTop = new QLabel(FPnlToolbar);
  FLblEncodingTop->setObjectName(QStringLiteral("lblEncodingTop"));
  FLblEncodingTop->setStyleSheet(QStringLiteral("color: grey;"));
  bar->addWidget(FLblLineColTop);
  bar->addSpacing(6);
  bar->addWidget(separator);
  bar->addSpacing(6);
  bar->addWidget(FLblEncodingTop);
}

void TfraBaseEditor::WireEditor() {
  connect(FEditor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int, int aModificationType, const char*, int, int, int, int, int, int, int) {
            OnModified(aModificationType);
          });
  connect(FEditor, &QsciScintillaBase::SCN_UPDATEUI, this, &TfraBaseEditor::OnUpdateUi);
  connect(FEditor, &QsciScintillaBase::SCN_CHARADDED, this,
          [this](int aChar) { CharAdded(aChar); });
  connect(FEditor, &QsciScintillaBase::SCN_MODIFYATTEMPTRO, this,
          &TfraBaseEditor::ShowReadOnlyNotice);
  // Files dragged onto the text open as a drop on the window does. The component takes every
  // drag of addresses itself and announces them one by one while the drop is delivered; they
  // are handed on together once it has returned, so the window sees one drop.
  auto dropped = std::make_shared<QList<QUrl>>();
  connect(FEditor, &QsciScintillaBase::SCN_URIDROPPED, this, [this, dropped](const QUrl& aUrl) {
    if (dropped->isEmpty()) {
      PostDelayedProc(
          [self = QPointer<TfraBaseEditor>(this), dropped] {
            QMimeData data;
            data.setUrls(*dropped);
            // Cleared before the checks below, so the next drop starts a fresh batch even if the
            // frame or main window is gone.
            dropped->clear();
            if (self && TsApp().MainFormWindow() && !TsApp().IsQuiting()) {
              TsApp().GetMainForm().HandleDrop(data);
            }
          },
          QStringLiteral("TfraBaseEditor.FilesDropped"));
    }
    dropped->append(aUrl);
  });
  // The viewport gets its own filter because mouse and pointer context-menu events arrive there,
  // not at the editor widget.
  FEditor->installEventFilter(this);
  FEditor->viewport()->installEventFilter(this);
  FLblLineColTop->installEventFilter(this);
}

// --- edits and interface updates -------------------------------------------------------------

void TfraBaseEditor::OnModified(int aModificationType) {
  // Only inserted or deleted text counts; style, marker and other modification kinds leave parse
  // and journal alone.
  if (!(aModificationType &
        (TnuCodeEditor::SC_MOD_INSERTTEXT | TnuCodeEditor::SC_MOD_DELETETEXT))) {
    return;
  }
  FParses->NoteEdit();  // loading changes the text too: an earlier parse no longer describes it
  // While a file loads, the change is neither recorded, journaled, re-parsed on idle nor
  // broadcast.
  if (FDocument->IsLoading()) {
    return;
  }
  EditTrace::Edit();
  // Restarts the timer that measures time since the last edit.
  FLastEdited.start();
  FDocument->Journal()->Edited();
  FParses->ScheduleIdle();
  emit TMsgHub::Inst().codeEditorModified(this, GetFileName());
  // Runs last, after the parse is scheduled and the edit broadcast.
  AfterTextEdited();
}

void TfraBaseEditor::OnUpdateUi(int aUpdated) {
  // Hidden frames skip all interface work; OnTabSwitched and OnSplitStateChanged reposition the
  // layer when the frame becomes active again.
  if (!isVisible()) {
    return;
  }
  if (!(aUpdated & TnuCodeEditor::SC_UPDATE_CONTENT) || !IsParseBehindText()) {
    QueueCodeBlockLayerUpdate();  // else the parse of the new text moves it when it lands
  }
  if (aUpdated & TnuCodeEditor::SC_UPDATE_CONTENT) {
    UpdateLineNumberWidth();
  }
  // The floating toolbar is moved only on scrolling here; clicks and key releases queue it from
  // the event filter.
  if ((aUpdated & (TnuCodeEditor::SC_UPDATE_V_SCROLL | TnuCodeEditor::SC_UPDATE_H_SCROLL)) &&
      CanShowFloatingToolbar()) {
    QueueFloatingToolbarUpdate();
  }
  // Label and button refresh is deferred so a burst of updates from one keystroke does not rebuild
  // them inline.
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (self) {
          self->RefreshLabels();
          self->RefreshActions();
        }
      },
      QStringLiteral("TfraBaseEditor.UpdateLabels"));
  const bool selection = aUpdated & TnuCodeEditor::SC_UPDATE_SELECTION;
  const bool content = aUpdated & TnuCodeEditor::SC_UPDATE_CONTENT;
  // A caret move with no text change either steers an open completion list, or else makes the
  // outline select the caret's item, unless the move came from selecting an outline item, which
  // would loop.
  if (selection && !content && FCompletion->IsListMine()) {
    FCompletion->FollowCaret();
  } else if (selection && !content && !FSyncingCodeEditorWithNavTreeItem) {
    PostDelayedProc(
        [self = QPointer<TfraBaseEditor>(this)] {
          if (self) {
            self->SelectTreeItemOfCaret();
          }
        },
        QStringLiteral("TfraBaseEditor.SelectTreeItemOfCaret"));
  }
  // Runs after all of the frame's own reactions.
  AfterUpdateUi(aUpdated);
}

void TfraBaseEditor::RefreshLabels() {
  FLblLineColTop->setText(QStringLiteral("%1:%2")
                              .arg(FEditor->GetCurrentLineNo() + 1)
                              .arg(FEditor->GetCurrentColumnNo() + 1));
  FLblEncodingTop->setText(QString::fromStdString(FDocument->Encoding().Name));
}

void TfraBaseEditor::RefreshActions() {
  // Greyed while there is nothing to save; the button stays usable for its Save As menu. This
  // runs after every keystroke: the icon is looked up again only when the state changes.
  const bool canSave = FDocument->CanSave();
  // The last state is kept as an int; the icon is rebuilt only when it differs from canSave taken
  // as 0 or 1.
  if (FSaveIconShowsSavable != static_cast<int>(canSave)) {
    FSaveIconShowsSavable = static_cast<int>(canSave);
    const QIcon save = ThemeIcon(QStringLiteral("document-save"));
    // A disabled-mode pixmap is set as the normal icon, so the button looks greyed yet stays
    // clickable for its menu.
    FBtnSave->setIcon(canSave ? save : QIcon(save.pixmap(QSize(24, 24), QIcon::Disabled)));
  }
  FBtnUndo->setEnabled(FEditor->Send(TnuCodeEditor::SCI_CANUNDO) != 0);
  FBtnRedo->setEnabled(FEditor->Send(TnuCodeEditor::SCI_CANREDO) != 0);
}

// --- focus and keys --------------------------------------------------------------------------

bool TfraBaseEditor::FocusEditor() {
  // Returns false without moving focus when the editor is disabled or hidden, so callers can
  // choose another target.
  if (!FEditor->isEnabled() || !FEditor->isVisible()) {
    return false;
  }
  FEditor->SetEditorFocus(true);
  return true;
}

void TfraBaseEditor::SetFocus() {
  if (isEnabled() && FEditor->isEnabled() && FEditor->isVisible()) {
    FEditor->SetEditorFocus(true);
  } else {
    // When the editor cannot take focus, the frame takes it so the keyboard still lands in this
    // page.
    setFocus();
  }
}

bool TfraBaseEditor::IsEditorActiveAndFocused() const {
  // Both conditions are needed: keyboard focus in the editor, and this frame being the manager's
  // active editor.
  if (!FEditor->hasFocus() || !TsApp().MainFormWindow()) {
    return false;
  }
  try {
    return TsApp().GetCodeEditorsMgr().GetActiveCodeEditor() == this;
  } catch (const std::logic_error&) {
    return false;
  }
}

bool TfraBaseEditor::HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch) {
  aCancelDispatch = false;
  // Only plain, Shift or Ctrl combined with Return or Enter are handled; anything with Alt or Meta
  // goes on to the editor.
  const Qt::KeyboardModifiers mods =
      aShift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool allowedMods =
      mods == Qt::NoModifier || mods == Qt::ShiftModifier || mods == Qt::ControlModifier;
  if (!allowedMods || (aKey != Qt::Key_Return && aKey != Qt::Key_Enter) ||
      !IsEditorActiveAndFocused()) {
    return false;
  }
  QString indentation;
  // At the start of a line nothing is copied, so the new line gets no indentation.
  if (!FEditor->IsCurrPosAtLineStart()) {
    const long line = FEditor->GetCurrentLineNo();
    const long start =
        FEditor->Send(TnuCodeEditor::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end =
        FEditor->Send(TnuCodeEditor::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const QString lineText = FEditor->GetTextRange_CharPos(FEditor->BytePosToCharPos(start),
                                                           FEditor->BytePosToCharPos(end));
    qsizetype n = 0;
    // Counts leading spaces and tabs: with the line "    foo" and the caret after "foo", four
    // spaces are carried over.
    while (n < lineText.size() &&
           (lineText[n] == QLatin1Char(' ') || lineText[n] == QLatin1Char('\t'))) {
      ++n;
    }
    indentation = lineText.left(n);  // a blank line keeps all of its white space
  }
  // The line break follows the document's end-of-line mode, CRLF, CR, or LF for anything else.
  const int eolMode = static_cast<int>(FEditor->Send(TnuCodeEditor::SCI_GETEOLMODE));
  const QString eol = eolMode == TnuCodeEditor::SC_EOL_CRLF ? QStringLiteral("\r\n")
                      : eolMode == TnuCodeEditor::SC_EOL_CR ? QStringLiteral("\r")
                                                            : QStringLiteral("\n");
  const QByteArray insert = (eol + indentation).toUtf8();
  // The insertion is queued rather than done now; with aCancelDispatch set the key itself never
  // reaches the editor, so the break is typed only once.
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this), insert] {
        if (self) {
          // SCI_REPLACESEL replaces any selection, so Enter over selected text replaces it with
          // the break and indentation.
          self->FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACESEL, insert.constData());
        }
      },
      QStringLiteral("TfraBaseEditor.LineBreakWithIndentation"));
  aCancelDispatch = true;
  return true;
}

bool TfraBaseEditor::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // The toolbar's mouse events are checked first, since they drive the splitter drag and
  // double-click.
  if (aWatched == FPnlToolbar && HandleToolbarDrag(aEvent)) {
    return true;
  }
  if (aWatched == FLblLineColTop && aEvent->type() == QEvent::MouseButtonRelease) {
    // Opening the dialog on release consumes the click.
    ShowGotoLineDlg();
    return true;
  }
  if (aWatched == FEditor->viewport()) {
    if (aEvent->type() == QEvent::MouseButtonRelease) {
      // Not consumed: the editor still handles the release, and the toolbar follows the new
      // selection.
      QueueFloatingToolbarUpdate();
    } else if (aEvent->type() == QEvent::ContextMenu) {
      // From the mouse the menu opens at the pointer; consuming the event keeps the editor's own
      // menu away.
      ShowEditorContextMenu(static_cast<QContextMenuEvent*>(aEvent)->globalPos());
      return true;
    }
  }
  if (aWatched == FEditor && aEvent->type() == QEvent::KeyRelease &&
      static_cast<QKeyEvent*>(aEvent)->key() != Qt::Key_Escape) {
    QueueFloatingToolbarUpdate();
  }
  if (aWatched == FEditor && aEvent->type() == QEvent::ContextMenu) {
    // From the keyboard: the menu opens below the caret.
    ShowEditorContextMenu(FEditor->GetCurrentPoint_LineBottom(true));
    return true;
  }
  if (aWatched == FEditor && aEvent->type() == QEvent::Resize) {
    QueueCodeBlockLayerUpdate();
  }
  if (aWatched == FEditor && aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    // The in-place edit, completion list and typing aids are asked in that order; the first that
    // handles the key consumes it.
    if (HandleInplaceEditKey(key) || HandleCompletionKey(key) || HandleTypingAidKey(key)) {
      return true;
    }
    bool cancel = false;
    // HandleShortcut sets cancel only when it also returns true, so both hold for a handled Enter.
    if (HandleShortcut(key->modifiers(), key->key(), cancel) && cancel) {
      return true;
    }
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

// Press records the point and is consumed; a move of more than 2 pixels on either axis starts a
// drag; release ends it and passes the event on.
bool TfraBaseEditor::HandleToolbarDrag(QEvent* aEvent) {
  const auto state = [this] { return static_cast<TPageSplitterState>(SplitState()); };
  switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(aEvent);
      if (mouse->button() != Qt::LeftButton) {
        return false;
      }
      FSplitterMouseDown = mouse->globalPosition().toPoint();
      FDraggingSplitter = false;
      FToolbarPressed = true;
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(aEvent);
      if (!FToolbarPressed) {
        return false;
      }
      const QPoint offset = mouse->globalPosition().toPoint() - FSplitterMouseDown;
      // Below 2 pixels the press still counts as a click rather than a drag.
      if (!FDraggingSplitter && (std::abs(offset.x()) > 2 || std::abs(offset.y()) > 2)) {
        FDraggingSplitter = true;
      }
      if (!FDraggingSplitter || !TsApp().MainFormWindow()) {
        // Moves are consumed even before a drag starts, so they never reach the toolbar's buttons.
        return true;
      }
      if (state() == TPageSplitterState::pssNormal) {
        const bool previewOnTop =
            TsApp().GetMainForm().GetTabContentLayout() == TTabContentLayout::tclPreviewTop;
        // With the preview on top the vertical offset moves the splitter; otherwise the horizontal
        // one, negated. Moving from y 300 to y 310 with the preview on top calls
        // MoveSplitterBy(10).
        TsApp().GetMainForm().MoveSplitterBy(previewOnTop ? offset.y() : -offset.x());
        // The start point is reset after each step so the next offset is measured from here and
        // steps never add up twice.
        FSplitterMouseDown = mouse->globalPosition().toPoint();
      } else {
        // Dragging a maximised or minimised editor brings both parts back.
        FToolbarPressed = false;
        FDraggingSplitter = false;
        SetSplitState(static_cast<int>(TPageSplitterState::pssNormal));
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      FToolbarPressed = false;
      FDraggingSplitter = false;
      return false;
    // Double-click switches between normal and maximized; a minimized editor is left as it is.
    case QEvent::MouseButtonDblClick:
      if (state() == TPageSplitterState::pssNormal) {
        SetSplitState(static_cast<int>(TPageSplitterState::pssEditorMaximized));
      } else if (state() == TPageSplitterState::pssEditorMaximized) {
        SetSplitState(static_cast<int>(TPageSplitterState::pssNormal));
      }
      return true;
    default:
      return false;
  }
}

// --- text and selection ----------------------------------------------------------------------

QString TfraBaseEditor::GetEditorText() const {
  return FEditor->GetText();
}

QByteArray TfraBaseEditor::GetEditorTextBytes() const {
  return FEditor->GetTextUtf8();
}

void TfraBaseEditor::SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) {
  FEditor->SetText(aStr);
  // Clearing the undo buffer stops undo from going back past the new text.
  if (aEmptyUndoBuffer) {
    FEditor->EmptyUndoBuffer();
  }
}

int TfraBaseEditor::GetCaretPos() const {
  return static_cast<int>(FEditor->GetCurrentPos_Char());
}

void TfraBaseEditor::SetSelectionPos(int aStart, int aEnd) {
  FEditor->SetSel_CharPos(aStart, aEnd, true);
}

void TfraBaseEditor::CenterLine(long aLine) {
  if (FEditor->Send(TnuCodeEditor::SCI_GETWRAPMODE) == TnuCodeEditor::SC_WRAP_NONE) {
    const long onScreen = FEditor->Send(TnuCodeEditor::SCI_LINESONSCREEN);
    FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE,
                  static_cast<unsigned long>(std::max(0L, aLine - onScreen / 2)));
  } else {
    // With wrapping, rows differ from lines, so the caret is centred instead; aLine is not used
    // and the caret must already be on it.
    FEditor->Send(TnuCodeEditor::SCI_VERTICALCENTRECARET);
  }
}

void TfraBaseEditor::SelectText(int aStartPos, int aLen, bool aCenterLineVertically) {
  // aStartPos counts from 1: start 1, length 3 selects characters 0 to 3.
  const int start = aStartPos - 1;
  FEditor->SetSel_CharPos(start, start + aLen, true);
  if (aCenterLineVertically) {
    // The selection is set first, which also places the caret that CenterLine relies on when
    // wrapping is on.
    CenterLine(FEditor->LineFromCharPosition(start));
  }
}

bool TfraBaseEditor::SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                                bool aCenterLineVertically) {
  // Positions here are bytes: the line's first byte plus aBytePosInLine.
  const long anchor =
      FEditor->Send(TnuCodeEditor::SCI_POSITIONFROMLINE, static_cast<unsigned long>(aLineNo)) +
      aBytePosInLine;
  bool moved = false;
  // Only the anchor is compared, so selecting the same start again neither reselects nor scrolls,
  // and the result reports whether anything moved.
  if (anchor != FEditor->Send(TnuCodeEditor::SCI_GETANCHOR)) {
    FEditor->Send(TnuCodeEditor::SCI_SETSEL, static_cast<unsigned long>(anchor), anchor + aByteLen);
    FEditor->Send(TnuCodeEditor::SCI_ENSUREVISIBLEENFORCEPOLICY,
                  static_cast<unsigned long>(aLineNo));
    moved = true;
  }
  if (aCenterLineVertically) {
    CenterLine(aLineNo);
  }
  return moved;
}

bool TfraBaseEditor::IsEditorReadOnly() const {
  return FEditor->IsReadOnly();
}

namespace {

// Every edit of the component costs a count of the characters before it (QScintilla's
// accessibility events; ~35 ns a byte), so ReplaceTextRanges makes its edits one by one only while
// the bytes counted stay under this, and else puts the span from the first to the last in as one
// edit: many matches in a large text would otherwise take time quadratic in its size.
constexpr qsizetype kMaxCountedBytes = qsizetype{1} << 20;

}  // namespace

bool TfraBaseEditor::ReplaceTextRanges(const QList<TTextRangeEdit>& aEdits) {
  // Read-only text refuses the whole batch; an empty batch succeeds without touching the text.
  if (FEditor->IsReadOnly()) {
    return false;
  }
  if (aEdits.isEmpty()) {
    return true;
  }
  // Where a position of the old text lies in the new one: after the edits before it, and at
  // the start of a replacement it was inside of.
  const auto moved = [&aEdits](long aPos) {
    long delta = 0;
    for (const TTextRangeEdit& edit : aEdits) {
      // With one edit 10..14 replaced by "ab": position 20 becomes 18, position 12 falls inside
      // and becomes 10, and position 10 is not past the edit's start so it stays 10.
      if (edit.Start >= aPos) {
        break;
      }
      if (edit.End > aPos) {
        return static_cast<long>(edit.Start) + delta;
      }
      delta += static_cast<long>(edit.Text.size() - (edit.End - edit.Start));
    }
    return aPos + delta;
  };
  const long caret = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS);
  const long anchor = FEditor->Send(TnuCodeEditor::SCI_GETANCHOR);
  // The view's top: its document line, how many wrapped rows of that line are above the view,
  // and the horizontal scroll.
  const long topRow = FEditor->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE);
  const long topLine =
      FEditor->Send(TnuCodeEditor::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(topRow));
  const long rowsAbove = topRow - FEditor->Send(TnuCodeEditor::SCI_VISIBLEFROMDOCLINE,
                                                static_cast<unsigned long>(topLine));
  const long topPos =
      FEditor->Send(TnuCodeEditor::SCI_POSITIONFROMLINE, static_cast<unsigned long>(topLine));
  const long xOffset = FEditor->Send(TnuCodeEditor::SCI_GETXOFFSET);

  qsizetype counted = 0;
  // Each edit's start stands for the bytes counted before it. Two edits at 600000 and 500000 sum
  // to 1100000, above 1048576, so they go in as one span.
  for (const TTextRangeEdit& edit : aEdits) {
    counted += edit.Start;
  }
  // Either path is grouped into one undo step.
  FEditor->Send(TnuCodeEditor::SCI_BEGINUNDOACTION);
  if (counted <= kMaxCountedBytes) {
    // From the last to the first, so that the positions of those still to come stay valid.
    for (auto edit = aEdits.crbegin(); edit != aEdits.crend(); ++edit) {
      FEditor->ReplaceBytes(edit->Start, edit->End - edit->Start, edit->Text);
    }
  } else {
    // One edit; the bytes between the matches are copied from the component as they are, so
    // their values never change either.
    const qsizetype spanStart = aEdits.constFirst().Start;
    const qsizetype spanEnd = aEdits.constLast().End;
    // The pointer is taken before any change and read only while building text, so it still shows
    // the old bytes.
    const auto* span = reinterpret_cast<const char*>(
        FEditor->Send(TnuCodeEditor::SCI_GETRANGEPOINTER, static_cast<unsigned long>(spanStart),
                      static_cast<long>(spanEnd - spanStart)));
    QByteArray text;
    qsizetype copied = spanStart;
    for (const TTextRangeEdit& edit : aEdits) {
      // Appends the unchanged bytes before each edit, then its replacement: span 10..30 with edits
      // 10..14 to "ab" and 25..30 to nothing gives "ab" plus bytes 14..25.
      text.append(span + (copied - spanStart), edit.Start - copied);
      text.append(edit.Text);
      copied = edit.End;
    }
    FEditor->ReplaceBytes(spanStart, spanEnd - spanStart, text);
  }
  FEditor->Send(TnuCodeEditor::SCI_ENDUNDOACTION);

  // Caret and anchor are mapped through the edits so the selection keeps its place in the new
  // text.
  FEditor->Send(TnuCodeEditor::SCI_SETSELECTION, static_cast<unsigned long>(moved(caret)),
                moved(anchor));
  // The old top line's first byte is mapped too; adding rowsAbove keeps the same wrapped row at
  // the top, and the horizontal scroll is put back.
  const long newTopLine =
      FEditor->Send(TnuCodeEditor::SCI_LINEFROMPOSITION, static_cast<unsigned long>(moved(topPos)));
  FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE,
                static_cast<unsigned long>(FEditor->Send(TnuCodeEditor::SCI_VISIBLEFROMDOCLINE,
                                                         static_cast<unsigned long>(newTopLine)) +
                                           rowsAbove));
  FEditor->Send(TnuCodeEditor::SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
  return true;
}

QString TfraBaseEditor::GetSelectedText() const {
  // Character positions, not bytes, so multi-byte text comes back whole.
  return FEditor->GetTextRange_CharPos(FEditor->GetSelectionStart_Char(),
                                       FEditor->GetSelectionEnd_Char());
}

int TfraBaseEditor::GetLineCount() const {
  return static_cast<int>(FEditor->Send(TnuCodeEditor::SCI_GETLINECOUNT));
}

// --- commands of the editing component -------------------------------------------------------

void TfraBaseEditor::RunEditingCommand(unsigned int aMessage, unsigned long aParam) {
  // Sends any message with one parameter; callers pick a message that takes it.
  FEditor->Send(aMessage, aParam);
}

void TfraBaseEditor::ToggleLineFolding(int aLine) {
  // A negative line means the caret's line.
  const long line = aLine < 0 ? FEditor->GetCurrentLineNo() : aLine;
  FEditor->Send(TnuCodeEditor::SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
}

bool TfraBaseEditor::ToggleWordWrapping() {
  // Any mode other than none, such as character wrapping, counts as on and is switched off; the
  // result is the new state.
  const bool on = FEditor->Send(TnuCodeEditor::SCI_GETWRAPMODE) == TnuCodeEditor::SC_WRAP_NONE;
  FEditor->Send(TnuCodeEditor::SCI_SETWRAPMODE,
                on ? TnuCodeEditor::SC_WRAP_WORD : TnuCodeEditor::SC_WRAP_NONE);
  FBtnWrap->setChecked(on);
  return on;
}

// --- set-up hooks ----------------------------------------------------------------------------

void TfraBaseEditor::InitCodeEditor() {
  // Runs from the queued call in the constructor, after derived constructors, so the folding and
  // colour hooks below reach the language frame.
  FEditor->ApplyCommonSetup();
  FBtnWrap->setChecked(true);
  SetupFolding();
  SetupColors();
  // The light-mode look is applied again in case a big file started loading before this set-up.
  if (FLightMode->IsActive()) {
    ApplyLightModeLook();  // a big file's load may have begun before this set-up
  }
  RefreshLabels();
  RefreshActions();
  RefreshPreviewToggle();
  // The format button is shown only when the frame names a beautifier function.
  FBtnBeautify->setVisible(!BeautifierFunctionName().isEmpty());
  InitLineNumbers();
}

// Empty in the base frame, so plain text gets neither folding nor colours here.
void TfraBaseEditor::SetupFolding() {}
void TfraBaseEditor::SetupColors() {}

void TfraBaseEditor::AddFileToHistory(const QString& aFileName) {
  // Recorded in the program-wide editor file history.
  TsApp().AddEditorFileHistory(aFileName);
}

// --- program-wide signals --------------------------------------------------------------------

void TfraBaseEditor::OnTabSwitched() {
  // Another tab hides this frame first, so this is heard while hidden too.
  if (TsApp().IsQuiting()) {
    return;
  }
  // Deferred so the check sees the switch finished; the manager can throw logic_error, which
  // leaves active false.
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (!self) {
          return;
        }
        bool active = false;
        try {
          active = TsApp().MainFormWindow() &&
                   TsApp().GetCodeEditorsMgr().GetActiveCodeEditor() == self.data();
        } catch (const std::logic_error&) {
          // A window without the editors interface has no active editor.
        }
        // Only the active frame shows its code-block layer; the others hide it and their floating
        // toolbar.
        if (active) {
          self->RepositionCodeBlockLayer();
        } else {
          self->HideCodeBlockLayer();
          if (self->FFloatingToolbar) {
            self->FFloatingToolbar->hide();
          }
        }
      },
      QStringLiteral("TfraBaseEditor.TabSwitched"));
}

void TfraBaseEditor::OnSplitStateChanged(ICodeEditor* aEditor) {
  // Only the frame named by the signal reacts, and only when visible; hidden frames are handled by
  // OnTabSwitched when they return.
  if (TsApp().IsQuiting() || !isVisible() || aEditor != this) {
    return;
  }
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (self) {
          // A minimized editor hides its layer; in other states the layer is repositioned to the
          // new size.
          if (static_cast<TPageSplitterState>(self->SplitState()) ==
              TPageSplitterState::pssEditorMinimized) {
            self->HideCodeBlockLayer();
          } else {
            self->RepositionCodeBlockLayer();
          }
          self->RefreshPreviewToggle();
        }
      },
      QStringLiteral("TfraBaseEditor.SplitStateChanged"));
}

// --- split states ----------------------------------------------------------------------------

int TfraBaseEditor::SplitState() const {
  // Without a main window every frame reports the normal state.
  if (!TsApp().MainFormWindow()) {
    return static_cast<int>(TPageSplitterState::pssNormal);
  }
  return static_cast<int>(TsApp().GetMainForm().GetSplitStateBetweenCodeEditorAndPreview(FPageId));
}

void TfraBaseEditor::SetSplitState(int aState) {
  if (TsApp().MainFormWindow()) {
    TsApp().GetMainForm().SetSplitStateBetweenCodeEditorAndPreview(
        FPageId, static_cast<TPageSplitterState>(aState));
  }
  // The toggle is refreshed even when no main window took the state.
  RefreshPreviewToggle();
}

void TfraBaseEditor::MaximizeEditor() {
  // One step toward a larger editor: normal becomes maximized, minimized becomes normal, maximized
  // stays.
  const auto state = static_cast<TPageSplitterState>(SplitState());
  if (state == TPageSplitterState::pssNormal) {
    SetSplitState(static_cast<int>(TPageSplitterState::pssEditorMaximized));
  } else if (state == TPageSplitterState::pssEditorMinimized) {
    SetSplitState(static_cast<int>(TPageSplitterState::pssNormal));
  }
}

void TfraBaseEditor::MinimizeEditor() {
  // Frames without a web preview never shrink the editor.
  if (!SupportsWebPreview()) {
    return;
  }
  const auto state = static_cast<TPageSplitterState>(SplitState());
  // One step toward a smaller editor: normal becomes minimized, maximized becomes normal.
  if (state == TPageSplitterState::pssNormal) {
    SetSplitState(static_cast<int>(TPageSplitterState::pssEditorMinimized));
  } else if (state == TPageSplitterState::pssEditorMaximized) {
    SetSplitState(static_cast<int>(TPageSplitterState::pssNormal));
  }
}

void TfraBaseEditor::ToggleWebPreview() {
  // From minimized one click gives normal, from normal maximized, and from maximized normal again.
  if (static_cast<TPageSplitterState>(SplitState()) != TPageSplitterState::pssEditorMaximized) {
    MaximizeEditor();
  } else {
    MinimizeEditor();
  }
}

void TfraBaseEditor::ToggleCodeEditorMaximizedMode() {
  // Switches only between maximized and normal; a minimized editor goes straight to maximized.
  const bool maximized =
      static_cast<TPageSplitterState>(SplitState()) == TPageSplitterState::pssEditorMaximized;
  SetSplitState(static_cast<int>(maximized ? TPageSplitterState::pssNormal
                                           : TPageSplitterState::pssEditorMaximized));
}

void TfraBaseEditor::RefreshPreviewToggle() {
  // The toggle is hidden for frames without a preview and checked only while the editor is
  // maximized.
  FBtnTogglePreview->setVisible(SupportsWebPreview());
  FBtnTogglePreview->setChecked(static_cast<TPageSplitterState>(SplitState()) ==
                                TPageSplitterState::pssEditorMaximized);
}

// --- navigation pane -------------------------------------------------------------------------

void TfraBaseEditor::GotoNavPane() {
  // A folded or hidden pane is not given focus.
  if (!FTreeNav->isVisible()) {
    return;
  }
  FTreeNav->setFocus();
  // An existing selection is scrolled into view; otherwise the first top-level item becomes
  // current, and an empty tree just takes focus.
  if (QTreeWidgetItem* selected = FTreeNav->currentItem(); selected && selected->isSelected()) {
    FTreeNav->scrollToItem(selected);
  } else if (FTreeNav->topLevelItemCount() > 0) {
    FTreeNav->setCurrentItem(FTreeNav->topLevelItem(0));
  }
}

void TfraBaseEditor::ToggleNavPane() {
  // The header toggles only while the pane is shown; its toggled signal then folds or unfolds the
  // pane.
  if (FPnlNav->isVisible()) {
    FHdrNav->toggle();
  }
}
