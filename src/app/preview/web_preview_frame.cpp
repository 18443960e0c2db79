#include "preview/web_preview_frame.h"

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>
#include <QUuid>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <atomic>
#include <cmath>

#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "preview/ask_local_filename_of_url.h"
#include "preview/html_node_props_frame.h"
#include "preview/linked_files_view.h"
#include "preview/page_msgs.h"
#include "preview/page_scripts.h"
#include "preview/preview_console.h"
#include "preview/preview_page.h"
#include "preview/preview_sites.h"
#include "preview/web_preview_helper.h"
#include "shell/browser_activity.h"
#include "shell/delay_queue.h"
#include "shell/edit_trace.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/msg_hub.h"
#include "shell/one_shot_timers.h"
#include "shell/ts_app.h"

Q_LOGGING_CATEGORY(lcPageConsole, "tesselo.preview.console", QtWarningMsg)

namespace {

int NextWindowHandle() {
  static std::atomic<int> next{1};
  return next++;
}

bool IsUrlText(const QString& aText) {
  return tesselo::IsUrl(aText.toStdString());
}
bool IsFileUrlText(const QString& aText) {
  return tesselo::IsFileUrl(aText.toStdString());
}
bool IsLocalFileNameText(const QString& aText) {
  return tesselo::IsLocalFileName(aText.toStdString());
}

ICodeEditors* OpenEditors() {
  return dynamic_cast<ICodeEditors*>(TsApp().MainFormWindow());
}

// The editor's file name, or its remote URL when it has none.
QString EditorFileOrUrl(ICodeEditor* aEditor) {
  const QString name = aEditor->GetFileName();
  return name.isEmpty() ? aEditor->GetRemoteUrl() : name;
}

QString NewValueId() {
  return QUuid::createUuid().toString();
}

// A brief, self-closing note over the main window.
void ShowNotification(const QString& aHtml) {
  auto* note = new QLabel(aHtml, nullptr, Qt::Tool | Qt::FramelessWindowHint);
  note->setAttribute(Qt::WA_DeleteOnClose);
  note->setTextFormat(Qt::RichText);
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral(
      "QLabel { background: #F5F9FE; border: 1px solid #A6CAF0; font-size: 16px; }"));
  note->resize(600, 250);
  if (QWidget* owner = MessageBoxOwner()) {
    note->move(owner->geometry().center() - note->rect().center());
  }
  note->show();
  QTimer::singleShot(5000, note, &QWidget::close);
}

}  // namespace

TfraWebPreview::TfraWebPreview(QWidget* aParent, ICodeEditor* aHtmlEdtr, QObject* aPageId)
    : QWidget(aParent),
      FSourceHtmlCodeEditor(aHtmlEdtr),
      FPageId(aPageId),
      FWindowHandle(NextWindowHandle()) {
  BuildLayout();
  connect(FPage, &QWebEnginePage::loadStarted, this, &TfraWebPreview::OnLoadStarted);
  connect(FPage, &QWebEnginePage::loadFinished, this, &TfraWebPreview::OnLoadFinished);
  connect(FPage, &TPreviewPage::processMessageReceived, this, &TfraWebPreview::OnProcessMessage);
  connect(FPage, &TPreviewPage::consoleMessage, this,
          [](const QString& aMessage, const QString& aSource, int aLine) {
            qCInfo(lcPageConsole).noquote() << aSource << ':' << aLine << aMessage;
          });
  SetupConsole();
  connect(FPage, &QWebEnginePage::urlChanged, this, [this] { UpdateAddressField(); });
  connect(FPage, &QWebEnginePage::loadProgress, this, [this] {
    // The resource being fetched is not reported one by one; the address is what is loading.
    FLblUrlName->setText(FPage->requestedUrl().toString());
    FLblUrlName->setToolTip(FLblUrlName->text());
  });
  TMsgHub::Listen(&TMsgHub::webPreviewInspectHtmlNode, this, &TfraWebPreview::OnInspectHtmlNode);
  TMsgHub::Listen(&TMsgHub::codeEditorSwitched, this, &TfraWebPreview::OnEditorSwitched);
  TMsgHub::Listen(&TMsgHub::codeEditorOpened, this, &TfraWebPreview::OnEditorOpened);
  TMsgHub::Listen(&TMsgHub::codeEditorNewFileCreated, this, &TfraWebPreview::OnEditorOpened);
  TMsgHub::Listen(&TMsgHub::codeEditorBeforeClose, this, &TfraWebPreview::OnEditorBeforeClose);
  TMsgHub::Listen(&TMsgHub::codeEditorSaved, this, &TfraWebPreview::OnEditorSaved);
  TMsgHub::Listen(&TMsgHub::htmlInspectNode, this, &TfraWebPreview::OnHtmlInspectNode);
  TMsgHub::Listen(&TMsgHub::cssEdited, this, &TfraWebPreview::OnCssEdited);
  TMsgHub::Listen(&TMsgHub::htmlEdited, this, &TfraWebPreview::OnHtmlEdited);

  QPointer<TfraWebPreview> self(this);
  PostDelayedProc(
      [self] {
        if (self) {
          self->HideRightPane();
          self->LayoutWebArea();
        }
      },
      QStringLiteral("TfraWebPreview.LayoutPanels"));
  PostDelayedProc(
      [self] {
        if (!self || self->FExiting) {
          return;
        }
        if (self->FBrowserInitialized) {
          self->LoadFromCodeEditor(false);
        } else {
          self->FLoadEditorPageWhenInitialized = true;
        }
      },
      QStringLiteral("TfraWebPreview.LoadEditorPage"));
  PostDelayedProc([] { TWebPreviewHelper::Inst().EnsureURLHistoryIsRead(); },
                  QStringLiteral("TfraWebPreview.ReadUrlHistory"));
  // The browser starts on the loading-status page; its load end marks it initialised.
  TBrowserActivity::Inst().SetLoading(FPage, true);
  FPage->load(TPreviewSites::LoadingStatusPageUrl());
}

TfraWebPreview::~TfraWebPreview() {
  FExiting = true;
  FWebArea->removeEventFilter(this);
  TMsgHub::StopListening(this);
  if (FSettleTimerId != 0) {
    TOneShotTimers::Inst().RemoveTimerProc(FSettleTimerId);
  }
  TPreviewSites::Inst().SetPageCopy(BrowserUrlForPage(), QString());
}

// ---- IWebPreview ----

void TfraWebPreview::AddWebPreviewMsgSubscriber(int aWndHandle) {
  if (!FObservers.contains(aWndHandle)) {
    FObservers.append(aWndHandle);
  }
}

bool TfraWebPreview::IsPreviewingLocalPage() const {
  return IsLocalFileNameText(FUrl) || IsFileUrlText(FUrl) || !IsUrlText(FUrl);
}

void TfraWebPreview::LoadFromUrl(const QString& aUrl, bool aEnterInspectMode) {
  if (!FBrowserInitialized) {
    FPendingUrlToLoad = aUrl;
    return;
  }
  SetInspectOn(aEnterInspectMode);
  SetUrl(aUrl);
  ReadReloadOnEveryEdit();
  ReadViewportChoice();
  SetLoadingPreview(true);
  FCurrentHtmlCodeIsFromCodeEditor = false;
  SetShownCopy(QString());
  FLoadedCopy.reset();
  FLoadedCopyLines.reset();
  TBrowserActivity::Inst().SetLoading(FPage, true);
  FPage->load(BrowserUrlForPage());
}

void TfraWebPreview::SetInspectOn(bool aValue) {
  FInspectOn = aValue;
  FActToggleInspect->setChecked(aValue);
}

void TfraWebPreview::AboutToCloseWebPreview() {
  FExiting = true;
  FPage->triggerAction(QWebEnginePage::Stop);
}

void TfraWebPreview::FocusLinkedFileList() {
  ShowRightPane();
  FTreeFiles->setFocus();
  if (FTreeFiles->selectedItems().isEmpty() && FTreeFiles->topLevelItemCount() > 0) {
    FTreeFiles->setCurrentItem(FTreeFiles->topLevelItem(0));
  }
}

void TfraWebPreview::ToggleInspectMode() {
  SetInspectOn(!FInspectOn);
  if (isVisible()) {
    ExecJs(InspectStateScript(FInspectOn));
  }
}

void TfraWebPreview::ReloadWebPage() {
  if (FExiting) {
    return;
  }
  if (IsPreviewingLocalPage()) {
    LoadFromCodeEditor(true);
  } else {
    FCurrentHtmlCodeIsFromCodeEditor = false;
    TBrowserActivity::Inst().SetLoading(FPage, true);
    FPage->triggerAction(QWebEnginePage::ReloadAndBypassCache);
  }
}

void TfraWebPreview::ToggleHtmlNodePropsPane(bool aEnsureAppliedStylesVisible) {
  (void)aEnsureAppliedStylesVisible;
  if (!IsRightPaneVisible()) {
    ShowRightPane();
  } else {
    HideRightPane();
  }
}

void TfraWebPreview::ToggleWebPreviewMaximizedMode() {
  if (auto* mainForm = dynamic_cast<IMainForm*>(TsApp().MainFormWindow())) {
    mainForm->MaximizeOrRestoreWebPreview(-1);
  }
}

void TfraWebPreview::ZoomDefault() {
  FZoomLevel = 0;
  ApplyZoom();
}

void TfraWebPreview::ZoomInBy(double aInc) {
  // The browser takes factors from 25 % to 500 %; levels are kept within what it takes.
  const double minLevel = std::log(0.25) / std::log(kZoomStep);
  const double maxLevel = std::log(5.0) / std::log(kZoomStep);
  FZoomLevel = std::clamp(FZoomLevel + aInc, minLevel, maxLevel);
  ApplyZoom();
}

// ---- Loading ----

QUrl TfraWebPreview::BrowserUrlForPage() const {
  if (IsFileUrlText(FUrl)) {
    return TPreviewSites::Inst().UrlForLocalFile(QUrl(FUrl).toLocalFile());
  }
  if (IsLocalFileNameText(FUrl)) {
    return TPreviewSites::Inst().UrlForLocalFile(FUrl);
  }
  if (IsUrlText(FUrl)) {
    return QUrl(FUrl);
  }
  return TPreviewSites::Inst().UrlForUnsavedPage(
      FSourceHtmlCodeEditor ? FSourceHtmlCodeEditor->GetEditorId() : -FWindowHandle);
}

QString TfraWebPreview::SiteKey() const {
  const QUrl url = BrowserUrlForPage();
  if (url.scheme() == AppSchemeName()) {
    return TPreviewSites::Inst().SiteFolder(url.host());
  }
  return url
      .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
      .toString();
}

void TfraWebPreview::ReadReloadOnEveryEdit() {
  // A page without a file keeps the choice made for it while it is open.
  const QString site = SiteKey();
  if (!site.isEmpty()) {
    FReloadOnEveryEdit = TWebPreviewHelper::Inst().ReloadsOnEveryEdit(site);
  }
  FActReloadOnEveryEdit->setChecked(FReloadOnEveryEdit);
}

void TfraWebPreview::SetReloadOnEveryEdit(bool aReload) {
  FActReloadOnEveryEdit->setChecked(aReload);
  if (FReloadOnEveryEdit == aReload) {
    return;
  }
  FReloadOnEveryEdit = aReload;
  TWebPreviewHelper::Inst().SetReloadsOnEveryEdit(SiteKey(), aReload);
  // What the scripts read at load may be older than edits that went in place: they read the
  // page's text again now.
  if (aReload && FBrowserInitialized && FCurrentHtmlCodeIsFromCodeEditor && !FLoadingPreview &&
      FSourceHtmlCodeEditor) {
    LoadFromCodeEditor(false);
  }
}

QUrl TfraWebPreview::BrowserUrl() const {
  return FPage->url();
}

void TfraWebPreview::SetUrl(const QString& aUrl) {
  if (FUrl != aUrl) {
    FUrl = aUrl;
  }
  UpdateAddressField();
}

void TfraWebPreview::UpdateAddressField() {
  if (FDoingFlickerFreeWebPageReload) {
    return;
  }
  // The program's own addresses stand for local files: show the file the user knows.
  QString shown = FUrl;
  const QUrl frameUrl = FPage->url();
  if (!TPreviewSites::Inst().IsProgramPage(frameUrl) && frameUrl.isValid() && !frameUrl.isEmpty()) {
    const QString local = TPreviewSites::Inst().LocalFileForUrl(frameUrl);
    if (!local.isEmpty()) {
      shown = local;
    } else if (frameUrl.scheme() != AppSchemeName()) {
      shown = frameUrl.toString();
    }
  }
  if (FEdtAddr->text() != shown && (IsUrlText(shown) || IsLocalFileNameText(shown))) {
    FEdtAddr->setText(shown);
  }
}

void TfraWebPreview::LoadSourceString(const QString& aSource) {
  TBrowserActivity::Inst().SetLoading(FPage, true);
  const QUrl url = BrowserUrlForPage();
  SetShownCopy(aSource);
  FLoadedCopy = FShownCopy;
  FLoadedCopyLines.reset();
  ReadReloadOnEveryEdit();
  ReadViewportChoice();  // the page may have moved to another site (saved elsewhere)
  if (url.scheme() == AppSchemeName()) {
    TPreviewSites::Inst().SetPageCopy(url, aSource);
    if (FPage->history()->currentItem().url() == url) {
      // Every linked file is fetched again. The browser keeps what the program's scheme served
      // for as long as the renderer lives, so a plain load would bring back a style sheet as
      // it was first fetched, not as its editor holds it now. (Only a page already shown is
      // reloaded: a reload while its first load is on the way would reload the page before.)
      FPage->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    } else {
      FPage->load(url);
    }
  } else {
    // A remote page's copy keeps the remote address as its base, so its relative links work.
    FPage->setHtml(aSource, url);
  }
}

void TfraWebPreview::LoadFromCodeEditor(bool aReparse) {
  if (FExiting || !FSourceHtmlCodeEditor) {
    return;
  }
  StopOrSaveScrollPosition();
  if (aReparse) {
    TTsApp::EnterBusy();
    FSourceHtmlCodeEditor->ForceParseSourceCode();
    TTsApp::ExitBusy();
  }
  const QString source = FSourceHtmlCodeEditor->GetProcessedSourceCode();
  if (source.isEmpty()) {
    SetLoadingPreview(false);
    return;
  }
  if (FUrl.isEmpty()) {
    SetUrl(EditorFileOrUrl(FSourceHtmlCodeEditor));
  }
  FCurrentHtmlCodeIsFromCodeEditor = true;
  SetLoadingPreview(true);
  LoadSourceString(source);
  UpdateAddressField();
}

void TfraWebPreview::StopOrSaveScrollPosition() {
  if (FLoadingPreview) {
    FPage->triggerAction(QWebEnginePage::Stop);
    return;
  }
  SetLoadingPreview(true);
  if (!FBrowserInitialized || TPreviewSites::Inst().IsProgramPage(FPage->url())) {
    return;
  }
  // The load need not wait for the answer: the page runs the question before the load can
  // replace it, and the answer is in long before the new page ends loading, when the position
  // is restored. Only the latest question counts; one whose page went away unanswered is
  // dropped here.
  if (!FPendingScrollReadId.isEmpty()) {
    FReturnValueProcList.remove(FPendingScrollReadId);
  }
  const QString valueId = NewValueId();
  FPendingScrollReadId = valueId;
  QPointer<TfraWebPreview> self(this);
  ExecJsAndHandleReturnValue(
      ReadScrollPositionScript(valueId), valueId,
      [self, valueId, generation = FPageGeneration](const QString& aValue) {
        if (!self) {
          return;
        }
        if (self->FPendingScrollReadId == valueId) {
          self->FPendingScrollReadId.clear();
        }
        const QJsonObject pos = QJsonDocument::fromJson(aValue.toUtf8()).object();
        if (!pos.contains(QStringLiteral("x")) || !pos.contains(QStringLiteral("y"))) {
          return;
        }
        self->FOldPos = QPoint(qRound(pos.value(QStringLiteral("x")).toDouble()),
                               qRound(pos.value(QStringLiteral("y")).toDouble()));
        // A new page that ended loading before the answer came gets the position now.
        if (self->FPageGeneration != generation && !self->FLoadingPreview) {
          self->RestoreScrollPosition();
        }
      });
}

void TfraWebPreview::RestoreScrollPosition() {
  if (FOldPos.x() > 0 || FOldPos.y() > 0) {
    ExecJs(RestoreScrollPositionScript(FOldPos.x(), FOldPos.y()));
  }
}

void TfraWebPreview::DoFlickerFreeReload(const QString& aSource) {
  if (FExiting || !FSourceHtmlCodeEditor) {
    return;
  }
  FDoingFlickerFreeWebPageReload = true;
  if (FSettleTimerId != 0) {
    TOneShotTimers::Inst().RemoveTimerProc(FSettleTimerId);
    FSettleTimerId = 0;
  }
  StopOrSaveScrollPosition();
  if (FUrl.isEmpty()) {
    SetUrl(EditorFileOrUrl(FSourceHtmlCodeEditor));
  }
  FCurrentHtmlCodeIsFromCodeEditor = true;
  SetLoadingPreview(true);
  LoadSourceString(aSource);
  EditTrace::Mark("start the reload");
  // The picture is taken once the load is on its way: the new page cannot draw before this
  // returns to the event loop.
  ShowFrozenFrame();
  EditTrace::Mark("take the still picture");
  // The new page re-selects the element at the editor's caret.
  const std::int64_t caretNode = FSourceHtmlCodeEditor->GetHtmlNodeIdAtCaret();
  if (caretNode >= 0) {
    FCurrSelectedHtmlNodeId = caretNode;
  }
  UpdateAddressField();
}

void TfraWebPreview::DelayedUpdateBrowseUI() {
  FSettleTimerId = 0;
  FDoingFlickerFreeWebPageReload = false;
  ExecJs(QStringLiteral("window.lumeLockBrowserUIUpdate = false;"));
  HideFrozenFrame();
  SetLoadingPreview(FLoadingPreview);  // the buttons follow the state once the quiet time ends
  UpdateAddressField();
  ProcessPendingSource();
}

void TfraWebPreview::ProcessPendingSource() {
  if (FExiting || FPendingHtmlSourceCode.isEmpty() || FDoingFlickerFreeWebPageReload ||
      FLoadingPreview || FPatchingPage) {
    return;
  }
  const QString source = FPendingHtmlSourceCode;
  FPendingHtmlSourceCode.clear();
  ShowEditedSource(source);
}

void TfraWebPreview::OnLoadStarted() {
  EditTrace::Mark("browser starts the load");
  // A new document: an in-place update still on its way concerns the old one.
  ++FPageGeneration;
  FPatchingPage = false;
  FLinkedFilesListed = false;
  if (!FBrowserInitialized || FExiting) {
    return;
  }
  // The rows of the document before go; a line tells where the new one starts.
  FConsole->StartOver(FConsoleStarted ? QStringLiteral("Page reloaded") : QString());
  FConsoleStarted = true;
  SetLoadingPreview(true);
}

void TfraWebPreview::FinishPendingURLToLoad() {
  if (FPendingUrlToLoad.isEmpty()) {
    return;
  }
  QPointer<TfraWebPreview> self(this);
  PostDelayedProc(
      [self] {
        if (!self || self->FPendingUrlToLoad.isEmpty()) {
          return;
        }
        const QString url = self->FPendingUrlToLoad;
        self->FPendingUrlToLoad.clear();
        self->LoadFromUrl(url, true);
      },
      QStringLiteral("TfraWebPreview.FinishPendingURLToLoad"));
}

void TfraWebPreview::OnLoadFinished(bool aOk) {
  // First: what follows may start the next load.
  TBrowserActivity::Inst().SetLoading(FPage, false);
  if (FExiting) {
    return;
  }
  if (!FBrowserInitialized) {
    FBrowserInitialized = true;
    FinishPendingURLToLoad();
    if (FLoadEditorPageWhenInitialized && FPendingUrlToLoad.isEmpty()) {
      FLoadEditorPageWhenInitialized = false;
      LoadFromCodeEditor(false);
    }
    return;
  }
  EditTrace::Mark("browser ends the load");
  SetLoadingPreview(false);
  RestoreScrollPosition();
  if (FDoingFlickerFreeWebPageReload) {
    QPointer<TfraWebPreview> self(this);
    FSettleTimerId = TOneShotTimers::Inst().AddTimerProc(
        [self] {
          if (self) {
            self->DelayedUpdateBrowseUI();
          }
        },
        kFlickerFreeSettleMs);
  }
  if (aOk) {
    FJsEnvInitialized = false;
    InjectPageScripts();
    RefreshSelectedNodeRules();
    if (!FCurrentHtmlCodeIsFromCodeEditor && !IsPreviewingLocalPage()) {
      CheckDownloadedSource();
    }
    QPointer<TfraWebPreview> self(this);
    PostDelayedProc(
        [self] {
          if (!self || self->FExiting) {
            return;
          }
          self->ShowExternalFileList();
          if (IsUrlText(self->FUrl) && !IsFileUrlText(self->FUrl)) {
            TWebPreviewHelper::Inst().AddURLHistory(
                QString::fromStdString(tesselo::ExcludeTrailingSlash(self->FUrl.toStdString())));
          }
          self->ProcessPendingSource();
          self->SendEditedSheets();  // edits that came while it loaded
        },
        QStringLiteral("TfraWebPreview.AfterLoadEnd"));
  }
  UpdateAddressField();
  emit TMsgHub::Inst().webPreviewPageLoaded(this, FUrl);
  emit previewLoadFinished(aOk);
}

void TfraWebPreview::InjectPageScripts() {
  TPageScriptState state;
  state.HtmlEditorHandle = FExiting || !FSourceHtmlCodeEditor
                               ? -1
                               : static_cast<int>(FSourceHtmlCodeEditor->GetEditorId());
  state.PreviewHandle = FWindowHandle;
  state.LockBrowserUIUpdate = FDoingFlickerFreeWebPageReload;
  state.InspectOn = FInspectOn;
  state.SelectedHtmlNodeId = PageIdOf(FCurrSelectedHtmlNodeId);
  if (FPage->url().scheme() == AppSchemeName()) {
    state.SiteHost = FPage->url().host();
    state.SiteRootFileUrl = TPreviewSites::Inst().SiteRootFileUrl(state.SiteHost);
  }
  ExecJs(BuildPageInjectionScript(state));
  FJsEnvInitialized = true;
}

void TfraWebPreview::ExecJs(const QString& aJs) {
  FPage->RunScript(aJs);
}

void TfraWebPreview::ExecJsAndHandleReturnValue(
    const QString& aJs, const QString& aValueId,
    const TAnonProcReceiveValueFromJs& aReturnValueProc) {
  if (FReturnValueProcList.contains(aValueId)) {
    return;
  }
  FReturnValueProcList.insert(aValueId, aReturnValueProc);
  ExecJs(aJs);
}

// ---- Page messages ----

void TfraWebPreview::OnProcessMessage(const TProcessMessage& aMessage) {
  if (FExiting) {
    return;
  }
  if (aMessage.GetName() == PageMsgs::kSendStrValueFromJsToHost) {
    const auto proc = FReturnValueProcList.take(aMessage.GetString(0));
    if (proc) {
      proc(aMessage.GetString(1));
    }
    return;
  }
  // The page speaks for this preview and its editor only, and names elements by the ids it was
  // loaded with; the editor knows them by its own.
  if (aMessage.GetName() == PageMsgs::kInspectHtmlNode) {
    if (aMessage.GetInt(0) == FWindowHandle) {
      emit TMsgHub::Inst().webPreviewInspectHtmlNode(FWindowHandle, NodeIdOf(aMessage.GetInt(1)),
                                                     aMessage.GetString(2));
      // The pane opens when the user asks for an element's styles: a pick in inspect mode. A
      // caret move or a plain click also selects an element, and must not take the page's width
      // (a responsive page would jump to another layout).
      if (aMessage.GetInt(3) != 0) {
        ShowRightPane();
      }
    }
  } else if (aMessage.GetName() == PageMsgs::kLocateHtmlSourceCode) {
    if (FSourceHtmlCodeEditor && aMessage.GetInt(0) == FSourceHtmlCodeEditor->GetEditorId()) {
      emit TMsgHub::Inst().webPreviewLocateHtmlSourceCode(
          aMessage.GetInt(0), NodeIdOf(aMessage.GetInt(1)), static_cast<int>(aMessage.GetInt(2)),
          static_cast<int>(aMessage.GetInt(3)));
    }
  } else if (aMessage.GetName() == PageMsgs::kUserClickedLink) {
    emit TMsgHub::Inst().webPreviewUserClickedLink(aMessage.GetString(0), FUrl);
  } else if (aMessage.GetName() == PageMsgs::kConsoleRows) {
    OnConsoleRows(aMessage.GetString(0), static_cast<int>(aMessage.GetInt(1)));
  }
}

// ---- Program-wide signals ----

bool TfraWebPreview::IsSourceEditor(const ICodeEditor* aEditor) const {
  return FSourceHtmlCodeEditor != nullptr && aEditor == FSourceHtmlCodeEditor;
}

bool TfraWebPreview::HearsSignals() const {
  return !FExiting && isVisible() && !TsApp().IsQuiting();
}

void TfraWebPreview::OnInspectHtmlNode(int aPreviewHandle, qint64 aNodeId,
                                       const QString& aCssRules) {
  if (!HearsSignals() || aPreviewHandle != FWindowHandle) {
    return;
  }
  FCurrSelectedHtmlNodeId = aNodeId;
  PostDelayedProc(
      [self = QPointer<TfraWebPreview>(this), aCssRules, aNodeId] {
        if (self && !self->FExiting) {
          self->FHtmlNodePropsFrame->ShowRules(aCssRules, aNodeId);
        }
      },
      QStringLiteral("TfraWebPreview.ShowNodeRules"));
}

void TfraWebPreview::OnEditorSwitched(ICodeEditor* aEditor) {
  if (HearsSignals() && aEditor) {
    SelectLinkedFile(aEditor->GetRemoteUrl());
  }
}

void TfraWebPreview::OnEditorOpened(ICodeEditor* aEditor) {
  if (!HearsSignals() || !aEditor) {
    return;
  }
  PostDelayedProc(
      [self = QPointer<TfraWebPreview>(this), remoteUrl = aEditor->GetRemoteUrl()] {
        if (self) {
          self->MarkLinkedFileOpened(remoteUrl, true);
        }
      },
      QStringLiteral("TfraWebPreview.MarkLinkedFileOpened"));
}

void TfraWebPreview::OnEditorBeforeClose(ICodeEditor* aEditor) {
  if (!HearsSignals()) {
    return;
  }
  if (aEditor) {
    const QString remoteUrl = aEditor->GetRemoteUrl();
    if (!remoteUrl.isEmpty() && remoteUrl.compare(FUrl, Qt::CaseInsensitive) != 0) {
      MarkLinkedFileOpened(remoteUrl, false);
    }
    if (aEditor == FSourceHtmlCodeEditor) {
      FSourceHtmlCodeEditor = nullptr;  // it goes away; this preview must not read it again
    }
  }
  if (ICodeEditors* editors = OpenEditors()) {
    if (ICodeEditor* active = editors->GetActiveCodeEditor(); active && active != aEditor) {
      SelectLinkedFile(active->GetRemoteUrl());
    }
  }
}

void TfraWebPreview::OnEditorSaved(ICodeEditor* aEditor) {
  if (HearsSignals() && IsSourceEditor(aEditor) && IsPreviewingLocalPage()) {
    SetUrl(EditorFileOrUrl(FSourceHtmlCodeEditor));
  }
}

void TfraWebPreview::OnHtmlInspectNode(ICodeEditor* aEditor, qint64 aNodeId) {
  if (HearsSignals() && IsSourceEditor(aEditor) && aNodeId != FCurrSelectedHtmlNodeId &&
      FBrowserInitialized) {
    FCurrSelectedHtmlNodeId = aNodeId;
    ExecJs(SelectElementScript(PageIdOf(aNodeId)));
  }
}

void TfraWebPreview::OnCssEdited(ICodeEditor* aEditor) {
  if (!HearsSignals() || !aEditor) {
    return;
  }
  const QString sheetUrl =
      IsPreviewingLocalPage() ? aEditor->GetFileNameAsUri(true) : aEditor->GetRemoteUrl();
  PostDelayedProc(
      [self = QPointer<TfraWebPreview>(this), sheetUrl] {
        if (self) {
          self->ReloadEditedStyleSheet(sheetUrl);
        }
      },
      QStringLiteral("TfraWebPreview.ReloadEditedStyleSheet"));
}

void TfraWebPreview::OnHtmlEdited(ICodeEditor* aEditor, const QString& aPageCopy) {
  if (!HearsSignals() || !IsSourceEditor(aEditor)) {
    return;
  }
  if (!FBrowserInitialized) {
    // The editor's page is loaded once the browser is up, with the text as it is then. A load
    // now would stop the status page and be taken for it, so the page came twice.
    FLoadEditorPageWhenInitialized = true;
  } else if (FLoadingPreview || FPatchingPage) {
    FPendingHtmlSourceCode = aPageCopy;
  } else {
    // Straight on: an in-place update only hands the comparison to a worker, and a reload is on
    // the browser's way the sooner the page is asked for.
    EditTrace::Mark("hand the text to the preview");
    ShowEditedSource(aPageCopy);
  }
}

// ---- Linked files ----

namespace {

// One spelling for addresses that name the same file: percent escapes decoded (an editor's file
// URL escapes "[" and "]", the page's does not), case ignored, and a local file's query dropped
// (a.css?v=2 is a.css).
QString UrlKey(const QString& aUrl) {
  QString url = aUrl;
  if (IsFileUrlText(url)) {
    url = url.section(QLatin1Char('?'), 0, 0);
  }
  return QUrl::fromPercentEncoding(url.toUtf8()).toLower();
}

}  // namespace

QString TfraWebPreview::LinkedUrlOf(const QString& aUrl) const {
  if (aUrl.isEmpty()) {
    return {};
  }
  const QString wanted = UrlKey(aUrl);
  for (const auto& file : FExternalFiles) {
    QString linked = QString::fromStdString(file.FullUrl);
    if (UrlKey(linked) == wanted) {
      return linked;
    }
  }
  return {};
}

void TfraWebPreview::ShowExternalFileList() {
  const QString valueId = NewValueId();
  QPointer<TfraWebPreview> self(this);
  ExecJsAndHandleReturnValue(
      CollectLinkedFilesScript(valueId), valueId, [self](const QString& aJson) {
        if (!self) {
          return;
        }
        self->FExternalFiles =
            tesselo::BuildExternalFileList(tesselo::ParseLinkedFileReport(aJson.toStdString()));
        self->FLinkedFilesListed = true;
        ICodeEditors* editors = OpenEditors();
        for (auto& file : self->FExternalFiles) {
          const QString raw = QString::fromStdString(file.RawLink);
          file.Opened = editors && (editors->GetCodeEditorByRemoteUrl(raw) != nullptr ||
                                    (IsFileUrlText(raw) && editors->GetCodeEditorByFileName(
                                                               QUrl(raw).toLocalFile(), false)));
        }
        self->UpdateLinkedFilesView();
        emit self->linkedFilesChanged();
      });
}

void TfraWebPreview::MarkLinkedFileOpened(const QString& aRemoteUrl, bool aOpened) {
  bool changed = false;
  for (auto& file : FExternalFiles) {
    if (!aRemoteUrl.isEmpty() &&
        QString::fromStdString(file.FullUrl).compare(aRemoteUrl, Qt::CaseInsensitive) == 0) {
      file.Opened = aOpened;
      changed = true;
    }
  }
  if (changed) {
    UpdateLinkedFilesView();
  }
}

void TfraWebPreview::SelectLinkedFile(const QString& aRemoteUrl) {
  FTreeFiles->SelectUrl(aRemoteUrl);
}

void TfraWebPreview::OpenExternalFile(int aIndex) {
  auto* mainForm = dynamic_cast<IMainForm*>(TsApp().MainFormWindow());
  if (aIndex < 0 || aIndex >= static_cast<int>(FExternalFiles.size()) || !mainForm) {
    return;
  }
  auto& file = FExternalFiles[static_cast<std::size_t>(aIndex)];
  const QString url = QString::fromStdString(file.FullUrl);
  if (!IsFileUrlText(url)) {
    // A remote file: the editor that holds it, or the user says where its source comes from.
    ICodeEditors* editors = OpenEditors();
    ICodeEditor* editor = editors ? editors->GetCodeEditorByRemoteUrl(url) : nullptr;
    if (!editor) {
      const tesselo::TExternalFileInfo info = file;  // the list may be rebuilt meanwhile
      editor = AskLocalFilenameOfUrl(info, QString());
    }
    if (editor && editors) {
      editors->ActivateCodeEditor(editor, true);
      MarkLinkedFileOpened(url, true);
    }
    return;
  }
  const std::optional<std::string> converted = tesselo::TryFileUrlToPath(file.FullUrl);
  if (!converted) {
    ShowInfoBox(QStringLiteral("This address cannot be opened, as it contains an invalid % "
                               "escape sequence:\n\n%1")
                    .arg(url));
    return;
  }
  const QString path = QString::fromStdString(*converted);
  if (mainForm->OpenLinkedFileInEditor(path, url)) {
    file.Opened = true;
    UpdateLinkedFilesView();
  }
}

// ---- Downloaded source ----

void TfraWebPreview::CheckDownloadedSource() {
  QPointer<TfraWebPreview> self(this);
  FPage->toHtml([self](const QString& aSource) {
    if (!self || self->FExiting || !self->FSourceHtmlCodeEditor) {
      return;
    }
    ICodeEditor* editor = self->FSourceHtmlCodeEditor;
    const QString current = editor->GetEditorText();
    if (current == aSource) {
      return;
    }
    const bool wasEmpty = current.isEmpty();
    if (!wasEmpty) {
      const auto answer = QMessageBox::warning(
          MessageBoxOwner(), QApplication::applicationDisplayName(),
          QStringLiteral("Web browser has been reloaded, overwrite the html code editor's "
                         "content with the newly downloaded html source?"),
          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
      if (answer != QMessageBox::Ok || !self || !self->FSourceHtmlCodeEditor) {
        return;
      }
    }
    editor->SetEditorText(aSource, false);
    if (wasEmpty) {
      ShowNotification(QStringLiteral(
          "Ready to edit HTML and CSS styles <b>lively</b>!<br><br>Don't forget to save and "
          "<b>upload</b> modified files!"));
    }
  });
}
