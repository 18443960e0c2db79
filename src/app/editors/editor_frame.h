#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <list>
#include <memory>

#include "core/files/charset.h"
#include "editors/parse_task.h"
#include "shell/editor_interfaces.h"
#include "shell/file_page_info.h"
#include "shell/global_msg_mgr.h"

class QFileSystemWatcher;
class QLabel;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class QVBoxLayout;
class TMsgPane;
class TnuCodeEditor;
namespace tesselo {
class TNuToken;
class TNuTokenList;
}  // namespace tesselo

// The editor side of a tab: a toolbar, a folding navigation pane and the code editor control.
// It owns one document (its file, the charset it was read in, where it came from), follows each
// edit (interface updates, a background parse when the program is idle, the navigation tree) and
// is what the rest of the program drives through ICodeEditor. The language frames derive from it
// and override the hooks below.
class TfraBaseEditor : public QWidget, public virtual ICodeEditor, public IEventsObserver {
  Q_OBJECT
 public:
  // Texts of the document prompts.
  static const QString kReloadPaneText;
  static const QString kReloadWarning;

  // Throws std::invalid_argument "aPageId must be passed in!" without a page.
  TfraBaseEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent = nullptr);
  ~TfraBaseEditor() override;

  TnuCodeEditor* Editor() const { return FEditor; }
  TFilePageInfo* PageId() const { return FPageId; }
  const tesselo::rCharsetInfo& FileOriginalEncoding() const { return FFileOriginalEncoding; }
  bool IsUnsavedNewFile() const;
  bool CanSaveFile() const;
  void SetFileName(const QString& aValue);
  bool SaveToFile(const QString& aFile);
  // The reload offered by the pane that appears when another program changed the file.
  TMsgPane* ReloadPane() const { return FMsgPaneReloadFileContent; }
  void MsgPaneClick_ReloadFileContent();
  // The Enter key with indentation; true (and aCancelDispatch set) when it handled the key.
  bool HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch);
  bool IsEditorActiveAndFocused() const;
  const tesselo::TNuTokenList* ParsedSrcTree() const { return FParsedSrcTree.get(); }
  bool IsParsing() const;
  QTreeWidget* NavTree() const { return FTreeNav; }
  QLabel* LineColLabel() const { return FLblLineColTop; }
  QLabel* EncodingLabel() const { return FLblEncodingTop; }
  // Selects a token's range (1-based, inclusive) in the editor; false for a token without one.
  virtual bool LocateTokenInCodeEditor(const tesselo::TNuToken* aToken, bool aCenterLine);

  // The language of the document; the HTML frame answers ltHtml.
  virtual TNuLangType GetLangType() const { return TNuLangType::ltUndefined; }
  // The file named by the markup at the caret (a link, a script, an include); empty when none.
  virtual QString GetFileNameAtCaret() const { return {}; }
  bool IsNavPaneFolded() const;
  QWidget* NavHeader() const;

  // Documents longer than this (bytes of UTF-8) are not parsed in the background: the setting
  // tesselo::kKeyMaxBackgroundParseBytes, 16 MiB unless the user changed it.
  static int MaxParseBytes();

  // ICodeEditor
  std::int64_t GetEditorId() const override { return FEditorId; }
  QString GetFileName() const override { return FFileName; }
  QString GetEditorText() const override;
  bool FocusEditor() override;
  void SetFocus() override;
  QWidget* GetParentControl() const override { return parentWidget(); }
  QString GetFileNameOrUrl() const override;
  QString GetFileNameOnly() const override;
  QString GetFileNameNoExt() const override;
  QString GetFileNameExt() const override;
  QString GetFolderNameOnly() const override;
  QString GetFileNameAsUri(bool aPercentEncode) const override;
  QString GetRemoteUrl() const override { return FRemoteUrl; }
  void SetRemoteUrl(const QString& aUrl) override { FRemoteUrl = aUrl; }
  bool IsLocalFile() const override;
  bool IsEditingFileOrUrl(const QString& aFileOrUrl) const override;
  bool GetIsModified() const override;
  bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly) override;
  void LoadTemplateContent(const QString& aFileName) override;
  bool Save(bool aForceSave) override;
  bool SaveAsUsingDlg() override;
  bool QueryClose() override;
  bool Close() override { return true; }
  bool IsReferencingFile(const QString&) const override { return false; }
  bool CanFeedWebPreview() const override { return true; }
  bool SupportsWebPreview() const override { return true; }
  void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) override;
  QString GetProcessedSourceCode() override;
  int GetCaretPos() const override;
  int GetSelStart() const override;
  void SetSelectionPos(int aStart, int aEnd) override;
  void SelectText(int aStartPos, int aLen, bool aCenterLineVertically) override;
  bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                  bool aCenterLineVertically) override;
  void ReplaceLine(int aLineNo, const QString& aLineStr) override;
  char GetCharAtPos(int aBytePos) const override;
  QString GetSelectedText() const override;
  int GetLineCount() const override;
  void Undo() override;
  void Redo() override;
  void CopySelection() override;
  void CutSelection() override;
  void PasteSelection() override;
  void SelectAllText() override;
  void Indent() override;
  void Outdent() override;
  void ZoomIn() override;
  void ZoomOut() override;
  void ZoomDefault() override;
  void CutLine() override;
  void CopyLine() override;
  void DeleteLine() override;
  void DuplicateLine() override;
  void ConvertSelToUpperCase() override;
  void ConvertSelToLowerCase() override;
  void DeleteLeftWord() override;
  void DeleteRightWord() override;
  void DeleteLineToBegining() override;
  void DeleteLineToEnd() override;
  void GotoCurrentDisplayLineStart() override;
  void GotoCurrentDisplayLineEnd() override;
  void ExtendSelectionToDisplayLineStart() override;
  void ExtendSelectionToDisplayLineEnd() override;
  void LineScrollUp() override;
  void LineScrollDown() override;
  void FoldUnfoldAll() override;
  void ToggleLineFolding(int aLine) override;
  bool ToggleWordWrapping() override;
  void ForceParseSourceCode() override {}
  // Beautifies the text through the script environment (one undoable replacement when the
  // answer comes); throws std::invalid_argument for a frame whose language has no beautifier.
  void FormatSourceCode() override;
  void GotoNavPane() override;
  void ToggleNavPane() override;

  // The tab's split between editor and preview (kept by the main window).
  void ToggleWebPreview();
  void ToggleCodeEditorMaximizedMode();
  QToolButton* PreviewToggleButton() const { return FBtnTogglePreview; }

  // IEventsObserver
  void ReceiveMsg(const QString& aMsgName, bool& aStopDispatch, const TMsgValue& aValue,
                  const TMsgValue& aSenderId) override;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

  // Language hooks.
  virtual void AddFileToHistory(const QString& aFileName);
  virtual void InitCodeEditor();
  virtual void SetupFolding();
  virtual void SetupColors();
  // The parse body, run on a worker with copies of the text and names; it posts its results
  // as TParseTask messages. The base frame has nothing to parse.
  virtual TParseTask::TBody CreateParseTaskBody() { return {}; }
  virtual void HandleParseTaskMessage(int aMsgId, const std::any& aPayload);
  virtual void ClearParseResults();
  virtual void RebuildNavTree();
  virtual void SelectTreeItemOfCaret() {}
  virtual void FileNameChanged() {}
  // A character the user typed has been added to the text (the typing aids).
  virtual void CharAdded(int aChar) { Q_UNUSED(aChar); }
  // An interface update while the frame is visible, after the base frame's reactions.
  virtual void AfterUpdateUi(int aUpdated) { Q_UNUSED(aUpdated); }
  // Text was inserted or deleted by the user (not by loading a file).
  virtual void AfterTextEdited() {}
  // The beautifier of the language ("html_beautify", "css_beautify", "js_beautify"); none here.
  virtual QString BeautifierFunctionName() const { return {}; }
  // The parse started when the program becomes idle after an edit.
  virtual void StartIdleParse() { StartParse(); }
  // Replaces the whole text as one undoable step.
  void ReplaceWholeText(const QString& aText);
  // The navigation header's caption for a tree of aCount top-level items.
  virtual QString NavCaption(int aCount) const;

  // The text frame and the HTML frame (which has a path bar instead) show no navigation pane.
  void HideNavPane();
  // Puts a strip (the HTML path bar) between the toolbar and the editor.
  void InsertAboveEditor(QWidget* aWidget);
  void CenterLine(long aLine);
  // The navigation tree's top-level item of a token of the parse tree, or null.
  QTreeWidgetItem* NavTreeItemOfToken(const tesselo::TNuToken* aToken) const;
  void SetSyncingCodeEditorWithNavTreeItem(bool aValue) {
    FSyncingCodeEditorWithNavTreeItem = aValue;
  }

  void StartParse();
  void ScheduleIdleParse();

  TnuCodeEditor* FEditor;
  QString FParserAmendedSrcCode;
  std::shared_ptr<tesselo::TNuTokenList> FParsedSrcTree;
  // Names given to the parse tree's tokens by a Save As (tokens view their file name).
  std::list<std::string> FSavedFileNames;
  bool FClosingWindow = false;
  bool FLoadingFile = false;

 private:
  void BuildLayout();
  void BuildToolbar();
  void WireEditor();
  void OnModified(int aModificationType);
  void OnUpdateUi(int aUpdated);
  void RefreshLabels();
  void RefreshActions();
  void SetNavHeaderUnfolded(bool aUnfolded);
  void FolderEventsNotify(const QString& aPath);
  void RearmFolderWatch();
  void RecordFileSignature();
  bool FileChangedSinceSignature() const;
  void ShowReloadPane();
  void CloseReloadPane();
  void MaximizeEditor();
  void MinimizeEditor();
  void SetSplitState(int aState);
  int SplitState() const;
  void RefreshPreviewToggle();
  bool HandleToolbarDrag(QEvent* aEvent);
  void OnParseTaskEnd();
  void OnNavTreeSelection();
  void FillTreeChildren(QTreeWidgetItem* aItem, const tesselo::TNuToken* aToken);
  bool EncodeForSave(QByteArray& aBytes);

  TFilePageInfo* FPageId;
  std::int64_t FEditorId;
  QString FFileName;
  QString FRemoteUrl;
  tesselo::rCharsetInfo FFileOriginalEncoding;
  QFileSystemWatcher* FFolderEvents = nullptr;
  // Size and modification time of the file as we last read or wrote it: a change notification
  // that finds the file still so is our own save, not another program's.
  qint64 FKnownSize = -1;
  qint64 FKnownMTimeMs = -1;
  TMsgPane* FMsgPaneReloadFileContent = nullptr;

  QWidget* FPnlToolbar;
  QLabel* FLblLineColTop;
  QLabel* FLblEncodingTop;
  QToolButton* FBtnSave;
  QToolButton* FBtnUndo;
  QToolButton* FBtnRedo;
  QToolButton* FBtnWrap;
  QToolButton* FBtnTogglePreview;
  QToolButton* FBtnBeautify;
  QWidget* FPnlNav;
  QToolButton* FHdrNav;
  QTreeWidget* FTreeNav;
  QSplitter* FSplitNav;
  QVBoxLayout* FEditorPanelLayout;
  bool FNavPaneHidden = false;

  TParseTask* FParserThread = nullptr;
  bool FParseCodeWhenAppIsIdle = false;
  bool FSyncingCodeEditorWithNavTreeItem = false;
  QElapsedTimer FLastEdited;
  QPoint FSplitterMouseDown;
  bool FToolbarPressed = false;
  bool FDraggingSplitter = false;
};
