// The find window: layout, showing and hiding, keys, the results tree's navigation and the
// broadcasts it follows. Searching is in find_replace_search.cpp, replacing in
// find_replace_replace.cpp.
#include "find/find_replace_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/msg_pane.h"
#include "core/search/folder_search.h"
#include "find/find_folder_run.h"
#include "find/find_results_tree.h"
#include "shell/delay_queue.h"
#include "shell/editor_interfaces.h"
#include "shell/msg_hub.h"
#include "shell/parse_task.h"
#include "shell/ts_app.h"

const QString TfrmFindReplace::kTitle = QStringLiteral("Find & Replace");
// Shown by ShowMsgStrip when, in current-file scope, the active editor is not the one whose
// results are listed.
const QString TfrmFindReplace::kSwitchedText =
    QStringLiteral("Active file switched, click here to search the new active file.");

namespace {

// The function-local static holds the single window; the QPointer becomes null once the widget is
// deleted, so Inst creates a new one rather than returning a dangling pointer.
QPointer<TfrmFindReplace>& Instance() {
  static QPointer<TfrmFindReplace> instance;
  return instance;
}

}  // namespace

// Creates the window lazily on the first call, parented to the main window; later calls return the
// same window as long as it lives.
TfrmFindReplace& TfrmFindReplace::Inst() {
  auto& instance = Instance();
  if (!instance) {
    instance = new TfrmFindReplace(TsApp().MainFormWindow());
  }
  return *instance;
}

// Null when the window was never created or has been deleted, so callers can look for it without
// creating it.
TfrmFindReplace* TfrmFindReplace::Existing() {
  return Instance().data();
}

// Qt::Tool makes it a floating tool window over its parent. With delete-on-close off, closing only
// hides it, so the query, options, scope and results stay until it is shown again.
TfrmFindReplace::TfrmFindReplace(QWidget* aParent) : QWidget(aParent, Qt::Tool) {
  setObjectName(QStringLiteral("frmFindReplace"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(kTitle);
  resize(765, 461);
  BuildLayout();
  // RefreshProgress runs every 100 ms while the timer is running.
  FProgressTimer = new QTimer(this);
  FProgressTimer->setInterval(100);
  connect(FProgressTimer, &QTimer::timeout, this, &TfrmFindReplace::RefreshProgress);
  // These broadcasts keep the results in step with editors being closed, changed and switched; the
  // destructor stops listening.
  TMsgHub::Listen(&TMsgHub::codeEditorBeforeClose, this, &TfrmFindReplace::OnEditorBeforeClose);
  TMsgHub::Listen(&TMsgHub::codeEditorClosed, this, &TfrmFindReplace::OnEditorClosed);
  TMsgHub::Listen(&TMsgHub::codeEditorModified, this, &TfrmFindReplace::OnEditorModified);
  TMsgHub::Listen(&TMsgHub::codeEditorSwitched, this, &TfrmFindReplace::OnEditorSwitched);
}

// Listening and the application-wide event filter are removed first so that no broadcast or event
// reaches a half-destroyed window; tasks are cancelled before the folder runs are released.
TfrmFindReplace::~TfrmFindReplace() {
  TMsgHub::StopListening(this);
  qApp->removeEventFilter(this);
  CancelAllTasks();
  FFolderRun.reset();
  FStoppingRuns.clear();  // each waits for its threads
}

// Builds the widgets from top to bottom: the find row, the hidden error label, options and scope,
// the hidden folder panel, the results tree beside the replace buttons, and the hidden progress
// panel; then connects the signals.
void TfrmFindReplace::BuildLayout() {
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(8, 8, 8, 8);
  FLayout->setSpacing(6);

  auto* rowFind = new QHBoxLayout();
  FEdtFind = new QLineEdit(this);
  FEdtFind->setObjectName(QStringLiteral("edtFind"));
  FEdtFind->setPlaceholderText(QStringLiteral("Type to search"));
  FEdtFind->setToolTip(QStringLiteral("Type to search"));
  FEdtReplace = new QLineEdit(this);
  FEdtReplace->setObjectName(QStringLiteral("edtReplace"));
  FEdtReplace->setPlaceholderText(QStringLiteral("Replace with"));
  FEdtReplace->setToolTip(
      QStringLiteral("The text each match is replaced with (empty: the matches are deleted); "
                     "with RegEx, \\1 or $1 is a group"));
  auto* lblReplace = new QLabel(QStringLiteral("&Replace with:"), this);
  lblReplace->setBuddy(FEdtReplace);
  FBtnGo = new QPushButton(QStringLiteral("Go!"), this);
  FBtnGo->setObjectName(QStringLiteral("btnGo"));
  FChkPreview = new QCheckBox(QStringLiteral("&Preview"), this);
  FChkPreview->setObjectName(QStringLiteral("chkPreview"));
  FChkPreview->setToolTip(QStringLiteral("Preview replace result"));
  FChkPreview->setChecked(true);
  rowFind->addWidget(FEdtFind, 3);
  rowFind->addWidget(lblReplace);
  rowFind->addWidget(FEdtReplace, 2);
  rowFind->addWidget(FBtnGo);
  rowFind->addWidget(FChkPreview);
  FLayout->addLayout(rowFind);

  FLblError = new QLabel(this);
  FLblError->setObjectName(QStringLiteral("lblError"));
  FLblError->setStyleSheet(QStringLiteral("color: #C00000;"));
  FLblError->setWordWrap(true);
  FLblError->hide();
  FLayout->addWidget(FLblError);

  auto* rowOptions = new QHBoxLayout();
  FChkWord = new QCheckBox(QStringLiteral("&Word"), this);
  FChkWord->setToolTip(QStringLiteral("Whole words only"));
  FChkCase = new QCheckBox(QStringLiteral("&Case"), this);
  FChkCase->setToolTip(QStringLiteral("Case-sensitive"));
  FChkRegex = new QCheckBox(QStringLiteral("RegE&x"), this);
  FChkRegex->setToolTip(QStringLiteral("Use regular expressions"));
  auto* lblFindIn = new QLabel(QStringLiteral("Find &In:"), this);
  FRbCurrentFile = new QRadioButton(QStringLiteral("Curre&nt File"), this);
  FRbCurrentFile->setChecked(true);
  FRbOpenFiles = new QRadioButton(QStringLiteral("All &Open Files"), this);
  FRbFolder = new QRadioButton(QStringLiteral("Fol&der"), this);
  lblFindIn->setBuddy(FRbCurrentFile);
  for (QWidget* w : {static_cast<QWidget*>(FChkWord), static_cast<QWidget*>(FChkCase),
                     static_cast<QWidget*>(FChkRegex)}) {
    rowOptions->addWidget(w);
  }
  rowOptions->addSpacing(24);
  rowOptions->addWidget(lblFindIn);
  rowOptions->addWidget(FRbCurrentFile);
  rowOptions->addWidget(FRbOpenFiles);
  rowOptions->addWidget(FRbFolder);
  rowOptions->addStretch(1);
  FLayout->addLayout(rowOptions);

  // The folder scope's folder and the size above which files are not read.
  FPnlFolder = new QWidget(this);
  auto* rowFolder = new QHBoxLayout(FPnlFolder);
  rowFolder->setContentsMargins(0, 0, 0, 0);
  FEdtFolder = new QLineEdit(FPnlFolder);
  FEdtFolder->setObjectName(QStringLiteral("edtFolder"));
  FEdtFolder->setToolTip(QStringLiteral("The folder to search, with its subfolders"));
  auto* btnBrowse = new QToolButton(FPnlFolder);
  btnBrowse->setText(QStringLiteral("..."));
  btnBrowse->setToolTip(QStringLiteral("Choose the folder"));
  FSpnMaxMb = new QSpinBox(FPnlFolder);
  FSpnMaxMb->setObjectName(QStringLiteral("spnMaxFileSize"));
  // Limits run from 1 to 4096 MB. The default is kDefaultMaxSearchFileBytes in whole megabytes,
  // and integer division drops any remainder: 8 MB plus one byte would show as 8.
  FSpnMaxMb->setRange(1, 4096);
  FSpnMaxMb->setValue(
      static_cast<int>(tesselo::kDefaultMaxSearchFileBytes / (std::int64_t{1024} * 1024)));
  FSpnMaxMb->setSuffix(QStringLiteral(" MB"));
  FSpnMaxMb->setToolTip(QStringLiteral("Larger files are not searched"));
  rowFolder->addWidget(new QLabel(QStringLiteral("Folder:"), FPnlFolder));
  rowFolder->addWidget(FEdtFolder, 1);
  rowFolder->addWidget(btnBrowse);
  rowFolder->addSpacing(12);
  rowFolder->addWidget(new QLabel(QStringLiteral("Skip files over"), FPnlFolder));
  rowFolder->addWidget(FSpnMaxMb);
  FPnlFolder->hide();
  FLayout->addWidget(FPnlFolder);

  auto* body = new QHBoxLayout();
  FTree = new TFindResultsTree(this);
  body->addWidget(FTree, 1);
  auto* column = new QVBoxLayout();
  FLblConfirm = new QLabel(QStringLiteral("Confirm Replace:"), this);
  FBtnSelectedOnly = new QPushButton(QStringLiteral("&Selected Only"), this);
  FBtnSelectedOnly->setToolTip(QStringLiteral("Replace selected match only"));
  FBtnSelectedFile = new QPushButton(QStringLiteral("Se&lected File Only"), this);
  FBtnSelectedFile->setToolTip(QStringLiteral("Replace selected file only"));
  FBtnReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
  FBtnReplaceAll->setToolTip(QStringLiteral("Replace all matches in all files"));
  column->addWidget(FLblConfirm);
  column->addWidget(FBtnSelectedOnly);
  column->addWidget(FBtnSelectedFile);
  column->addWidget(FBtnReplaceAll);
  column->addStretch(1);
  body->addLayout(column);
  FLayout->addLayout(body, 1);

  FPnlProgress = new QWidget(this);
  auto* rowProgress = new QHBoxLayout(FPnlProgress);
  rowProgress->setContentsMargins(0, 0, 0, 0);
  FLblProgress = new QLabel(FPnlProgress);
  FLblProgress->setObjectName(QStringLiteral("lblProgress"));
  FBtnStop = new QPushButton(QStringLiteral("S&top"), FPnlProgress);
  FBtnStop->setToolTip(QStringLiteral("Stop searching the folder"));
  rowProgress->addWidget(FLblProgress, 1);
  rowProgress->addWidget(FBtnStop);
  FPnlProgress->hide();
  FLayout->addWidget(FPnlProgress);

  // Typing and option clicks search as you type. The scope buttons, Go!, Enter in the folder box
  // and the browse dialog run a full search.
  connect(FEdtFind, &QLineEdit::textChanged, this, [this] { RunIncrementalSearch(); });
  connect(FEdtReplace, &QLineEdit::textChanged, this, [this] { RefreshReplaceControls(); });
  connect(FChkPreview, &QCheckBox::toggled, this, [this] { RefreshReplaceControls(); });
  for (QCheckBox* option : {FChkWord, FChkCase, FChkRegex}) {
    connect(option, &QCheckBox::clicked, this, [this] { RunIncrementalSearch(); });
  }
  connect(FBtnGo, &QPushButton::clicked, this, [this] { GoSearch(); });
  for (QRadioButton* scope : {FRbCurrentFile, FRbOpenFiles, FRbFolder}) {
    // The folder panel is visible only under the folder scope. clicked fires even on the button
    // that is already checked, so every scope click searches again.
    connect(scope, &QRadioButton::clicked, this, [this] {
      FPnlFolder->setVisible(FRbFolder->isChecked());
      GoSearch();
    });
  }
  connect(FEdtFolder, &QLineEdit::returnPressed, this, [this] { GoSearch(); });
  // editingFinished fires on Enter and on focus loss; a new limit only matters for the folder
  // scope, so only that scope searches again.
  connect(FSpnMaxMb, &QSpinBox::editingFinished, this, [this] {
    if (FRbFolder->isChecked()) {
      GoSearch();
    }
  });
  connect(btnBrowse, &QToolButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Folder to search"), FEdtFolder->text());
    if (!folder.isEmpty()) {
      FEdtFolder->setText(folder);
      GoSearch();
    }
  });
  connect(FBtnStop, &QPushButton::clicked, this, [this] { StopFolderSearch(); });
  connect(FBtnSelectedOnly, &QPushButton::clicked, this, [this] { ReplaceSelectedOnly(); });
  connect(FBtnSelectedFile, &QPushButton::clicked, this, [this] { ReplaceSelectedFileOnly(); });
  connect(FBtnReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAllFiles(); });
  connect(FTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* aItem) { OnCurrentItemChanged(aItem); });
  connect(FTree, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* aItem) { OnItemActivated(aItem); });
  // These filters let eventFilter send navigation keys from the find box to the results tree and
  // handle Ctrl+Backspace in both boxes.
  FEdtFind->installEventFilter(this);
  FEdtReplace->installEventFilter(this);
  // Sets the initial enabled states before any result exists.
  RefreshReplaceControls();
}

void TfrmFindReplace::RefreshReplaceControls() {
  // An empty replacement deletes the matches; only the preview needs a text to show.
  const bool hasReplacement = !FEdtReplace->text().trimmed().isEmpty();
  FChkPreview->setEnabled(hasReplacement);
  // With no results the "Confirm Replace:" label turns grey and Replace All is disabled.
  const bool hasResults = FMatchFiles.Count() > 0;
  FLblConfirm->setStyleSheet(hasResults ? QString() : QStringLiteral("color: grey;"));
  const QTreeWidgetItem* current = FTree->currentItem();
  // Selected Only needs a match-line item, that is, LineIndexOf >= 0. A file item has a negative
  // index but still enables Selected File Only.
  FBtnSelectedOnly->setEnabled(current && TFindResultsTree::LineIndexOf(current) >= 0);
  FBtnSelectedFile->setEnabled(current != nullptr);
  FBtnReplaceAll->setEnabled(hasResults);
  // The preview uses the trimmed replacement, the same text ReadParams puts into the parameters.
  FTree->SetPreview(FChkPreview->isChecked(), FEdtReplace->text().trimmed());
}

// Takes a snapshot of the controls. The folder scope wins over all open files, which wins over the
// current file. The replacement is trimmed, so spaces around it in the box never reach the
// parameters.
tesselo::TNuFindParams TfrmFindReplace::ReadParams() const {
  tesselo::TNuFindParams params;
  params.Scope = FRbFolder->isChecked()      ? tesselo::TNuFindScope::efsInFolder
                 : FRbOpenFiles->isChecked() ? tesselo::TNuFindScope::efsAllOpenFiles
                                             : tesselo::TNuFindScope::efsCurrentFile;
  params.FindOptions = {FChkWord->isChecked(), FChkCase->isChecked(), FChkRegex->isChecked()};
  params.QueryString = FEdtFind->text().toStdString();
  params.Replacemnet = FEdtReplace->text().trimmed().toStdString();
  return params;
}

// Not trimmed: a query made only of spaces still counts as a query.
bool TfrmFindReplace::HasQueryString() const {
  return !FEdtFind->text().isEmpty();
}

void TfrmFindReplace::SetScope(tesselo::TNuFindScope aScope) {
  QRadioButton* button = aScope == tesselo::TNuFindScope::efsInFolder       ? FRbFolder
                         : aScope == tesselo::TNuFindScope::efsAllOpenFiles ? FRbOpenFiles
                                                                            : FRbCurrentFile;
  // click() rather than setChecked so that the connected handler runs: the folder panel is shown
  // or hidden and a new search starts.
  button->click();
}

void TfrmFindReplace::SetOptions(const tesselo::TNuFindOptions& aOptions) {
  FChkWord->setChecked(aOptions.WholeWordOnly);
  FChkCase->setChecked(aOptions.CaseSensitive);
  FChkRegex->setChecked(aOptions.EnableRegEx);
  // setChecked does not emit clicked, so the search runs once here, after all three options are
  // set.
  RunIncrementalSearch();
}

// --- showing and hiding ----------------------------------------------------------------------

void TfrmFindReplace::Show() {
  // The window is centred on the main window only when it becomes visible; while it is already
  // visible its position is left alone.
  if (!isVisible()) {
    if (QWidget* main = TsApp().MainFormWindow()) {
      const QRect frame = main->frameGeometry();
      move(frame.center() - QPoint(width() / 2, height() / 2));
    }
  }
  show();
  raise();
  activateWindow();
  FEdtFind->setFocus();
  FEdtFind->selectAll();
  // FParams is read from the controls again before deciding whether the old results still hold.
  FParams = ReadParams();
  // An empty folder box is filled from the active editor's folder; a folder the user entered is
  // kept.
  if (FEdtFolder->text().isEmpty() && TsApp().MainFormWindow()) {
    if (ICodeEditor* active = TsApp().GetCodeEditorsMgr().GetActiveCodeEditor()) {
      FEdtFolder->setText(active->GetFolderNameOnly());
    }
  }
  bool searchAnew = false;
  if (TsApp().MainFormWindow() && FParams.HasQueryString()) {
    ICodeEditors& editors = TsApp().GetCodeEditorsMgr();
    // In current-file scope the results are stale when there are none, or when their first file is
    // not the active editor's; for example, results for a.cpp while b.cpp is active lead to a new
    // search.
    if (FParams.Scope == tesselo::TNuFindScope::efsCurrentFile) {
      ICodeEditor* active = editors.GetActiveCodeEditor();
      searchAnew = active && (FMatchFiles.Count() == 0 ||
                              !active->IsEditingFileOrUrl(FMatchFiles.Items(0)->FileNameOrUrl));
    } else if (FParams.Scope == tesselo::TNuFindScope::efsAllOpenFiles) {
      // In all-open-files scope only the counts are compared: three open editors against result
      // lists for two files means a new search.
      searchAnew = editors.GetCodeEditorCount() != FMatchFiles.Count();
    }
    // Any result list marked dated forces a new search, even when the scope check above passed.
    for (int i = 0; i < FMatchFiles.Count() && !searchAnew; ++i) {
      searchAnew = FMatchFiles.Items(i)->IsDated();
    }
  }
  // Target editors are recomputed even when the old results are kept, so later broadcasts are
  // matched against the current set of editors.
  RecomputeTargetEditors();
  if (searchAnew) {
    RunIncrementalSearch();
  }
}

// The application-wide filter is installed only while the window is visible, so clicks in other
// windows are watched only then.
void TfrmFindReplace::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  qApp->installEventFilter(this);
}

void TfrmFindReplace::hideEvent(QHideEvent* aEvent) {
  QWidget::hideEvent(aEvent);
  qApp->removeEventFilter(this);
  // Hiding cancels pending tasks and removes the switched-file strip, then gives focus back to the
  // active editor unless the program is quitting.
  CancelAllTasks();
  CloseMsgStrip();
  if (TsApp().MainFormWindow() && !TsApp().IsQuiting()) {
    if (ICodeEditor* active = TsApp().GetCodeEditorsMgr().GetActiveCodeEditor()) {
      active->SetFocus();
    }
  }
}

void TfrmFindReplace::keyPressEvent(QKeyEvent* aEvent) {
  if (aEvent->key() == Qt::Key_Escape) {
    // With delete-on-close off, this only hides the window, which runs hideEvent.
    close();
    return;
  }
  QWidget::keyPressEvent(aEvent);
}

bool TfrmFindReplace::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // Find-box navigation is tried first; keys that HandleFindBoxKey declines fall through to the
  // Ctrl+Backspace check and then to normal handling.
  if (aWatched == FEdtFind && aEvent->type() == QEvent::KeyPress &&
      HandleFindBoxKey(static_cast<QKeyEvent*>(aEvent))) {
    return true;
  }
  if ((aWatched == FEdtFind || aWatched == FEdtReplace) && aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::ControlModifier) {
      auto* edit = static_cast<QLineEdit*>(aWatched);
      // Selecting back to the start of the previous word and deleting the selection removes one
      // word to the left of the cursor.
      edit->cursorWordBackward(true);
      edit->del();
      return true;
    }
  }
  // A press on another window of the program hides this one; coming back to the program gives
  // it the focus again.
  const QEvent::Type type = aEvent->type();
  if (isVisible() &&
      (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress)) {
    auto* widget = qobject_cast<QWidget*>(aWatched);
    // Clicks inside this window, in any menu window, or while a modal dialog is open do not hide
    // it.
    if (widget && widget->window() != this && !widget->window()->inherits("QMenu") &&
        !QApplication::activeModalWidget()) {
      hide();
    }
  } else if (type == QEvent::ApplicationActivate && isVisible()) {
    // Deferred and guarded by a QPointer, because the window may be gone by the time the call
    // runs.
    PostDelayedProc(
        [self = QPointer<TfrmFindReplace>(this)] {
          if (self && self->isVisible()) {
            self->activateWindow();
            self->FEdtFind->setFocus();
          }
        },
        QStringLiteral("TfrmFindReplace.TakeFocusBack"));
  }
  // Mouse and activation events are never consumed here; they still reach their targets.
  return QWidget::eventFilter(aWatched, aEvent);
}

// --- keys of the find box and the results tree -----------------------------------------------

bool TfrmFindReplace::HandleFindBoxKey(QKeyEvent* aKey) {
  // Returns true when the key was used for the results tree, so the line edit never sees it.
  const bool ctrl = aKey->modifiers() & Qt::ControlModifier;
  QTreeWidgetItem* current = FTree->currentItem();
  const bool onLine = current && TFindResultsTree::LineIndexOf(current) >= 0;
  switch (aKey->key()) {
    case Qt::Key_Down:
      MoveToNode(1);
      return true;
    case Qt::Key_Up:
      MoveToNode(-1);
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // On a match line, Page Up and Page Down scroll the tree by one page without moving the
      // current item; anywhere else they step to the next node.
      if (onLine) {
        QScrollBar* bar = FTree->verticalScrollBar();
        bar->triggerAction(aKey->key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                         : QAbstractSlider::SliderPageStepAdd);
      } else {
        MoveToNode(1);
      }
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      // Plain Home and End stay with the line edit. Ctrl+Home goes to the first top-level item,
      // and Ctrl+End to the last visible row, going down through expanded last children.
      if (!ctrl) {
        return false;
      }
      if (FTree->topLevelItemCount() > 0) {
        QTreeWidgetItem* item = FTree->topLevelItem(0);
        if (aKey->key() == Qt::Key_End) {
          item = FTree->topLevelItem(FTree->topLevelItemCount() - 1);
          while (item->childCount() > 0 && item->isExpanded()) {
            item = item->child(item->childCount() - 1);
          }
        }
        FTree->setCurrentItem(item);
      }
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (onLine) {
        OnItemActivated(current);  // shows the match (opening a file found on disk) and closes
      } else {
        // Enter on a file item, or with no current item, moves to the next node instead of opening
        // anything.
        MoveToNode(1);
      }
      return true;
    default:
      return false;
  }
}

// With no current item, any step selects the first top-level item; otherwise the selection moves
// one visible row, skipping collapsed children. At either end nothing changes.
void TfrmFindReplace::MoveToNode(int aStep) {
  QTreeWidgetItem* current = FTree->currentItem();
  QTreeWidgetItem* next = nullptr;
  if (!current) {
    next = FTree->topLevelItemCount() > 0 ? FTree->topLevelItem(0) : nullptr;
  } else {
    next = aStep > 0 ? FTree->itemBelow(current) : FTree->itemAbove(current);
  }
  if (next) {
    FTree->setCurrentItem(next);
  }
}

// Null when there is no main window or no open editor for the list's file, as with a result found
// on disk that has not been opened.
ICodeEditor* TfrmFindReplace::EditorOfList(const TNuMatchLineList* aList) const {
  if (!aList || !TsApp().MainFormWindow()) {
    return nullptr;
  }
  return TsApp().GetCodeEditorsMgr().GetCodeEditorByFileNameOrUrl(aList->FileNameOrUrl);
}

void TfrmFindReplace::SelectMatchInEditor(ICodeEditor* aEditor,
                                          const tesselo::TNuMatchLine& aLine) {
  const tesselo::TNuOffset first =
      aLine.OffsetList.empty() ? tesselo::TNuOffset{} : aLine.OffsetList.front();
  aEditor->SelectLine(static_cast<int>(aLine.LineNo - 1),
                      first.IsValid() ? static_cast<int>(first.BytePos - 1) : 0,
                      first.IsValid() ? static_cast<int>(first.ByteLen) : 0, true);
}

// FNavigating guards against a nested call while this one activates the editor and selects the
// match.
void TfrmFindReplace::OnCurrentItemChanged(QTreeWidgetItem* aItem) {
  RefreshReplaceControls();
  TNuMatchLineList* list = TFindResultsTree::ListOf(aItem);
  ICodeEditor* editor = EditorOfList(list);
  // A file found on disk is opened only on Enter or a double click, not while arrowing past.
  if (!editor || FNavigating) {
    return;
  }
  FNavigating = true;
  TsApp().GetCodeEditorsMgr().ActivateCodeEditor(editor, false);
  const int line = TFindResultsTree::LineIndexOf(aItem);
  if (line >= 0) {
    SelectMatchInEditor(editor, list->Lines[static_cast<std::size_t>(line)]);
    // Point from the result the user is on to where it sits in the editor.
    const QRect itemRect = FTree->visualItemRect(aItem);
    editor->AnimatedShowEditorCursorPosFromPos(
        FTree->viewport()->mapToGlobal(itemRect.center()), kPointToCaretMs);
  }
  FNavigating = false;
}

void TfrmFindReplace::OnItemActivated(QTreeWidgetItem* aItem) {
  TNuMatchLineList* list = TFindResultsTree::ListOf(aItem);
  const int line = TFindResultsTree::LineIndexOf(aItem);
  if (!list || line < 0 || !TsApp().MainFormWindow()) {
    return;
  }
  ICodeEditors& editors = TsApp().GetCodeEditorsMgr();
  ICodeEditor* editor = EditorOfList(list);
  // A result found on disk with no open editor is opened first and looked up again; if the lookup
  // still fails, nothing happens.
  if (!editor && list->FromDisk) {
    editors.OpenFile(list->FileNameOrUrl, false, false, nullptr);
    editor = EditorOfList(list);
  }
  if (!editor) {
    return;
  }
  // Taken by value, so the deferred lambda keeps its own copy whatever happens to the lists later.
  const tesselo::TNuMatchLine matchLine = list->Lines[static_cast<std::size_t>(line)];
  editors.ActivateCodeEditor(editor, false);
  SelectMatchInEditor(editor, matchLine);
  close();
  // The match is read in the main window, which takes the keyboard back from this one. An
  // editor opened just now gets its size only when its tab is laid out, so the match is centred
  // again then.
  if (QWidget* main = TsApp().MainFormWindow()) {
    main->raise();
    main->activateWindow();
  }
  editor->FocusEditor();
  PostDelayedProc(
      [self = QPointer<TfrmFindReplace>(this),
       target = QPointer<QWidget>(dynamic_cast<QWidget*>(editor)), matchLine] {
        if (self && target && TsApp().MainFormWindow() && !TsApp().IsQuiting()) {
          self->SelectMatchInEditor(dynamic_cast<ICodeEditor*>(target.data()), matchLine);
        }
      },
      QStringLiteral("TfrmFindReplace.ShowOpenedMatch"));
}

// --- broadcasts ------------------------------------------------------------------------------

void TfrmFindReplace::OnEditorBeforeClose(ICodeEditor* aEditor, const QString& aFileName) {
  // Ignored while the program is quitting.
  if (TsApp().IsQuiting()) {
    return;
  }
  // Without an editor, the given file name identifies the task and results to drop.
  const QString name = aEditor ? aEditor->GetFileNameOrUrl() : aFileName;
  CancelTask(name);
  RemoveFileSearchResult(name, true);
  if (auto* widget = dynamic_cast<QWidget*>(aEditor)) {
    // Removing the entry, not just letting the QPointer go null, keeps closed editors out of the
    // target list.
    FTargetEditors.removeAll(QPointer<QWidget>(widget));
  }
  RefreshTitle();
}

void TfrmFindReplace::OnEditorClosed() {
  if (TsApp().IsQuiting()) {
    return;
  }
  // The window closes once the last editor has been closed.
  if (TsApp().MainFormWindow() && TsApp().GetCodeEditorsMgr().GetCodeEditorCount() == 0) {
    close();
  }
}

void TfrmFindReplace::OnEditorModified(ICodeEditor* aEditor) {
  if (TsApp().IsQuiting() || !aEditor) {
    return;
  }
  if (!isVisible()) {
    // Its results are dated: showing the window again searches anew.
    if (TNuMatchLineList* list =
            FMatchFiles.GetMatchLineListByFileNameOrUrl(aEditor->GetFileNameOrUrl())) {
      list->FileModified = QDateTime::currentMSecsSinceEpoch();
    }
    return;
  }
  // While the window is visible, a change is searched again only for a target editor, or, under
  // the folder scope, for a file inside the searched folder.
  const bool folderFile = FRbFolder->isChecked() && IsInSearchFolder(aEditor->GetFileName());
  if (!IsTargetEditor(aEditor) && !folderFile) {
    return;
  }
  // ResearchFile receives the file name or URL captured now rather than the editor, so it runs
  // correctly if the editor is gone by then.
  PostDelayedProc(
      [self = QPointer<TfrmFindReplace>(this), name = aEditor->GetFileNameOrUrl()] {
        if (self) {
          self->ResearchFile(name);
        }
      },
      QStringLiteral("TfrmFindReplace.FileModified"));
}

void TfrmFindReplace::OnEditorSwitched() {
  // Only with the window visible and a query present; CheckSwitchedEditor runs deferred and
  // repeats the visibility check itself.
  if (TsApp().IsQuiting() || !isVisible() || !HasQueryString()) {
    return;
  }
  PostDelayedProc(
      [self = QPointer<TfrmFindReplace>(this)] {
        if (self) {
          self->CheckSwitchedEditor();
        }
      },
      QStringLiteral("TfrmFindReplace.EditorSwitched"));
}

void TfrmFindReplace::CheckSwitchedEditor() {
  if (!TsApp().MainFormWindow() || !isVisible()) {
    return;
  }
  ICodeEditor* active = TsApp().GetCodeEditorsMgr().GetActiveCodeEditor();
  if (FRbOpenFiles->isChecked()) {
    // Editors opened since the search are searched too.
    const QList<ICodeEditor*> before = TargetEditors();
    RecomputeTargetEditors();
    // When the query does not compile, newly opened editors are not searched.
    const auto pattern = CompilePattern(ReadParams());
    if (pattern) {
      for (ICodeEditor* editor : TargetEditors()) {
        if (!before.contains(editor)) {
          StartEditorTask(editor, pattern);
        }
      }
    }
    return;
  }
  // Under the folder scope a switch changes nothing. Under the current-file scope the strip offers
  // a new search while the active editor is not a target, and goes away when the user switches
  // back.
  if (!FRbCurrentFile->isChecked() || !active) {
    return;
  }
  if (IsTargetEditor(active)) {
    CloseMsgStrip();
  } else {
    ShowMsgStrip();
  }
}

void TfrmFindReplace::ShowMsgStrip() {
  // At most one strip at a time. It is inserted at the top of the window, and either a click,
  // which searches again, or its close button removes it.
  if (FMsgStrip) {
    return;
  }
  FMsgStrip = new TMsgPane(kSwitchedText, this);
  FLayout->insertWidget(0, FMsgStrip);
  connect(FMsgStrip, &TMsgPane::clicked, this, [this] {
    GoSearch();
    CloseMsgStrip();
  });
  connect(FMsgStrip, &TMsgPane::closed, this, [this] { CloseMsgStrip(); });
}

void TfrmFindReplace::CloseMsgStrip() {
  if (FMsgStrip) {
    FMsgStrip->hide();
    // deleteLater because this can run from the strip's own signal; clearing the pointer at once
    // lets ShowMsgStrip create a new strip.
    FMsgStrip->deleteLater();
    FMsgStrip = nullptr;
  }
}

void TfrmFindReplace::ShowError(const QString& aText) {
  FLblError->setText(aText);
  // An empty text hides the label and removes the red border from the find box.
  FLblError->setVisible(!aText.isEmpty());
  FEdtFind->setStyleSheet(
      aText.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid #C00000; }"));
}

TMsgPane* TfrmFindReplace::MessageStrip() const {
  // Null while no strip is shown.
  return FMsgStrip.data();
}
