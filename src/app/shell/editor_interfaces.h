#pragma once

#include <qnamespace.h>
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "shell/page_types.h"

// The interfaces through which the rest of the program reaches the open editors and the main
// window. The main window implements ICodeEditors and IMainForm; every editor page implements
// ICodeEditor and IEditingCommandTarget. Widgets stay owned by their Qt parents: hold a QPointer to
// the widget, not the interface, where a reference can outlive a signal or a call.

// The common virtual base of these interfaces and the preview's (IWebPreview): one virtual
// destructor, and a single base in a class that implements several of them.
class IInterface {
 public:
  virtual ~IInterface() = default;
};

class QMimeData;
class QWidget;
namespace tesselo {
class TNuHtmlNode;
}

// One replacement in an editor's text: the bytes [Start, End) of the editing component's text
// become Text.
struct TTextRangeEdit {
  qsizetype Start = 0;
  qsizetype End = 0;
  QByteArray Text;
};

// An open document in its editor. Character positions count code points from 0 unless an
// operation says 1-based; byte positions address the editing component's UTF-8 text.
class ICodeEditor : public virtual IInterface {
 public:
  // Process-unique id of the editor, handed to page scripts and workers to ask for its text.
  virtual std::int64_t GetEditorId() const = 0;
  virtual QString GetFileName() const = 0;
  // The editor's full current text, saved or not.
  virtual QString GetEditorText() const = 0;
  // The same as the editing component's own bytes (UTF-8; in a UTF-8 document bytes that form
  // no character are kept as they are, where GetEditorText() has U+FFFD), which byte positions
  // address.
  virtual QByteArray GetEditorTextBytes() const = 0;

  // Focus and placement.
  virtual bool FocusEditor() = 0;
  virtual void SetFocus() = 0;
  virtual QWidget* GetParentControl() const = 0;

  // The document.
  virtual QString GetFileNameOrUrl() const = 0;
  virtual QString GetFileNameOnly() const = 0;
  virtual QString GetFileNameExt() const = 0;
  virtual QString GetFolderNameOnly() const = 0;
  virtual QString GetFileNameAsUri(bool aPercentEncode) const = 0;
  virtual QString GetRemoteUrl() const = 0;
  virtual void SetRemoteUrl(const QString& aUrl) = 0;
  virtual bool IsLocalFile() const = 0;
  virtual bool IsEditingFileOrUrl(const QString& aFileOrUrl) const = 0;
  virtual bool GetIsModified() const = 0;
  virtual bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly) = 0;
  virtual void LoadTemplateContent(const QString& aFileName) = 0;
  virtual bool Save(bool aForceSave) = 0;
  virtual bool SaveAsUsingDlg() = 0;
  // The save prompt of a modified document (saving when asked to); true when the editor may
  // close. Marks nothing: a close that is called off later leaves the editor working.
  virtual bool AskToClose() = 0;
  // The close is certain: stops parsing and tells the others ("CodeEditor_BeforeClose").
  virtual void PrepareToClose() = 0;
  virtual bool Close() = 0;
  virtual bool IsReferencingFile(const QString& aFileName) const = 0;
  virtual bool SupportsWebPreview() const = 0;

  // Text and selection.
  virtual void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) = 0;
  // The source as the last background parse amended it, else the editor's text.
  virtual QString GetProcessedSourceCode() = 0;
  virtual int GetCaretPos() const = 0;
  virtual void SetSelectionPos(int aStart, int aEnd) = 0;
  // aStartPos is 1-based.
  virtual void SelectText(int aStartPos, int aLen, bool aCenterLineVertically) = 0;
  virtual bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                          bool aCenterLineVertically) = 0;
  // Replaces byte ranges (ascending, not overlapping) one by one, as one undoable step; the
  // bytes between them are not touched. The caret, the selection and the view stay on the text
  // they were on. False, with nothing changed, when the editor is read-only.
  virtual bool ReplaceTextRanges(const QList<TTextRangeEdit>& aEdits) = 0;
  virtual bool IsEditorReadOnly() const = 0;
  virtual QString GetSelectedText() const = 0;
  virtual int GetLineCount() const = 0;

  // Folding and wrapping. Line -1 is the caret's; the wrap answers whether it is now on.
  virtual void ToggleLineFolding(int aLine) = 0;
  virtual bool ToggleWordWrapping() = 0;

  // Parsing and navigation.
  virtual void ForceParseSourceCode() = 0;
  // Beautifies the source (asynchronously; undoable as one step).
  virtual void FormatSourceCode() = 0;
  virtual void GotoNavPane() = 0;
  virtual void ToggleNavPane() = 0;

  // Assistance. Go to line asks for a number and moves the caret there, centred.
  virtual void ShowGotoLineDlg() = 0;
  // Opens the file named by the markup at the caret; a missing one is created after asking.
  virtual void OpenFileAtCursor() = 0;
  // Selection wrapping, in character counts; each change is one undo step. In HTML a wrap or
  // unwrap that would cut a tag or an element in two is refused with a notice.
  virtual bool SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                                     bool aAllowEmptySel) = 0;
  virtual bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                       bool aCaseSensitive) const = 0;
  virtual bool RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                                  bool aCaseSensitive) = 0;
  // Short animations that draw the eye to the editor or its caret (durations in milliseconds).
  virtual void AnimatedShowEditorCursorPosFromMousePos(int aDuration) = 0;
  virtual void AnimatedShowEditorCursorPosFromPos(const QPoint& aSrcPt, int aDuration) = 0;
  // The main window moved: the code-block highlight follows.
  virtual void HandleMainWindowMove() = 0;
  // Shows or hides the line-number margin of every editor and remembers the choice; answers
  // whether the numbers are now shown.
  virtual bool ToggleLineNumbers() = 0;
  // Editing assistance.
  // Opens the completion list for the token at the caret: by itself (aForceShow false) only for
  // a usable token, forced also for a blank position. Nothing when the list is already up.
  virtual void ShowCodeCompletionWindow(bool aForceShow) = 0;
  // Opens the floating spinner or colour picker on the number or colour at the caret; false
  // (nothing opens) on anything else or while one is open.
  virtual bool ShowInplaceFloatingEditControl() = 0;
  // The tab's split between editor and preview, driven from the editor.
  virtual void ToggleWebPreview() = 0;
  virtual void ToggleCodeEditorMaximizedMode() = 0;
  // A key the main window offers before the focused control sees it; true when the editor
  // handled it, with aCancelDispatch set when the key must go no further.
  virtual bool HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch) = 0;
  // A key offered to the completion list before anything else sees it; true when the list is
  // showing and used the key.
  virtual bool HandleCodeCompletionKey(Qt::KeyboardModifiers aShift, int aKey) = 0;

  // The node id (lumeid) of the element whose start tag holds the caret; -1 when none.
  virtual std::int64_t GetHtmlNodeIdAtCaret() const { return -1; }
};

// Runs the editing component's own commands (undo, clipboard, line and word deletion, case,
// caret moves by display line, scrolling, zoom, folding all): the component's message number and
// its argument. The command table binds its commands to them as data, so a further command of
// the component needs no operation here.
class IEditingCommandTarget : public virtual IInterface {
 public:
  virtual void RunEditingCommand(unsigned int aMessage, unsigned long aParam) = 0;
};

// An HTML editor: what commands and the formatting toolbar need besides ICodeEditor. Nodes
// belong to the editor's last parse and live until its next one finishes.
class IHtmlCodeEditor : public virtual ICodeEditor {
 public:
  // Replaces the element at the 0-based character position with its content and selects it.
  virtual void ConvertHtmlTagToText(int aCaretPos) = 0;
  // The element the caret is in: an end tag answers its start tag, a text, style, script or
  // comment piece its parent element.
  virtual tesselo::TNuHtmlNode* GetCurrentHtmlStartTag(const QString& aFileName) const = 0;
  virtual tesselo::TNuHtmlNode* GetHtmlNodeAt(int aCaretPos) const = 0;
  virtual tesselo::TNuHtmlNode* GetHtmlNodeAtCaret(const QString& aFileName) const = 0;
  // Sets the attribute on the tag and rewrites the tag's source in the editor.
  virtual void SetHtmlTagAttrValue(tesselo::TNuHtmlNode* aHtmlNode, const QString& aAttrName,
                                   const QString& aAttrValue, bool aKeepSelection) = 0;
  // The insert-link window for the link or the selected text at the caret; false when there is
  // neither.
  virtual bool ShowInsertLinkDialog() = 0;
  // The 0-based lines of this editor's text on which the start tag of the element aNodeId (of
  // the last parse) begins and ends; false when that parse has no such element in this text (an
  // included file's element, or none).
  virtual bool GetHtmlNodeTagLines(std::int64_t aNodeId, int& aFirstLine, int& aLastLine) const = 0;
};

// A style-sheet editor.
struct TCSSInfoItem;

class ICssCodeEditor : public virtual ICodeEditor {
 public:
  // True when the last parse holds a rule of that selector (and media) with the declaration;
  // false before the first parse.
  virtual bool ContainsStyle(const QString& aSelector, const QString& aAttrName,
                             const QString& aAttrValue, const QString& aMedia) const = 0;
  // Selects the rule of a styles-pane line (its selector, or a declaration's value) and centres
  // it; before the first parse the line is held and shown once the parse is done. False when the
  // parse holds no such rule.
  virtual bool ShowCssInfoItem(const TCSSInfoItem& aItem) = 0;
};

class TFilePageInfo;
struct TCSSInfoItem;
class IWebPreview;

// The open editors as a collection; the main window implements it.
class ICodeEditors : public virtual IInterface {
 public:
  virtual void ActivateCodeEditor(ICodeEditor* aCodeEditor, bool aSetFocus) = 0;
  // A new tab with a new, unsaved document; null when the language has no editor.
  virtual ICodeEditor* CreateNewFile(TNuLangType aLangType, const QString& aFileContent,
                                     const QString& aTemplateFile, const QString& aSavePath,
                                     const QString& aRemoteUrl, bool aSaveImmediately,
                                     bool aCreatePreview) = 0;
  // The editor of the active tab, or null.
  virtual ICodeEditor* GetActiveCodeEditor() const = 0;
  // Null when no open editor matches. With aIgnorePath the names without folder are compared
  // ignoring case; otherwise the full names are compared as the file system does.
  virtual ICodeEditor* GetCodeEditorByFileName(const QString& aFileName,
                                               bool aIgnorePath) const = 0;
  virtual ICodeEditor* GetCodeEditorByFileNameOrUrl(const QString& aFileNameOrUrl) const = 0;
  virtual QString GetEditorContentByRemoteUrl(const QString& aUrl) const = 0;
  virtual QString GetEditorContentByFileName(const QString& aFileName) const = 0;
  virtual bool IsFileOpened(const QString& aFileName) const = 0;
  // Opens a file in a new tab (or switches to its tab, returning null).
  virtual ICodeEditor* OpenFile(const QString& aFileName, bool aReadOnly, bool aShowPreview,
                                IWebPreview* aWebPreview) = 0;
  virtual QList<ICodeEditor*> GetAllCodeEditors() const = 0;
  virtual ICodeEditor* GetCodeEditorById(std::int64_t aId) const = 0;
  virtual ICodeEditor* GetCodeEditorByRemoteUrl(const QString& aUrl) const = 0;
  virtual int GetCodeEditorCount() const = 0;
  // The open style-sheet editors, in tab order.
  virtual QList<ICssCodeEditor*> GetAllCssCodeEditors() const = 0;
};

// Window-level operations of the main window.
class IMainForm : public virtual IInterface {
 public:
  virtual void AddNewStartPageTab() = 0;
  virtual void CloseActiveTab() = 0;
  virtual void CopyActiveFileFullPathToClipboard() = 0;
  virtual void EnsureWebPreviewVisibleForCodeEditor(ICodeEditor* aEdtr) = 0;
  virtual void EvenTwoPartsOfTheWindow() = 0;
  virtual IWebPreview* GetActiveWebPreview() const = 0;
  virtual TPageSplitterState GetSplitStateBetweenCodeEditorAndPreview(
      const TFilePageInfo* aPageId) const = 0;
  virtual TTabContentLayout GetTabContentLayout() const = 0;
  virtual void SetSplitStateBetweenCodeEditorAndPreview(TFilePageInfo* aPageId,
                                                        TPageSplitterState aValue) = 0;
  virtual void MoveSplitterBy(int aDelta) = 0;
  virtual void MaximizeOrRestoreWebPreview(int aTabIdx) = 0;
  virtual bool OpenUrlInNewWebPreviewTab(const QString& aUrl, bool aEnterInspectMode) = 0;
  virtual void ShowActiveFileInWindowsExplorer() = 0;
  // Whether the tabs open at quit come back at the next start: on by default.
  virtual void ToggleReopenTabsAtStart() = 0;
  // Opens the file named on the command line, once the window is up.
  virtual void OpenFileFromCommandLine(const QString& aFileName, bool aReadOnly) = 0;

  // Opens a file the previewed page links (or switches to its tab) and activates its editor; a
  // newly opened editor takes aRemoteUrl as its remote URL. Null when the file cannot be opened.
  virtual ICodeEditor* OpenLinkedFileInEditor(const QString& aFileName,
                                              const QString& aRemoteUrl) = 0;

  // Inspect mode of the active preview on or off.
  virtual void ToggleWebPreviewInspectMode() = 0;
  // A start page showing its file browser, ready to pick a file to open.
  virtual void ShowOpenFileWindow() = 0;
  // A start page showing the recent files and URLs, with the focus in its search box.
  virtual void ShowRecentFilesWindow() = 0;
  // The start page's file browser at the active file's folder, with the file selected.
  virtual void ShowActiveFileInBuiltinFileBrowser() = 0;
  // What the desktop offers for the active file (open with its program, show in the file
  // manager, copy its path), as a menu at the mouse.
  virtual void ShowShellContextMenuForActiveFile() = 0;
  // Where the previews sit in every tab.
  virtual void SetTabContentLayout(TTabContentLayout aValue) = 0;
  // Brings up the editor of a CSS rule the styles pane of aSender lists: the local style sheet
  // (opened when needed) or the editor mapped to the remote one, linked to the sending preview
  // and activated.
  virtual void BringUpCssRule(const TCSSInfoItem& aItem, IWebPreview* aSender) = 0;
  // Opens what was dropped on the window, an editor or a preview: local files in tabs (a folder
  // in the start page's file browser), else a web address in a preview tab; what cannot be
  // opened is told in one message.
  virtual void HandleDrop(const QMimeData& aData) = 0;
};
