#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "mainform/file_page_info.h"
#include "shell/editor_interfaces.h"

class QLabel;
class QMenu;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TIpcSvr;
class TfraBaseEditor;
class TfraStartPage;

// The program's single top-level window: a row of tabs, each a page (the start page, or an
// editor with its live preview). It owns the pages and is the only place where editors and
// previews are created, linked, shown, switched and closed; the rest of the program reaches it
// through ICodeEditors and IMainForm.
class TfrmMainCustom : public QMainWindow, public IMainForm, public ICodeEditors {
  Q_OBJECT
 public:
  static const QString kImageFilesNotSupported;
  static const QString kCloseIncludedFilesFirst;
  static const QString kNoApplicationForFile;

  explicit TfrmMainCustom(QWidget* aParent = nullptr);
  ~TfrmMainCustom() override;

  // The file named on the command line; opened by the show-time procedure.
  void SetCommandLineFile(const QString& aFileName) { FCommandLineFile = aFileName; }
  TIpcSvr* IpcSvr() const { return FIpcSvr; }
  bool ShowTimeSetupDone() const { return FShowTimeSetupDone; }
  // The program's own window remembers its tabs on quit and reopens them at start (when the
  // user has not turned that off); other windows, such as a test's, leave that memory alone.
  void SetRemembersOpenTabs(bool aValue) { FRemembersOpenTabs = aValue; }

  // Pages and tabs (index-taking operations ignore invalid indices).
  int GetPageCount() const { return static_cast<int>(FPages.size()); }
  int GetActivePageIndex() const;
  TFilePageInfo* GetActivePageInfo() const;
  TFilePageInfo* GetPageInfo(int aIdx) const;
  int GetPageIndexByFileName(const QString& aFileName, bool aIgnorePath) const;
  int GetPageIndexByCodeEditorInterface(const ICodeEditor* aCodeEditor) const;
  TFilePageInfo* GetPageInfoByCodeEditorInterface(const ICodeEditor* aCodeEditor) const;
  int GetPageIndexByRemoteUrl(const QString& aUrl) const;
  ICodeEditor* GetCodeEditorByTabIndex(int aIdx) const;
  bool HasCodeEditor(int aIdx) const;
  bool IsPageWebPreviewVisible(const TFilePageInfo* aPageId) const;
  QString TabText(int aIdx) const;
  bool SwitchToPage(int aIdx, bool aSetFocus);
  // Closes a page the way the user does: refused (false) for the page whose preview other pages
  // share, or when its save prompt is cancelled.
  bool ClosePage(int aIdx);
  // From the last tab to the first, skipping the active one; stops at the first refusal.
  void CloseAllOtherTabs();
  QTabBar* TabHeaders() const { return FTabHeaders; }
  QSplitter* EditorPreviewSplitter() const { return FSplitEditorsPreviews; }
  QWidget* OrphanCssFileHelp() const { return FOrphanCssFileHelp; }
  bool IsPreviewPanelVisible() const;

  // The searchable main menu: hidden again (the main window takes the focus back), or slid in
  // from the window's top-left corner.
  void ToggleSearchableMainMenu();
  // What a drop onto the window opens: a web address in a new preview tab, files in the order
  // given, or the text of a file name or address. The work is deferred, so the drag source is
  // never kept waiting; what cannot be opened is told in one message.
  void HandleDrop(const QMimeData& aData) override;
  // The window-level keys, previewed before the focused control: the commands' shortcuts, F10,
  // Escape on a start page, Ctrl+Tab, Ctrl+1..9, then the active editor's own keys. True when the
  // key was used up.
  bool PreviewKey(QKeyEvent* aKey, QWidget* aFocusWidget);
  // The tab strip's pop-up menu for the active tab, with the items that apply to it visible.
  QMenu* TabHeadersMenu();
  QToolButton* CloseWindowButton() const { return FBtnCloseWin; }
  QToolButton* MainMenuButton() const { return FBtnCaptionMainMenu; }
  // Double-click on the blank part of the tab strip: maximise a normal window (remembering its
  // bounds) or restore a maximised one to them.
  void ToggleMaximizedFromTabStrip();
  QRect NormalStateBoundsRect() const { return FNormalStateBoundsRect; }

  // IMainForm
  void AddNewStartPageTab() override;
  void CloseActiveTab() override;
  void CopyActiveFileFullPathToClipboard() override;
  void EnsureWebPreviewVisibleForCodeEditor(ICodeEditor* aEdtr) override;
  void EvenTwoPartsOfTheWindow() override;
  IWebPreview* GetActiveWebPreview() const override;
  TPageSplitterState GetSplitStateBetweenCodeEditorAndPreview(
      const TFilePageInfo* aPageId) const override;
  TTabContentLayout GetTabContentLayout() const override { return FTabContentLayout; }
  void SetSplitStateBetweenCodeEditorAndPreview(TFilePageInfo* aPageId,
                                                TPageSplitterState aValue) override;
  void MoveSplitterBy(int aDelta) override;
  void MaximizeOrRestoreWebPreview(int aTabIdx) override;
  bool OpenUrlInNewWebPreviewTab(const QString& aUrl, bool aEnterInspectMode) override;
  void ShowActiveFileInWindowsExplorer() override;
  void OpenFileFromCommandLine(const QString& aFileName, bool aReadOnly) override;
  ICodeEditor* OpenLinkedFileInEditor(const QString& aFileName, const QString& aRemoteUrl) override;
  void ToggleWebPreviewInspectMode() override;
  void ShowOpenFileWindow() override;
  void ShowRecentFilesWindow() override;
  void ShowActiveFileInBuiltinFileBrowser() override;
  void ShowShellContextMenuForActiveFile() override;
  void SetTabContentLayout(TTabContentLayout aValue) override;
  void BringUpCssRule(const TCSSInfoItem& aItem, IWebPreview* aSender) override;
  static const QString kCssStyleNotInLocalFile;

  // ICodeEditors
  void ActivateCodeEditor(ICodeEditor* aCodeEditor, bool aSetFocus) override;
  ICodeEditor* CreateNewFile(TNuLangType aLangType, const QString& aFileContent,
                             const QString& aTemplateFile, const QString& aSavePath,
                             const QString& aRemoteUrl, bool aSaveImmediately,
                             bool aCreatePreview) override;
  ICodeEditor* GetActiveCodeEditor() const override;
  ICodeEditor* GetCodeEditorByFileName(const QString& aFileName, bool aIgnorePath) const override;
  ICodeEditor* GetCodeEditorByFileNameOrUrl(const QString& aFileNameOrUrl) const override;
  QString GetEditorContentByRemoteUrl(const QString& aUrl) const override;
  QString GetEditorContentByFileName(const QString& aFileName) const override;
  bool IsFileOpened(const QString& aFileName) const override;
  ICodeEditor* OpenFile(const QString& aFileName, bool aReadOnly, bool aShowPreview,
                        IWebPreview* aWebPreview) override;
  QList<ICodeEditor*> GetAllCodeEditors() const override;
  ICodeEditor* GetCodeEditorById(std::int64_t aId) const override;
  ICodeEditor* GetCodeEditorByRemoteUrl(const QString& aUrl) const override;
  int GetCodeEditorCount() const override;
  QList<ICssCodeEditor*> GetAllCssCodeEditors() const override;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  void ToggleReopenTabsAtStart() override;
  // The open tabs into the settings, and back at start (open_tabs_memory.cpp).
  void RememberOpenTabs();
  void ReopenRememberedTabs();
  void changeEvent(QEvent* aEvent) override;
  void moveEvent(QMoveEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void dragEnterEvent(QDragEnterEvent* aEvent) override;
  void dragMoveEvent(QDragMoveEvent* aEvent) override;
  void dropEvent(QDropEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void BuildLayout();
  void BuildWindowButtons(QWidget* aBand, QLayout* aLayout);
  void UpdateWindowButtons();
  void RestoreFromMaximized();
  bool HandleTabStripMouse(QEvent* aEvent);
  void ShowTabHint(const QPoint& aMousePos);
  void HideTabHint();
  void ActivateStartPage();
  void OpenDroppedItems(const QStringList& aFiles, const QString& aUrl);
  void ShowTimeSetup();
  TFilePageInfo* NewEditPage(TNuLangType aLangType);
  TfraBaseEditor* CreateEditorOnPage(TFilePageInfo* aPage, const QString& aFileName, bool aReadOnly,
                                     const QString& aRemoteUrl, TNuLangType aLangType);
  void AddPageTab(TFilePageInfo* aPage);
  void RefreshTabCaption(const ICodeEditor* aEditor);
  void RefreshTabCaptions();
  // TMsgHub: an editor's text changed or was saved; the user clicked a link in a preview.
  void OnEditorChanged(ICodeEditor* aEditor);
  void OnUserClickedLink(const QString& aUrl);
  void ApplySplitState(TFilePageInfo* aPage);
  void EnsureWebPreviewVisibleForPage(TFilePageInfo* aPage, bool aTryRestorePreviewWindow);
  void ShowOrphanCssFileHelp(TFilePageInfo* aPage);
  // A new live preview for the page, fed by its HTML editor.
  void CreateWebPreviewForPage(TFilePageInfo* aPage);
  // Gives the page an existing preview (a style sheet or script shown in its HTML page's preview).
  void LinkWebPreview(TFilePageInfo* aPage, IWebPreview* aWebPreview);
  // Takes a preview down once no page uses it any more.
  void ReleaseWebPreview(IWebPreview* aWebPreview);
  void HandleUserClickedLink(const QString& aUrl);
  void SetPreviewPanelVisible(bool aVisible);
  // Whether the page may close, asking as the user would; changes nothing on any page.
  bool CanClosePage(TFilePageInfo* aPage, bool aQuitting);
  bool IsMainPageOfSharedPreview(const TFilePageInfo* aPage) const;
  // Asks every page, last to first, as at shut-down; false at the first refusal.
  bool QueryCloseAllPages();
  // Takes a page down for good: its editor is told, its preview released, its tab removed.
  void RemovePage(int aIdx);
  void OnTabBarCurrentChanged(int aIdx);
  void OnTabMoved(int aFrom, int aTo);
  int PageIndex(const TFilePageInfo* aPage) const;
  void FocusEditorLater(ICodeEditor* aEditor);
  QString NextNonameFileName(TNuLangType aLangType) const;

  TIpcSvr* FIpcSvr;
  QString FCommandLineFile;
  bool FFirstShowDone = false;
  bool FShowTimeSetupDone = false;
  bool FRemembersOpenTabs = false;
  bool FSuspendTabChange = false;
  int FCurrTabIdx = -1;
  TTabContentLayout FTabContentLayout = TTabContentLayout::tclPreviewRight;

  // Pages in tab order.
  std::vector<std::unique_ptr<TFilePageInfo>> FPages;
  QTabBar* FTabHeaders;
  QToolButton* FBtnAddTab;
  QStackedWidget* FTabContents;
  QWidget* FTabStartPage;
  QWidget* FTabWebEditPages;
  QSplitter* FSplitEditorsPreviews;
  QStackedWidget* FPcCodeEditors;
  QStackedWidget* FPcWebPreviews;
  TfraStartPage* FStartPageFrame = nullptr;

  // Window chrome.
  QWidget* FPnlTabHeaders = nullptr;
  QToolButton* FBtnCloseWin = nullptr;
  QToolButton* FBtnMinimizeWin = nullptr;
  QToolButton* FBtnRestoreWin = nullptr;
  QToolButton* FBtnMainMenu = nullptr;
  QToolButton* FBtnCaptionMainMenu = nullptr;
  QMenu* FPmTabHeaders = nullptr;
  QLabel* FTabHint = nullptr;
  QString FTabHintText;
  QRect FNormalStateBoundsRect;
  bool FLastMouseDownInTabsHeaderBlankArea = false;
  // Where the left button went down on the blank part of the strip, while it is down.
  std::optional<QPoint> FBlankAreaPressPos;
  QWidget* FOrphanCssFileHelp = nullptr;
};
