#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/preview/device_sizes.h"
#include "core/preview/linked_files.h"
#include "core/preview/page_id_map.h"
#include "preview/web_preview_intf.h"
#include "shell/process_message.h"

class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QTimer;
class QToolButton;
class QWebEngineView;
class ICodeEditor;
class TLinkedFilesView;
class TfraHtmlNodeProps;
struct TCSSInfoItem;
class TPreviewPage;
class TfraPreviewConsole;
namespace tesselo {
class TPageCopyLines;
struct TConsoleRow;
}  // namespace tesselo

using TAnonProcReceiveValueFromJs = std::function<void(const QString&)>;

// The live preview beside an HTML editor: a browser showing the editor's page copy, reloaded
// without flicker as the user types (the last picture stays on screen until the new page has
// settled), keeping its scroll position, with the program's page scripts injected, and relaying
// the page's events to the rest of the program as TMsgHub signals.
class TfraWebPreview final : public QWidget, public IWebPreview {
  Q_OBJECT
 public:
  TfraWebPreview(QWidget* aParent, ICodeEditor* aHtmlEdtr, QObject* aPageId);
  ~TfraWebPreview() override;

  // IWebPreview
  void AddWebPreviewMsgSubscriber(int aWndHandle) override;
  QWidget* GetParentControl() const override { return parentWidget(); }
  QString GetURL() const override { return FUrl; }
  bool IsPreviewingLocalPage() const override;
  int GetWindowHandle() const override { return FWindowHandle; }
  void LoadFromUrl(const QString& aUrl, bool aEnterInspectMode) override;
  bool QueryCloseWindow() override { return true; }
  void SetInspectOn(bool aValue) override;
  bool GetInspectOn() const override { return FInspectOn; }
  void AboutToCloseWebPreview() override;
  ICodeEditor* GetSourceHtmlCodeEditor() const override { return FSourceHtmlCodeEditor; }
  void FocusLinkedFileList() override;
  void ToggleInspectMode() override;
  std::int64_t GetSelectedHtmlNodeId() const override { return FCurrSelectedHtmlNodeId; }
  void ReloadWebPage() override;
  void ToggleHtmlNodePropsPane(bool aEnsureAppliedStylesVisible) override;
  void ToggleConsole() override;
  void ToggleWebPreviewMaximizedMode() override;
  void ZoomDefault() override;
  void ZoomInBy(double aInc) override;

  // Loads the source editor's page copy (after a parse when aReparse).
  void LoadFromCodeEditor(bool aReparse);
  // Runs aJs in the page; aReturnValueProc hears the value the script sends back under
  // aValueId with lumeApp.SendStringValueToHostApp. Nothing happens while aValueId is waiting.
  void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                  const TAnonProcReceiveValueFromJs& aReturnValueProc);
  // Runs a script in the page, in the program's own script world.
  void ExecJs(const QString& aJs);

  bool IsBrowserInitialized() const { return FBrowserInitialized; }
  bool IsLoadingPreview() const { return FLoadingPreview; }
  bool IsDoingFlickerFreeReload() const { return FDoingFlickerFreeWebPageReload; }
  bool IsPatchingPage() const { return FPatchingPage; }
  // "Reload the page on every edit": every edit reloads the page instead of reaching it in place,
  // for pages whose scripts read the markup as they load. Remembered per site.
  bool ReloadsOnEveryEdit() const { return FReloadOnEveryEdit; }
  void SetReloadOnEveryEdit(bool aReload);
  double ZoomLevel() const { return FZoomLevel; }
  const std::vector<tesselo::TExternalFileInfo>& ExternalFiles() const { return FExternalFiles; }
  bool IsRightPaneVisible() const;
  // The styles pane of the picked element.
  TfraHtmlNodeProps* HtmlNodePropsFrame() const { return FHtmlNodePropsFrame; }
  // The viewport the page gets: the pane's own size ("Fit"), or a device's or a custom size,
  // scaled down when the pane is smaller. Remembered per site.
  const tesselo::TViewportChoice& ViewportChoice() const { return FViewport; }
  void SetViewportChoice(const tesselo::TViewportChoice& aChoice);
  // The scale at which the chosen viewport is shown (1 for "Fit").
  double ViewportScale() const { return FViewportScale; }
  QToolButton* DeviceButton() const { return FBtnDevice; }
  // The console pane under the page.
  TfraPreviewConsole* Console() const { return FConsole; }
  bool IsConsoleVisible() const;
  QToolButton* ConsoleButton() const { return FBtnConsole; }
  QWebEngineView* BrowserView() const { return FView; }
  // The address under which the browser shows the current page.
  QUrl BrowserUrl() const;

  static constexpr int kFlickerFreeSettleMs = 50;
  static constexpr double kZoomStep = 1.2;  // a zoom level is a factor of this
  // A load shows the loading strip only once it has taken this long.
  static constexpr int kLoadingStripDelayMs = 300;
  bool IsLoadingStripVisible() const;

 signals:
  // The browser finished loading a page of this preview (after the scripts were injected).
  void previewLoadFinished(bool aOk);
  // The linked-files list was rebuilt.
  void linkedFilesChanged();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  // Layout (web_preview_frame_layout.cpp).
  void BuildLayout();
  void LayoutWebArea();
  void ShowRightPane();
  void HideRightPane();
  void SetLoadingPreview(bool aValue);
  void UpdateAddressField();
  void UpdateLinkedFilesView();
  bool HandleWheel(class QWheelEvent* aEvent);
  bool HandleDrag(class QDropEvent* aEvent);
  void ShowFrozenFrame();
  void HideFrozenFrame();

  // Loading and page events (web_preview_frame.cpp).
  void OnLoadStarted();
  void OnLoadFinished(bool aOk);
  void OnProcessMessage(const TProcessMessage& aMessage);
  void SetUrl(const QString& aUrl);
  QUrl BrowserUrlForPage() const;
  // What the reload choice is remembered by: the page's site root, a remote page's origin;
  // empty for a page without a file.
  QString SiteKey() const;
  void ReadReloadOnEveryEdit();
  void LoadSourceString(const QString& aSource);
  // Before a load: stops one under way, or else asks the shown page for its scroll position
  // (without waiting for the answer) and shows the loading state.
  void StopOrSaveScrollPosition();
  void RestoreScrollPosition();
  void InjectPageScripts();
  void DoFlickerFreeReload(const QString& aSource);
  // In-place page update (web_preview_patch.cpp): an edit replaces the content of one element,
  // or on a small page changes the nodes that differ, when the shown page can take it;
  // otherwise the page reloads flicker-free.
  // The comparison of the copies and the page id bookkeeping run on a worker thread; edits made
  // meanwhile wait in FPendingHtmlSourceCode and only the newest is shown next.
  void ShowEditedSource(const QString& aSource);
  void ApplyPatchPlan(const QString& aSource, const struct TPatchPlan& aPlan);
  bool CanPatchPage() const;
  void SendPagePatch(const QString& aScript, const QString& aSource, std::function<void()> aCommit);
  void OnPagePatched(const QString& aSource, const QString& aOutcome);
  // The shown page was built from aSource: its ids are the ones written there.
  void SetShownCopy(const QString& aSource);
  // An editor node id as the shown page numbers it, and back: elements kept by an in-place update
  // keep the ids they were loaded with.
  std::int64_t PageIdOf(std::int64_t aNodeId) const;
  std::int64_t NodeIdOf(std::int64_t aPageId) const;
  void DelayedUpdateBrowseUI();
  void ProcessPendingSource();
  void FinishPendingURLToLoad();
  void ShowExternalFileList();
  // The linked-files entry that names the same file as aUrl, as the page spells it; empty when
  // the page does not link it.
  QString LinkedUrlOf(const QString& aUrl) const;
  // The edited style sheet at aSheetUrl replaces the page's copy without reloading the page
  // (web_preview_sheet.cpp); SendEditedSheets sends what waits, one sheet at a time.
  void ReloadEditedStyleSheet(const QString& aSheetUrl);
  void SendEditedSheets();
  void CheckDownloadedSource();
  // Styles pane (web_preview_styles.cpp): a clicked rule or declaration is shown in its style
  // sheet's source; the picked element's rules are read again after the page changed.
  void BringUpCssRule(const TCSSInfoItem& aItem);
  void RefreshSelectedNodeRules();
  void OpenExternalFile(int aIndex);
  // Console (web_preview_console.cpp): the page's rows with the place each names, in the
  // editor's lines for the page's own scripts; a click opens that place; a script the user
  // runs in the page's own world.
  void SetupConsole();
  void OnConsoleRows(const QString& aRowsJson, int aDropped);
  tesselo::TConsoleRow FailedLoadRow(const QString& aUrl) const;
  tesselo::TConsoleRow ConsoleRowAt(const QString& aUrl, int aLine, int aColumn) const;
  // The 0-based line of the page's own editor that the page's aLine and aColumn come from; -1
  // when it cannot be told.
  int EditorLineOfPagePlace(int aLine, int aColumn) const;
  void OpenConsoleRow(const tesselo::TConsoleRow& aRow);
  void RunConsoleScript(const QString& aScript);
  void UpdateConsoleButton();
  // Device sizes (web_preview_devices.cpp).
  QToolButton* BuildDeviceButton(QWidget* aBar);
  void ReadViewportChoice();
  void ApplyViewport();
  void ApplyZoom();
  void AskCustomViewport();
  void UpdateDeviceButton();
  void ApplyPixelRatio();
  void MarkLinkedFileOpened(const QString& aRemoteUrl, bool aOpened);
  void SelectLinkedFile(const QString& aRemoteUrl);
  bool IsSourceEditor(const ICodeEditor* aEditor) const;
  // TMsgHub. Nothing is heard while the preview is hidden or going, or the program quits.
  bool HearsSignals() const;
  void OnInspectHtmlNode(int aPreviewHandle, qint64 aNodeId, const QString& aCssRules);
  void OnEditorSwitched(ICodeEditor* aEditor);
  void OnEditorOpened(ICodeEditor* aEditor);
  void OnEditorBeforeClose(ICodeEditor* aEditor);
  void OnEditorSaved(ICodeEditor* aEditor);
  void OnHtmlInspectNode(ICodeEditor* aEditor, qint64 aNodeId);
  void OnCssEdited(ICodeEditor* aEditor);
  void OnHtmlEdited(ICodeEditor* aEditor, const QString& aPageCopy);

  ICodeEditor* FSourceHtmlCodeEditor;
  QPointer<QObject> FPageId;
  const int FWindowHandle;
  QString FUrl;
  bool FBrowserInitialized = false;
  bool FLoadingPreview = false;
  bool FCurrentHtmlCodeIsFromCodeEditor = false;
  bool FDoingFlickerFreeWebPageReload = false;
  QString FPendingHtmlSourceCode;
  bool FPatchingPage = false;  // an in-place update is worked out or on its way to the page
  int FPageGeneration = 0;     // counts documents: an update's answer must be for the shown one
  // The page copy (UTF-8) the shown page matches; none or empty: none. Shared with the worker
  // that compares it with a newer copy.
  std::shared_ptr<const std::string> FShownCopy;
  // The page copy the shown document was loaded from (its scripts' lines are this copy's), and
  // its start tags, read when a row first asks.
  std::shared_ptr<const std::string> FLoadedCopy;
  mutable std::shared_ptr<const tesselo::TPageCopyLines> FLoadedCopyLines;
  bool FConsoleStarted = false;  // a page was shown: the next load is a reload
  tesselo::TViewportChoice FViewport;
  double FViewportScale = 1.0;
  bool FShownCopyRunsScripts = true;
  bool FReloadOnEveryEdit = false;
  tesselo::TPageIdMap FPageIds;  // the page's ids of the editor's node ids, where they differ
  QString FPendingUrlToLoad;
  bool FLoadEditorPageWhenInitialized = false;
  QPoint FOldPos;
  QString FPendingScrollReadId;  // the scroll-position question still unanswered; empty: none
  std::int64_t FCurrSelectedHtmlNodeId = -1;
  bool FInspectOn = false;
  bool FJsEnvInitialized = false;
  bool FExiting = false;
  double FZoomLevel = 0;
  int FSettleTimerId = 0;
  QHash<QString, TAnonProcReceiveValueFromJs> FReturnValueProcList;
  std::vector<tesselo::TExternalFileInfo> FExternalFiles;
  bool FLinkedFilesListed = false;  // FExternalFiles is the shown document's list
  QStringList FEditedSheets;        // linked sheets whose editor text the page has not got yet
  int FSheetSendCount = 0;          // numbers the sheet swaps: only the last one's answer counts
  int FSheetInFlight = 0;           // the swap on its way in the page (its number), 0: none
  int FSheetInFlightGeneration = 0;
  QList<int> FObservers;

  // Widgets.
  QAction* FActReload = nullptr;
  QAction* FActToggleInspect = nullptr;
  QAction* FActToggleMaximizeMode = nullptr;
  QAction* FActReloadOnEveryEdit = nullptr;
  QToolButton* FBtnCss = nullptr;
  QToolButton* FBtnConsole = nullptr;
  QToolButton* FBtnDevice = nullptr;
  QAction* FActLandscape = nullptr;
  QSplitter* FPageSplitter = nullptr;  // the page above its console
  TfraPreviewConsole* FConsole = nullptr;
  QLineEdit* FEdtAddr = nullptr;
  QSplitter* FSplitter = nullptr;
  QWidget* FWebArea = nullptr;
  QWebEngineView* FView = nullptr;
  TPreviewPage* FPage = nullptr;
  QLabel* FFrozenFrame = nullptr;
  QWidget* FPnlLoading = nullptr;
  QTimer* FLoadingStripTimer = nullptr;
  QLabel* FLblUrlName = nullptr;
  QWidget* FPnlRight = nullptr;
  QLabel* FLblFilesTab = nullptr;
  TLinkedFilesView* FTreeFiles = nullptr;
  TfraHtmlNodeProps* FHtmlNodePropsFrame = nullptr;
};
