#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <any>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "completion/code_comp_client.h"
#include "controls/floating_window.h"
#include "editors/parse_scheduler.h"
#include "inplace/inplace_edit.h"
#include "shell/editor_interfaces.h"
#include "shell/page_types.h"

class QLabel;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class QKeyEvent;
class QVBoxLayout;
class TFilePageInfo;
class QMenu;
class TDocumentJournal;
class TDocumentPromptBoxes;
class TTextDocument;
class TLightModeBar;
class TLightModeLoader;
class TParseScheduler;
class TCompletionSession;
class TMsgPane;
class TnuCodeEditor;
namespace tesselo {
class TCodeCompContext;
class TCodeCompItem;
class TNuSymbolInfo;
class TNuToken;
class TNuTokenList;
}  // namespace tesselo

// The editor side of a tab: a toolbar, a folding navigation pane and the code editor control
// showing one document (TTextDocument: its file, charset, saving and what other programs do to
// it). It follows each edit (interface updates, a background parse when the program is idle,
// the navigation tree), shows the document's notices, and is what the rest of the program drives
// through ICodeEditor. The language frames derive from it and override the hooks below.
class TfraBaseEditor : public QWidget,
                       public virtual ICodeEditor,
                       public IEditingCommandTarget,
                       public ICodeCompClient,
                       public IInplaceEditClient {
  Q_OBJECT
 public:
  // Texts of the document prompts.
  static const QString kReloadPaneText;
  static const QString kReloadWarning;
  static const QString kFileGonePaneText;
  static const QString kReadOnlyPaneText;

  // Throws std::invalid_argument "aPageId must be passed in!" without a page.
  TfraBaseEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent = nullptr);
  ~TfraBaseEditor() override;

  TnuCodeEditor* Editor() const { return FEditor; }
  TTextDocument& Document() const { return *FDocument; }
  TFilePageInfo* PageId() const { return FPageId; }
  bool IsUnsavedNewFile() const;
  bool SaveToFile(const QString& aFile);
  // The reload offered by the pane that appears when another program changed the file.
  TMsgPane* ReloadPane() const { return FMsgPaneReloadFileContent; }
  // The notice that the document's file was deleted by another program, or null.
  TMsgPane* FileGonePane() const { return FMsgPaneFileGone; }
  // The notice that typing is ignored because the document is read-only, or null.
  TMsgPane* ReadOnlyPane() const { return FMsgPaneReadOnly; }
  // Keeps the unsaved text for recovery after a crash.
  TDocumentJournal* Journal() const;
  void MsgPaneClick_ReloadFileContent();
  // The Enter key with indentation; true (and aCancelDispatch set) when it handled the key.
  bool HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch) override;
  bool IsEditorActiveAndFocused() const;
  const tesselo::TNuTokenList* ParsedSrcTree() const { return FParsedSrcTree.get(); }
  // The list the navigation tree shows (the parse tree it was last built from), or null.
  const tesselo::TNuTokenList* NavTreeList() const { return FNavTreeList.get(); }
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
  // Light mode (TLightModeLoader): a big file shown without colouring, wrapping, background
  // parse or preview.
  bool IsLightMode() const;
  // While a light-mode file is being read and shown.
  bool IsLoadingInLightMode() const;
  // Lines were broken for display, so the document is read-only.
  bool LightModeLinesBroken() const;
  TLightModeBar* LightModeBar() const { return FLightModeBar; }
  // The preview, asked for from light mode.
  void ShowPreviewInLightMode();
  // Asks for a new light-mode size and keeps it in the settings.
  void ChangeLightModeLimit();

  // ICodeEditor
  std::int64_t GetEditorId() const override { return FEditorId; }
  QString GetFileName() const override;
  QString GetEditorText() const override;
  QByteArray GetEditorTextBytes() const override;
  bool FocusEditor() override;
  void SetFocus() override;
  QWidget* GetParentControl() const override { return parentWidget(); }
  QString GetFileNameOrUrl() const override;
  QString GetFileNameOnly() const override;
  QString GetFileNameExt() const override;
  QString GetFolderNameOnly() const override;
  QString GetFileNameAsUri(bool aPercentEncode) const override;
  QString GetRemoteUrl() const override;
  void SetRemoteUrl(const QString& aUrl) override;
  bool IsLocalFile() const override;
  bool IsEditingFileOrUrl(const QString& aFileOrUrl) const override;
  bool GetIsModified() const override;
  bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly) override;
  void LoadTemplateContent(const QString& aFileName) override;
  bool Save(bool aForceSave) override;
  bool SaveAsUsingDlg() override;
  bool AskToClose() override;
  void PrepareToClose() override;
  bool Close() override { return true; }
  bool IsReferencingFile(const QString&) const override { return false; }
  bool SupportsWebPreview() const override { return true; }
  void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) override;
  QString GetProcessedSourceCode() override;
  int GetCaretPos() const override;
  void SetSelectionPos(int aStart, int aEnd) override;
  void SelectText(int aStartPos, int aLen, bool aCenterLineVertically) override;
  bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                  bool aCenterLineVertically) override;
  bool ReplaceTextRanges(const QList<TTextRangeEdit>& aEdits) override;
  bool IsEditorReadOnly() const override;
  QString GetSelectedText() const override;
  int GetLineCount() const override;
  void ToggleLineFolding(int aLine) override;
  bool ToggleWordWrapping() override;
  // IEditingCommandTarget
  void RunEditingCommand(unsigned int aMessage, unsigned long aParam) override;
  void ForceParseSourceCode() override {}
  // Beautifies the text through the script environment (one undoable replacement when the
  // answer comes); throws std::invalid_argument for a frame whose language has no beautifier.
  void FormatSourceCode() override;
  void GotoNavPane() override;
  void ToggleNavPane() override;
  void ShowCodeCompletionWindow(bool aForceShow) override;

  // Code completion (editor_completion.cpp). What the caret is on, from the last parse; false
  // without a parse of the current text (a list older than the last edit never answers).
  virtual bool GetCodeCompleteContextAtCursor(tesselo::TCodeCompContext& aToken) const;
  // Whether what the completion context is read from describes the current text; the base
  // frame has nothing to wait for.
  virtual bool IsCompletionDataCurrent() const { return true; }
  // Whether the last parse was made from the current text.
  bool IsParseCurrent() const { return FParsedSrcTree && FParses->IsResultCurrent(); }
  // There are parse results, but of an older text: while the user types, what depends on node
  // positions waits for the parse of the new text instead of being worked out again from stale
  // positions at every keystroke.
  bool IsParseBehindText() const { return FParsedSrcTree && !FParses->IsResultCurrent(); }
  // ICodeCompClient
  void AcceptCodeCompleteItem(tesselo::TCodeCompItem& aCCItem,
                              const tesselo::TCodeCompContext& aCCContext) override;
  int GetCurrentLinePixelHeight() const override;
  QWidget* CodeCompClientWidget() const override;

  // Assistance (editor_assist.cpp, code_block_layer.cpp).
  void ShowGotoLineDlg() override;
  void OpenFileAtCursor() override;
  // Creates the missing file named at the caret in a new tab (its language from its name),
  // saved at once; only inside the document's folder.
  virtual void CreateNewFileUsingFileNameAtCursor();
  bool SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                             bool aAllowEmptySel) override;
  bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                               bool aCaseSensitive) const override;
  bool RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                          bool aCaseSensitive) override;
  void AnimatedShowEditorCursorPosFromMousePos(int aDuration) override;
  void AnimatedShowEditorCursorPosFromPos(const QPoint& aSrcPt, int aDuration) override;
  void HandleMainWindowMove() override;
  bool ToggleLineNumbers() override;
  // What the go-to-line box does with the user's answer.
  void GotoLineAnswer(const QString& aAnswer);
  bool LineNumbersShown() const;
  // The editor's context menu as it would open now (the caller owns it).
  QMenu* CreateEditorContextMenu();
  // The floating toolbar and the code-block layer, null until first needed.
  TfrmBaseFloatingToolbar* FloatingToolbar() const;
  QWidget* CodeBlockHighlightLayer() const;
  // The last block rectangle the language gave, in the editor's viewport; invalid for none.
  QRect CurrCodeBlockRect() const { return FCurrCodeBlockRect; }
  void UpdateFloatingToolbar();
  void RepositionCodeBlockLayer();
  void HideCodeBlockLayer();
  // The HTML frame switches the toolbar off briefly while it selects an element picked in the
  // preview.
  void SetEnableFloatingToolbar(bool aValue) { FEnableFloatingToolbar = aValue; }
  // In-place editing of the number or colour at the caret (editor_inplace_edit.cpp).
  bool ShowInplaceFloatingEditControl() override;
  // The open tool, or null.
  TfrmBaseInplaceEdit* InplaceEditor() const { return FCurrInplaceEdit; }
  const tesselo::TNuSymbolInfo& CurrentSymbol() const { return *FCurrSymbol; }
  // IInplaceEditClient
  void InplaceEditClosed() override;
  void ReplaceCurrentSymbol(const QString& aNewText) override;

  // The tab's split between editor and preview (kept by the main window).
  void ToggleWebPreview() override;
  void ToggleCodeEditorMaximizedMode() override;
  // The completion list takes its keys first (editor_completion.cpp).
  bool HandleCodeCompletionKey(Qt::KeyboardModifiers aShift, int aKey) override;
  QToolButton* PreviewToggleButton() const { return FBtnTogglePreview; }

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

  // Language hooks.
  virtual void AddFileToHistory(const QString& aFileName);
  virtual void InitCodeEditor();
  virtual void SetupFolding();
  virtual void SetupColors();
  // The parse body, run on a worker with copies of the text and names; it posts its results
  // as TParseTask messages. aText is the editor's text in UTF-8, the one copy the parse start
  // has taken: a body shares it rather than copying it again. The base frame has nothing to
  // parse.
  virtual TParseTask::TBody CreateParseTaskBody(const QByteArray& aText) {
    (void)aText;
    return {};
  }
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
  // The floating toolbar of the language (with this editor); none in the base frame.
  virtual TfrmBaseFloatingToolbar* CreateFloatingToolbar() { return nullptr; }
  virtual bool CanShowFloatingToolbar() const;
  // The rectangle of the caret's code block in the editor's viewport; none in the base frame.
  virtual QRect CodeBlockRect() const { return {}; }
  // Opens a file named in the document (the main window's OpenFile, read-only when the file is).
  virtual void OpenFileByName(const QString& aFileName);
  // The HTML frame shows the code-block layer; others have none.
  void CreateCodeBlockLayer();
  // After a completion item replaced the token (the HTML frame closes the tag).
  virtual void AfterAcceptCodeComplete(const tesselo::TCodeCompItem& aCCItem,
                                       const tesselo::TCodeCompContext& aCCContext) {
    Q_UNUSED(aCCItem);
    Q_UNUSED(aCCContext);
  }
  // A key press of the editor after the completion list declined it (the HTML typing aids);
  // true when it was consumed.
  virtual bool HandleTypingAidKey(QKeyEvent* aKey) {
    Q_UNUSED(aKey);
    return false;
  }
  // When the text is parsed, and which edit the results describe.
  TParseScheduler& Parses() const { return *FParses; }
  // Opens the completion list by itself (or refilters it) when what the context is read from
  // has just become current; run when a parse ends, and by the CSS frame as soon as its
  // completion tokens arrive (before the rules are parsed).
  void AutoShowCodeCompletion();
  // Replaces bytes [aStart, aEnd) as one undoable step, which changes only white space: the
  // caret stays on the same code and that code at the same height in the view.
  void ReplaceRangeKeepingView(qsizetype aStart, qsizetype aEnd, const QByteArray& aText);
  // The navigation header's caption for a tree of aCount top-level items.
  virtual QString NavCaption(int aCount) const;

  // The text frame and the HTML frame (which has a path bar instead) show no navigation pane.
  void HideNavPane();
  // Puts a strip (the HTML path bar) between the toolbar and the editor.
  void InsertAboveEditor(QWidget* aWidget);
  void CenterLine(long aLine);
  // The token an item of the navigation tree stands for, found in NavTreeList(); null for none.
  const tesselo::TNuToken* TokenOfNavItem(const QTreeWidgetItem* aItem) const;
  // The tree item of a chain of tokens of NavTreeList(), from a top-level token down, expanding
  // the items on the way; null when the chain is not in the list.
  QTreeWidgetItem* NavTreeItemOfPath(const std::vector<const tesselo::TNuToken*>& aPath);
  // Makes aItem the current item (none: clears the selection) without locating its token.
  void SelectNavTreeItem(QTreeWidgetItem* aItem);
  void SetSyncingCodeEditorWithNavTreeItem(bool aValue) {
    FSyncingCodeEditorWithNavTreeItem = aValue;
  }

  void StartParse();
  // The tab's split state as the main window keeps it (a TPageSplitterState).
  int SplitState() const;

  TnuCodeEditor* FEditor;
  QString FParserAmendedSrcCode;
  std::shared_ptr<tesselo::TNuTokenList> FParsedSrcTree;
  // Names given to the parse tree's tokens by a Save As (tokens view their file name).
  std::list<std::string> FSavedFileNames;
  bool FClosingWindow = false;

 private:
  // The margin as the settings say, at set-up.
  void InitLineNumbers();
  void ApplyLineNumbers(bool aShown);
  void UpdateLineNumberWidth();
  void ShowEditorContextMenu(const QPoint& aGlobalPos);
  void QueueFloatingToolbarUpdate();
  void QueueCodeBlockLayerUpdate();
  // Refuses (with a notice) a wrap or unwrap of [aStart, aEnd) that would break the markup.
  bool MarkupAllowsWrapping(long aStartChar, long aEndChar, const QString& aPrefix) const;
  void BuildLayout();
  void BuildToolbar();
  void WireEditor();
  void OnModified(int aModificationType);
  void OnUpdateUi(int aUpdated);
  // TMsgHub: another tab or editor became the active one; the split of aEditor's page changed.
  void OnTabSwitched();
  void OnSplitStateChanged(ICodeEditor* aEditor);
  void RefreshLabels();
  void RefreshActions();
  void SetNavHeaderUnfolded(bool aUnfolded);
  void WireDocument();
  void OnDocumentFileNameChanged();
  void OnDocumentSaved(const QString& aOldName, const QString& aNewName);
  void OnDocumentGoneFromDisk(bool aGone);
  void ShowReloadPane();
  void CloseReloadPane();
  // Shows a notice strip below the toolbar (one per slot); closing it empties the slot.
  TMsgPane* ShowMsgPane(TMsgPane*& aSlot, const QString& aText);
  void ShowReadOnlyNotice();
  void MaximizeEditor();
  void MinimizeEditor();
  void SetSplitState(int aState);
  void RefreshPreviewToggle();
  bool HandleToolbarDrag(QEvent* aEvent);
  void OnParseTaskEnd();
  // Code completion (editor_completion.cpp).
  bool HandleCompletionKey(QKeyEvent* aKey);
  bool HandleInplaceEditKey(QKeyEvent* aKey);
  void SelectCurrentSymbol();
  void FreeInplaceEdit();
  void OnNavTreeSelection();
  void FillTreeChildren(QTreeWidgetItem* aItem);
  // The file again, as one undoable step.
  void ReloadFromDisk();
  bool LoadFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly, bool aIsReload);
  // aReason: why, after the file's name ("is 50.0 MB, so it is open in light mode (...)").
  void LoadInLightMode(const QString& aFile, bool aReadOnly, const QString& aReason);
  void WireLightMode();
  void OnLightModeLoaded();
  void LeaveLightMode();
  void ApplyLightModeLook();

  TFilePageInfo* FPageId;
  std::int64_t FEditorId;
  std::unique_ptr<TDocumentPromptBoxes> FPrompts;
  TTextDocument* FDocument;
  TMsgPane* FMsgPaneReloadFileContent = nullptr;
  TMsgPane* FMsgPaneFileGone = nullptr;
  TMsgPane* FMsgPaneReadOnly = nullptr;
  TLightModeLoader* FLightMode;
  TLightModeBar* FLightModeBar = nullptr;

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

  TParseScheduler* FParses;
  // The parse tree the navigation tree shows, shared so that it outlives a newer parse.
  std::shared_ptr<tesselo::TNuTokenList> FNavTreeList;
  bool FSyncingCodeEditorWithNavTreeItem = false;
  QElapsedTimer FLastEdited;
  int FSaveIconShowsSavable = -1;  // the save button's look: 1 savable, 0 greyed, -1 not yet
  TCompletionSession* FCompletion = nullptr;
  // The symbol at the caret and the tool open on it.
  std::unique_ptr<tesselo::TNuSymbolInfo> FCurrSymbol;
  QPointer<TfrmBaseInplaceEdit> FCurrInplaceEdit;
  QPoint FSplitterMouseDown;
  bool FToolbarPressed = false;
  bool FDraggingSplitter = false;

  QPointer<TfrmBaseFloatingToolbar> FFloatingToolbar;
  bool FEnableFloatingToolbar = true;
  QPointer<QWidget> FCodeBlockHighlightLayer;
  QRect FCurrCodeBlockRect;
  int FLineNumberDigits = 0;
};
