// Searching for the find window: the target editors, one worker task per file over the editors'
// text, the folder search whose results stream in, and the results list and tree they fill.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <deque>
#include <mutex>

#include "core/files/path_utils.h"
#include "core/search/folder_search.h"
#include "core/search/text_search.h"
#include "find/find_folder_run.h"
#include "find/find_replace_form.h"
#include "find/find_results_tree.h"
#include "shell/editor_interfaces.h"
#include "shell/parse_task.h"
#include "shell/ts_app.h"

namespace {

// Message ids that worker tasks post back to OnTaskMessage. kMsgFileResult carries a
// shared_ptr<TTaskResult>, kMsgNoMatch the file's name as a QString, and kMsgError a ready-made
// error text as a QString.
constexpr int kMsgFileResult = 1;
constexpr int kMsgNoMatch = 2;
constexpr int kMsgError = 3;

// One file's matching lines, carried from a worker to the user-interface thread inside a
// shared_ptr. OnTaskMessage moves Lines out of it. Editor tasks set FromDisk to false and leave
// Stamp default; disk tasks fill both, and the stamp later goes to ReplaceInFile.
struct TTaskResult {
  QString Name;
  std::vector<tesselo::TNuMatchLine> Lines;
  bool FromDisk = false;
  tesselo::TSearchedFileStamp Stamp;
};

// A folder search stops once this many matching lines are listed.
constexpr std::uint64_t kMaxFolderResultLines = 50'000;

// Wall-clock milliseconds, stored in a list's FileSearchedTime and FileModified.
qint64 NowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

// --- targets ---------------------------------------------------------------------------------

void TfrmFindReplace::RecomputeTargetEditors() {
  // Cleared first, so without a main window the targets stay empty. The folder scope checks
  // neither radio button and also ends with no target editors.
  FTargetEditors.clear();
  if (!TsApp().MainFormWindow()) {
    return;
  }
  ICodeEditors& editors = TsApp().GetCodeEditorsMgr();
  QList<ICodeEditor*> targets;
  if (FRbCurrentFile->isChecked()) {
    if (ICodeEditor* active = editors.GetActiveCodeEditor()) {
      targets.append(active);
    }
  } else if (FRbOpenFiles->isChecked()) {
    targets = editors.GetAllCodeEditors();
  }
  for (ICodeEditor* editor : targets) {
    // Kept as QPointer<QWidget>, so an editor closed later reads as null and TargetEditors drops
    // it. An editor that is not a QWidget is never targeted.
    if (auto* widget = dynamic_cast<QWidget*>(editor)) {
      FTargetEditors.append(widget);
    }
  }
}

QList<ICodeEditor*> TfrmFindReplace::TargetEditors() const {
  QList<ICodeEditor*> editors;
  for (const QPointer<QWidget>& widget : FTargetEditors) {
    if (auto* editor = dynamic_cast<ICodeEditor*>(widget.data())) {
      editors.append(editor);
    }
  }
  return editors;
}

bool TfrmFindReplace::IsTargetEditor(const ICodeEditor* aEditor) const {
  // The const_cast is needed only because the list holds non-const pointers.
  return aEditor && TargetEditors().contains(const_cast<ICodeEditor*>(aEditor));
}

bool TfrmFindReplace::IsInSearchFolder(const QString& aFileName) const {
  // The root plus "/" must prefix the path. With root "/a/src", "/a/src/f.c" is inside, while
  // "/a/srcx/f.c" and "/a/src" itself are not.
  const QString root = QDir(FEdtFolder->text()).absolutePath();
  return !aFileName.isEmpty() && !root.isEmpty() &&
         QFileInfo(aFileName).absoluteFilePath().startsWith(root + QLatin1Char('/'));
}

// --- starting and cancelling -----------------------------------------------------------------

void TfrmFindReplace::GoSearch() {
  // Targets are recomputed before the search reads them through TargetEditors.
  RecomputeTargetEditors();
  RunIncrementalSearch();
  CloseMsgStrip();
}

std::shared_ptr<const tesselo::TSearchPattern> TfrmFindReplace::CompilePattern(
    const tesselo::TNuFindParams& aParams) {
  try {
    auto pattern = std::make_shared<const tesselo::TSearchPattern>(aParams);
    ShowError({});
    return pattern;
  } catch (const tesselo::ESearchPatternError& e) {
    ShowError(QString::fromUtf8(e.what()));
    // The byte offset is turned into a QChar index. In a query "é[" with the error at byte 2,
    // typed.left(2) holds the two bytes of é, which decode to one QChar, so the cursor goes to 1,
    // just before "[".
    if (e.Offset >= 0) {
      // Put the cursor where the pattern goes wrong (the offset counts bytes of UTF-8).
      const QByteArray typed = FEdtFind->text().toUtf8();
      FEdtFind->setCursorPosition(static_cast<int>(QString::fromUtf8(typed.left(e.Offset)).size()));
    }
    return nullptr;
  }
}

void TfrmFindReplace::RunIncrementalSearch() {
  // Every task is cancelled and the folder search stopped before anything else, so no result of
  // the previous query can arrive after this one starts.
  CancelAllTasks();
  FParams = ReadParams();
  // An empty query clears every result and hides the progress panel. It still reports idle,
  // because nothing is left running.
  if (!FParams.HasQueryString()) {
    ShowError({});
    FTree->clear();
    FMatchFiles.Clear();
    FPnlProgress->hide();
    RefreshTitle();
    RefreshReplaceControls();
    EmitIdleWhenDone();
    return;
  }
  const auto pattern = CompilePattern(FParams);
  if (!pattern) {
    // An invalid pattern leaves the earlier results in place, with the error shown under the find
    // box.
    EmitIdleWhenDone();
    return;
  }
  // From here on RefreshTitle shows counts instead of kTitle.
  FSearchedOnce = true;
  if (FParams.Scope == tesselo::TNuFindScope::efsInFolder) {
    // A folder search reports only files with matches, so what an earlier query found is
    // cleared first.
    FTree->clear();
    FMatchFiles.Clear();
    RefreshTitle();
    StartFolderSearch(pattern);
    return;
  }
  FPnlProgress->hide();
  // In the editor scopes, results of files still targeted stay listed until their new task
  // replaces them (or kMsgNoMatch removes them), so the tree does not empty while typing.
  const QList<ICodeEditor*> targets = TargetEditors();
  // Results of files that are no longer searched go.
  for (int i = FMatchFiles.Count() - 1; i >= 0; --i) {
    TNuMatchLineList* list = FMatchFiles.Items(i);
    const bool targeted = std::any_of(targets.begin(), targets.end(), [list](ICodeEditor* e) {
      return e->IsEditingFileOrUrl(list->FileNameOrUrl);
    });
    if (!targeted) {
      RemoveList(list);
    }
  }
  RefreshTitle();
  for (ICodeEditor* editor : targets) {
    StartEditorTask(editor, pattern);
  }
  // With no target editors there are no tasks, so idle is emitted at once. Otherwise each task's
  // end callback emits it once the last task has ended.
  EmitIdleWhenDone();
}

void TfrmFindReplace::StartEditorTask(ICodeEditor* aEditor,
                                      std::shared_ptr<const tesselo::TSearchPattern> aPattern) {
  const QString name = aEditor->GetFileNameOrUrl();
  // One task per file key: a task still searching this file's older text is cancelled first.
  CancelTask(name);
  // The worker gets a copy of the text: it never touches the editor.
  auto body = [name, text = aEditor->GetEditorTextBytes().toStdString(),
               pattern = std::move(aPattern)](const std::stop_token& aStop,
                                              const TParseTask::TPost& aPost) {
    try {
      tesselo::TSearchMatcher matcher(*pattern);
      std::vector<tesselo::TNuMatchLine> lines = tesselo::SearchTextLines(matcher, text, aStop);
      // A cancelled task posts nothing, not even "no match".
      if (aStop.stop_requested()) {
        return;
      }
      // "No match" is posted too, so the user-interface side drops the list an earlier search left
      // for this file.
      if (lines.empty()) {
        aPost(kMsgNoMatch, name);
      } else {
        aPost(kMsgFileResult,
              std::make_shared<TTaskResult>(TTaskResult{name, std::move(lines), false, {}}));
      }
    } catch (const tesselo::ESearchLimitError& e) {
      aPost(kMsgError, QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what())));
    }
  };
  StartTask(name, std::move(body));
}

void TfrmFindReplace::StartDiskFileTask(const QString& aFileName,
                                        std::shared_ptr<const tesselo::TSearchPattern> aPattern) {
  CancelTask(aFileName);
  // Megabytes to bytes, e.g. 5 gives 5,242,880. The cast comes before the multiplications, so they
  // are done in 64 bits.
  const auto maxBytes = static_cast<std::int64_t>(FSpnMaxMb->value()) * 1024 * 1024;
  auto body = [name = aFileName, pattern = std::move(aPattern), maxBytes](
                  const std::stop_token& aStop, const TParseTask::TPost& aPost) {
    try {
      tesselo::TSearchMatcher matcher(*pattern);
      std::string buffer;
      tesselo::TFileSearchResult r =
          tesselo::SearchFile(name.toStdString(), matcher, maxBytes, aStop, buffer);
      if (aStop.stop_requested()) {
        return;
      }
      if (r.Lines.empty()) {
        aPost(kMsgNoMatch, name);
      } else {
        aPost(kMsgFileResult,
              std::make_shared<TTaskResult>(TTaskResult{name, std::move(r.Lines), true, r.Stamp}));
      }
    } catch (const tesselo::ESearchLimitError& e) {
      aPost(kMsgError, QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what())));
    }
  };
  StartTask(aFileName, std::move(body));
}

void TfrmFindReplace::StartTask(const QString& aKey, TParseTask::TBody aBody) {
  // The task forgets itself when it ends, unless a newer task of the same file took its place.
  auto cell = std::make_shared<QPointer<TParseTask>>();
  auto* task = new TParseTask(
      std::move(aBody),
      [this](int aMsgId, const std::any& aPayload) { OnTaskMessage(aMsgId, aPayload); },
      [this, aKey, cell] {
        if (*cell) {
          auto it = FTasks.find(aKey);
          // Only this exact task is erased: a newer task stored under the same key stays in
          // FTasks.
          if (it != FTasks.end() && it->second == cell->data()) {
            FTasks.erase(it);
          }
          (*cell)->deleteLater();
        }
        EmitIdleWhenDone();
      },
      this);
  *cell = task;
  // This overwrites any entry under the key without cancelling it; the callers run CancelTask
  // first.
  FTasks[aKey] = task;
  // Started only after it is in FTasks, so IsSearching is already true when its first message or
  // its end arrives.
  task->Start();
}

void TfrmFindReplace::CancelTask(const QString& aKey) {
  const auto it = FTasks.find(aKey);
  if (it == FTasks.end()) {
    return;
  }
  // Deleting the task drops the messages it has still to deliver.
  it->second->Cancel();
  // Deleted synchronously and erased from the map right after, so no pointer to it remains.
  delete it->second;
  FTasks.erase(it);
}

void TfrmFindReplace::CancelAllTasks() {
  for (auto& [name, task] : FTasks) {
    task->Cancel();
    delete task;
  }
  FTasks.clear();
  // Stopping the folder search also emits searchIdle when nothing is left running.
  StopFolderSearch();
}

// A folder run that is Done counts as idle, even while a stopped run's threads are still ending in
// FStoppingRuns.
bool TfrmFindReplace::IsSearching() const {
  return !FTasks.empty() || (FFolderRun && !FFolderRun->Done);
}

void TfrmFindReplace::EmitIdleWhenDone() {
  if (!IsSearching()) {
    Q_EMIT searchIdle();
  }
}

// --- results ---------------------------------------------------------------------------------

void TfrmFindReplace::OnTaskMessage(int aMsgId, const std::any& aPayload) {
  if (aMsgId == kMsgFileResult) {
    // The payload holds the shared_ptr; its pointee is not const, so Lines can be moved out of it.
    const auto& result = std::any_cast<const std::shared_ptr<TTaskResult>&>(aPayload);
    ApplyFileResult(result->Name, std::move(result->Lines), result->FromDisk, result->Stamp);
  } else if (aMsgId == kMsgNoMatch) {
    if (TNuMatchLineList* list =
            FMatchFiles.GetMatchLineListByFileNameOrUrl(std::any_cast<QString>(aPayload))) {
      RemoveList(list);
    }
  } else if (aMsgId == kMsgError) {
    // On an error the file's earlier list stays as it was.
    ShowError(std::any_cast<QString>(aPayload));
  }
  RefreshTitle();
  RefreshReplaceControls();
}

void TfrmFindReplace::ApplyFileResult(const QString& aName,
                                      std::vector<tesselo::TNuMatchLine> aLines, bool aFromDisk,
                                      const tesselo::TSearchedFileStamp& aStamp) {
  // An existing list is updated in place, so its tree node is reused. A new list is appended only
  // for a file not listed yet.
  TNuMatchLineList* list = FMatchFiles.GetMatchLineListByFileNameOrUrl(aName);
  if (!list) {
    auto fresh = std::make_unique<TNuMatchLineList>();
    fresh->FileNameOrUrl = aName;
    list = FMatchFiles.Add(std::move(fresh));
  }
  list->Lines = std::move(aLines);
  list->FromDisk = aFromDisk;
  list->Stamp = aStamp;
  list->FileSearchedTime = NowMs();
  FillFileNode(list);
}

void TfrmFindReplace::FillFileNode(TNuMatchLineList* aList) {
  // Rebuilding nodes moves the tree's current item; that must not move an editor's caret.
  const bool navigating = FNavigating;
  FNavigating = true;
  QTreeWidgetItem* node = aList->TreeviewNode;
  bool expanded = true;
  int currentLine = -1;
  // A new node is built when the list has none, including after RemoveFileSearchResult dropped
  // only its node.
  if (!node) {
    node = new TFindResultItem(FTree);
    node->setData(0, TFindResultsTree::kRoleList, QVariant::fromValue(quintptr(aList)));
    aList->TreeviewNode = node;
  } else {
    // The expansion and the row of the current line are kept, so that the rebuilt node looks the
    // same.
    expanded = node->isExpanded();
    if (FTree->currentItem() && FTree->currentItem()->parent() == node) {
      currentLine = node->indexOfChild(FTree->currentItem());
    }
    qDeleteAll(node->takeChildren());
  }
  node->setToolTip(0, aList->FileNameOrUrl);
  QList<QTreeWidgetItem*> children;
  children.reserve(static_cast<qsizetype>(aList->Lines.size()));
  for (std::size_t i = 0; i < aList->Lines.size(); ++i) {
    // Children store only the list pointer and a line index; TFindResultsTree reads the line
    // itself through these roles from aList->Lines.
    auto* child = new TFindResultItem();
    child->setData(0, TFindResultsTree::kRoleList, QVariant::fromValue(quintptr(aList)));
    child->setData(0, TFindResultsTree::kRoleLineIndex, static_cast<int>(i));
    children.append(child);
  }
  node->addChildren(children);
  node->setExpanded(expanded);
  // The current row is restored, clamped to the new length. If child 7 was current and the new
  // search found 3 lines, child 2 becomes current.
  if (currentLine >= 0 && node->childCount() > 0) {
    FTree->setCurrentItem(node->child(std::min(currentLine, node->childCount() - 1)));
  }
  FTree->viewport()->update();
  FNavigating = navigating;
}

void TfrmFindReplace::RemoveList(TNuMatchLineList* aList) {
  const bool navigating = FNavigating;
  FNavigating = true;
  // Deleting the node also deletes its children. This happens before the list goes, because the
  // node's data points at the list.
  delete aList->TreeviewNode;
  FNavigating = navigating;
  FMatchFiles.Remove(aList);
}

void TfrmFindReplace::RemoveFileSearchResult(const QString& aFileNameOrUrl, bool aRemoveData) {
  TNuMatchLineList* list = FMatchFiles.GetMatchLineListByFileNameOrUrl(aFileNameOrUrl);
  if (!list) {
    return;
  }
  // Without aRemoveData only the node goes. TreeviewNode is nulled, so a later FillFileNode builds
  // a fresh node for the kept data.
  if (aRemoveData) {
    RemoveList(list);
  } else {
    const bool navigating = FNavigating;
    FNavigating = true;
    delete list->TreeviewNode;
    list->TreeviewNode = nullptr;
    FNavigating = navigating;
  }
  RefreshTitle();
  RefreshReplaceControls();
}

void TfrmFindReplace::RefreshTitle() {
  if (!FSearchedOnce) {
    setWindowTitle(kTitle);
    return;
  }
  const int lines = FMatchFiles.TotalLines();
  if (lines == 0) {
    // Nothing yet is not nothing while files are still being searched.
    setWindowTitle(FFolderRun && !FFolderRun->Done ? QStringLiteral("Searching...")
                                                   : QStringLiteral("Found nothing!"));
    return;
  }
  const int files = FMatchFiles.Count();
  // For example, 12 lines in 1 file gives "Found (12) in 1 file", and in 2 files the word becomes
  // "files".
  setWindowTitle(QStringLiteral("Found (%1) in %2 file%3")
                     .arg(lines)
                     .arg(files)
                     .arg(files > 1 ? QStringLiteral("s") : QString()));
}

void TfrmFindReplace::ResearchFile(const QString& aFileNameOrUrl) {
  FParams = ReadParams();
  // While the window is hidden or the query is empty, nothing is searched again and the file's old
  // results stay.
  if (!FParams.HasQueryString() || !isVisible()) {
    return;
  }
  if (TNuMatchLineList* list = FMatchFiles.GetMatchLineListByFileNameOrUrl(aFileNameOrUrl)) {
    // The list is stamped as modified even when the pattern then fails to compile.
    list->FileModified = NowMs();
  }
  const auto pattern = CompilePattern(FParams);
  if (!pattern) {
    return;
  }
  ICodeEditor* editor =
      TsApp().MainFormWindow()
          ? TsApp().GetCodeEditorsMgr().GetCodeEditorByFileNameOrUrl(aFileNameOrUrl)
          : nullptr;
  // An open editor is preferred, so that its unsaved text is searched. A name that is neither open
  // nor a regular file starts no task, and its old list stays.
  if (editor) {
    StartEditorTask(editor, pattern);
  } else if (QFileInfo(aFileNameOrUrl).isFile()) {
    StartDiskFileTask(aFileNameOrUrl, pattern);
  }
}

// --- the folder scope ------------------------------------------------------------------------

void TfrmFindReplace::StartFolderSearch(std::shared_ptr<const tesselo::TSearchPattern> aPattern) {
  const QString root = QDir(FEdtFolder->text().trimmed()).absolutePath();
  // An empty field is rejected on its own because QDir of an empty string is the current
  // directory, which would pass isDir.
  if (FEdtFolder->text().trimmed().isEmpty() || !QFileInfo(root).isDir()) {
    ShowError(QStringLiteral("The folder \"%1\" does not exist.").arg(FEdtFolder->text()));
    EmitIdleWhenDone();
    return;
  }
  // Open files in the folder are searched as they stand in their editors.
  auto openTexts = std::make_shared<std::map<std::string, std::string>>();
  if (TsApp().MainFormWindow()) {
    for (ICodeEditor* editor : TsApp().GetCodeEditorsMgr().GetAllCodeEditors()) {
      const QString name = editor->GetFileName();
      if (IsInSearchFolder(name)) {
        (*openTexts)[QFileInfo(name).absoluteFilePath().toStdString()] =
            editor->GetEditorTextBytes().toStdString();
      }
    }
  }
  tesselo::TFolderWalkOptions options;
  options.MaxFileBytes = static_cast<std::int64_t>(FSpnMaxMb->value()) * 1024 * 1024;
  auto run = std::make_unique<TFolderRun>();
  run->Root = root;
  // The inbox is shared between the worker callbacks and this thread. Its identity tells a queued
  // wake-up which run it belongs to.
  std::shared_ptr<TFolderRun::TInbox> inbox = run->Inbox;
  // The QPointer lets queued wake-ups do nothing when the window has been destroyed.
  QPointer<TfrmFindReplace> self(this);
  const auto wake = [self, inbox](bool aDone) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, inbox, aDone] {
          // A run moved to FStoppingRuns, or replaced by a new one, has a different inbox or none,
          // so its late wake-ups are ignored.
          if (!self || !self->FFolderRun || self->FFolderRun->Inbox != inbox) {
            return;  // a search that was stopped or replaced
          }
          if (aDone) {
            // The done callback means the worker threads have ended; the run completes once the
            // inbox has been drained.
            self->FFolderRun->ThreadsEnded = true;
          }
          self->DrainFolderResults();
        },
        Qt::QueuedConnection);
  };
  run->Search = std::make_unique<tesselo::TFolderSearch>(
      root.toStdString(), std::move(aPattern), options,
      [inbox, wake](tesselo::TFileSearchResult&& aResult) {
        {
          std::lock_guard lock(inbox->Mutex);
          inbox->Results.push_back(std::move(aResult));
        }
        // One wake-up at a time: results that arrive meanwhile go with it.
        if (!inbox->WakePending.exchange(true)) {
          wake(false);
        }
      },
      [wake] { wake(true); });
  // The open texts are handed over before Start, so the workers see them from the first file on.
  run->Search->SetOpenTexts(std::move(openTexts));
  FFolderRun = std::move(run);
  // Until the run completes, ReplaceAllFiles would name the folder search as unfinished for this
  // reason.
  FFolderUnsearched = QStringLiteral("it is still running");
  FFolderRun->Search->Start();
  FPnlProgress->show();
  FBtnStop->show();
  RefreshTitle();
  RefreshProgress();
  FProgressTimer->start();
}

void TfrmFindReplace::DrainFolderResults() {
  // A batch at a time, so that typing and the Stop button keep working while thousands of
  // files with matches pour in; the rest goes with the next turn of the event loop.
  constexpr std::size_t kBatchFiles = 100;
  // A batch ends after 100 files or once 1,000 lines are taken. Since the line check comes before
  // each file, files of 400 lines give batches of three, and one file of 5,000 lines still comes
  // in whole.
  constexpr std::size_t kBatchLines = 1000;
  std::deque<tesselo::TFileSearchResult> results;
  bool more = false;
  {
    std::lock_guard lock(FFolderRun->Inbox->Mutex);
    std::deque<tesselo::TFileSearchResult>& inbox = FFolderRun->Inbox->Results;
    std::size_t lines = 0;
    while (!inbox.empty() && results.size() < kBatchFiles && lines < kBatchLines) {
      lines += inbox.front().Lines.size();
      results.push_back(std::move(inbox.front()));
      inbox.pop_front();
    }
    more = !inbox.empty();
    // Set under the lock: when the inbox is empty, the next result posts a wake-up; when not, the
    // drain below queues itself.
    FFolderRun->Inbox->WakePending = more;
  }
  if (more) {
    QMetaObject::invokeMethod(
        this,
        [this, inbox = FFolderRun->Inbox] {
          if (FFolderRun && FFolderRun->Inbox == inbox) {
            DrainFolderResults();
          }
        },
        Qt::QueuedConnection);
  }
  for (tesselo::TFileSearchResult& r : results) {
    const QString name = QString::fromStdString(r.FileName);
    // Files that could not be searched are only counted. The first message becomes the progress
    // label's tooltip.
    if (r.Status != tesselo::TFileSearchStatus::fssSearched) {
      ++FFolderRun->Problems;
      if (FFolderRun->FirstProblem.isEmpty()) {
        FFolderRun->FirstProblem = QString::fromStdString(r.Message);
      }
      continue;
    }
    // A file open in an editor was searched from its editor text, so it is marked not from disk,
    // and replacing goes through the editor.
    const bool open = TsApp().MainFormWindow() &&
                      TsApp().GetCodeEditorsMgr().GetCodeEditorByFileNameOrUrl(name) != nullptr;
    FFolderRun->ShownLines += r.Lines.size();
    ApplyFileResult(name, std::move(r.Lines), !open, r.Stamp);
  }
  RefreshTitle();
  RefreshReplaceControls();
  // The run completes only once the worker threads have ended and the inbox is empty.
  if (!more && FFolderRun->ThreadsEnded && !FFolderRun->Done) {
    OnFolderSearchDone();  // every file was searched, however many lines that listed
    return;
  }
  // Checked after each batch, so the shown lines can pass the cap by up to one batch, e.g. 49,900
  // plus a batch of 900 gives 50,800.
  if (FFolderRun->ShownLines >= kMaxFolderResultLines && !FFolderRun->Done) {
    // Enough to read: the search stops instead of holding the whole tree in memory.
    FFolderRun->Search->Stop();
    FFolderRun->Capped = true;
    FFolderRun->Done = true;
    FFolderUnsearched = QStringLiteral("it stopped at %1 listed lines").arg(kMaxFolderResultLines);
    FProgressTimer->stop();
    RefreshProgress();
    EmitIdleWhenDone();
  }
}

void TfrmFindReplace::OnFolderSearchDone() {
  // Clearing the reason tells ReplaceAllFiles that every file was reached.
  FFolderRun->Done = true;
  FFolderUnsearched.clear();
  RefreshTitle();
  FProgressTimer->stop();
  RefreshProgress();
  EmitIdleWhenDone();
}

void TfrmFindReplace::RefreshProgress() {
  // Stopped searches whose threads have ended are freed here, never waited for.
  std::erase_if(FStoppingRuns,
                [](const std::unique_ptr<TFolderRun>& aRun) { return aRun->Search->IsFinished(); });
  if (!FFolderRun) {
    return;
  }
  const tesselo::TFolderSearchProgress& p = FFolderRun->Search->Progress();
  QString text =
      QStringLiteral("%1 %2 files, %3 matches in %4 lines")
          .arg(FFolderRun->Done ? QStringLiteral("Searched") : QStringLiteral("Searching..."))
          .arg(p.FilesSearched.load())
          .arg(p.Matches.load())
          .arg(p.MatchLines.load());
  if (p.FilesSkipped.load() > 0) {
    text += QStringLiteral("; %1 skipped (binary, over the size limit or unreadable)")
                .arg(p.FilesSkipped.load());
  }
  if (FFolderRun->Capped) {
    text += QStringLiteral(" (stopped at %1 lines: make the query more specific)")
                .arg(kMaxFolderResultLines);
  } else if (FFolderRun->Done && !FFolderRun->Search->IsFinished()) {
    text += QStringLiteral(" (stopped)");
  }
  FLblProgress->setText(text);
  FLblProgress->setToolTip(FFolderRun->FirstProblem);
  // The Stop button shows only while the run is still going.
  FBtnStop->setVisible(!FFolderRun->Done);
}

void TfrmFindReplace::StopFolderSearch() {
  if (!FFolderRun) {
    return;
  }
  // The timer is stopped even for a run that has already finished.
  FProgressTimer->stop();
  if (!FFolderRun->Done) {
    FFolderRun->Search->Stop();
    FFolderRun->Done = true;
    FFolderUnsearched = QStringLiteral("it was stopped");
    RefreshProgress();
    RefreshTitle();
  }
  // Its threads end on their own; it is freed once they have.
  FStoppingRuns.push_back(std::move(FFolderRun));
  if (!FStoppingRuns.empty()) {
    // The progress timer is stopped, so a one-off refresh 200 ms later frees the run if its
    // threads have ended by then; if they have not, it waits for the next RefreshProgress.
    QTimer::singleShot(200, this, [this] { RefreshProgress(); });
  }
  // With FFolderRun gone, only editor tasks can keep the window searching.
  EmitIdleWhenDone();
}
