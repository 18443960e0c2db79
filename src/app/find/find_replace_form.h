#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>

#include "core/search/find_params.h"
#include "find/find_results.h"
#include "shell/parse_task.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QTreeWidgetItem;
class QVBoxLayout;
class ICodeEditor;
class TFindResultsTree;
class TMsgPane;
namespace tesselo {
class TFolderSearch;
class TSearchPattern;
struct TFileSearchResult;
}  // namespace tesselo

// The non-modal "Find & Replace" window: searches the active editor, every open editor or the
// files of a folder as the user types, lists the matching lines per file, previews and applies
// replacements. Editors are searched from their current text on one worker task per file; a
// folder is walked and searched on worker threads while its results stream in. One instance,
// created on first use.
class TfrmFindReplace final : public QWidget {
  Q_OBJECT
 public:
  static TfrmFindReplace& Inst();
  // The instance when it exists, else null (find-next asks without creating it).
  static TfrmFindReplace* Existing();
  ~TfrmFindReplace() override;

  // Shows the window, focuses the find box with its text selected and searches anew when the
  // shown results no longer fit the active editor or the open editors.
  void Show();
  // The next match in an editor's bytes aText from the 1-based character index aFindStart (or
  // aBackward the last one before it), with the window's query and options; positions relative
  // to aText. Shows the window (and says why) when there is no query or it is not a valid
  // pattern.
  bool FindNext(const QByteArray& aText, int aFindStart, bool aBackward,
                tesselo::TNuOffset& aMatchInfo);
  bool HasQueryString() const;
  void RemoveFileSearchResult(const QString& aFileNameOrUrl, bool aRemoveData);
  tesselo::TNuFindParams ReadParams() const;

  // The actions of the "Confirm Replace:" column (the last two ask first).
  void ReplaceSelectedOnly();
  void ReplaceSelectedFileOnly();
  void ReplaceAllFiles();
  void StopFolderSearch();

  // Parts the tests drive and read.
  QLineEdit* FindBox() const { return FEdtFind; }
  QLineEdit* ReplaceBox() const { return FEdtReplace; }
  QLineEdit* FolderBox() const { return FEdtFolder; }
  QSpinBox* MaxFileSizeBox() const { return FSpnMaxMb; }
  TFindResultsTree* ResultsTree() const { return FTree; }
  const TNuMatchFileList& MatchFiles() const { return FMatchFiles; }
  QLabel* ErrorLabel() const { return FLblError; }
  QLabel* ProgressLabel() const { return FLblProgress; }
  TMsgPane* MessageStrip() const;
  void SetScope(tesselo::TNuFindScope aScope);
  void SetOptions(const tesselo::TNuFindOptions& aOptions);
  bool IsSearching() const;

  static const QString kTitle;
  static const QString kSwitchedText;

 Q_SIGNALS:
  // Every search task and the folder search have ended (also after a cancel).
  void searchIdle();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;

 private:
  explicit TfrmFindReplace(QWidget* aParent);
  void BuildLayout();
  void RefreshReplaceControls();
  bool HandleFindBoxKey(QKeyEvent* aKey);
  void MoveToNode(int aStep);
  void OnCurrentItemChanged(QTreeWidgetItem* aItem);
  void OnItemActivated(QTreeWidgetItem* aItem);
  ICodeEditor* EditorOfList(const TNuMatchLineList* aList) const;
  void SelectMatchInEditor(ICodeEditor* aEditor, const tesselo::TNuMatchLine& aLine);
  // TMsgHub: the editors' lifetimes, edits and switches.
  void OnEditorBeforeClose(ICodeEditor* aEditor, const QString& aFileName);
  void OnEditorClosed();
  void OnEditorModified(ICodeEditor* aEditor);
  void OnEditorSwitched();

  // Searching (find_replace_search.cpp).
  void RecomputeTargetEditors();
  QList<ICodeEditor*> TargetEditors() const;
  bool IsTargetEditor(const ICodeEditor* aEditor) const;
  void GoSearch();
  void RunIncrementalSearch();
  std::shared_ptr<const tesselo::TSearchPattern> CompilePattern(const tesselo::TNuFindParams&);
  void StartEditorTask(ICodeEditor* aEditor, std::shared_ptr<const tesselo::TSearchPattern> aP);
  void StartDiskFileTask(const QString& aFileName,
                         std::shared_ptr<const tesselo::TSearchPattern> aPattern);
  // A worker task for one file; a newer task of the same file replaces it.
  void StartTask(const QString& aKey, TParseTask::TBody aBody);
  void CancelTask(const QString& aKey);
  void CancelAllTasks();
  void OnTaskMessage(int aMsgId, const std::any& aPayload);
  void OnTaskEnd(const QString& aKey);
  void StartFolderSearch(std::shared_ptr<const tesselo::TSearchPattern> aPattern);
  void DrainFolderResults();
  void OnFolderSearchDone();
  void RefreshProgress();
  void ApplyFileResult(const QString& aName, std::vector<tesselo::TNuMatchLine> aLines,
                       bool aFromDisk, const tesselo::TSearchedFileStamp& aStamp);
  void RemoveList(TNuMatchLineList* aList);
  void FillFileNode(TNuMatchLineList* aList);
  void RefreshTitle();
  void ResearchFile(const QString& aFileNameOrUrl);
  void CheckSwitchedEditor();
  void ShowMsgStrip();
  void CloseMsgStrip();
  void ShowError(const QString& aText);
  void EmitIdleWhenDone();
  bool IsInSearchFolder(const QString& aFileName) const;

  // Replacing (find_replace_replace.cpp).
  std::unique_ptr<tesselo::TSearchPattern> ReplacePattern();
  bool ReplaceInList(TNuMatchLineList* aList, tesselo::TSearchPattern& aPattern,
                     QStringList& aProblems);
  // The confirmation of a replacement in aLists: how many matches in how many files of which
  // scope, and which of them are written on disk, where it cannot be undone.
  QString ReplaceQuestion(const QList<TNuMatchLineList*>& aLists, const QString& aWhere) const;

  QLineEdit* FEdtFind;
  QLineEdit* FEdtReplace;
  QPushButton* FBtnGo;
  QCheckBox* FChkPreview;
  QCheckBox* FChkWord;
  QCheckBox* FChkCase;
  QCheckBox* FChkRegex;
  QRadioButton* FRbCurrentFile;
  QRadioButton* FRbOpenFiles;
  QRadioButton* FRbFolder;
  QWidget* FPnlFolder;
  QLineEdit* FEdtFolder;
  QSpinBox* FSpnMaxMb;
  QLabel* FLblError;
  // How long focusing a line result points at the match in the editor.
  static constexpr int kPointToCaretMs = 800;
  TFindResultsTree* FTree;
  QLabel* FLblConfirm;
  QPushButton* FBtnSelectedOnly;
  QPushButton* FBtnSelectedFile;
  QPushButton* FBtnReplaceAll;
  QWidget* FPnlProgress;
  QLabel* FLblProgress;
  QPushButton* FBtnStop;
  QVBoxLayout* FLayout;
  QPointer<TMsgPane> FMsgStrip;

  tesselo::TNuFindParams FParams;
  QList<QPointer<QWidget>> FTargetEditors;
  TNuMatchFileList FMatchFiles;
  std::map<QString, TParseTask*> FTasks;  // by file name or URL
  struct TFolderRun;
  std::unique_ptr<TFolderRun> FFolderRun;
  std::vector<std::unique_ptr<TFolderRun>> FStoppingRuns;
  // Why the last folder search did not see every file ("it was stopped"); empty when it did.
  QString FFolderUnsearched;
  QTimer* FProgressTimer;
  bool FSearchedOnce = false;
  bool FNavigating = false;
};
