/*
 * Runs the main window: a tab bar over a stacked area, where each tab is a TFilePageInfo owned by
 * FPages, kept in the same order as the tab bar's tabs. Every edit page shares one widget holding
 * a splitter between a stack of editor frames and a stack of previews. Switching tabs picks the
 * page's editor and preview in those stacks and applies its splitter state. FSuspendTabChange
 * mutes the tab bar's currentChanged while the code moves tabs itself, and FCurrTabIdx remembers
 * the page last switched to. Closing first asks pages (CanClosePage) and only then removes them
 * (RemovePage), and several steps are deferred through PostDelayedProc behind guarded pointers.
 */
#include "mainform/main_form.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "commands/app_main_menu_data.h"
#include "controls/floating_notice.h"
#include "core/common/file_types.h"
#include "core/files/charset.h"
#include "core/files/distinct_path_tails.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "editors/editor_factory.h"
#include "editors/editor_frame.h"
#include "jsenv/js_env.h"
#include "mainform/recovery_offer.h"
#include "mainform/startup.h"
#include "platform/file_manager.h"
#include "preview/web_preview_factory.h"
#include "preview/web_preview_frame.h"
#include "preview/web_preview_intf.h"
#include "shell/crash_journal.h"
#include "shell/delay_queue.h"
#include "shell/ipc_server.h"
#include "shell/message_boxes.h"
#include "shell/msg_hub.h"
#include "shell/one_shot_timers.h"
#include "shell/process_message.h"
#include "shell/ts_app.h"
#include "startpage/start_page.h"

const QString TfrmMainCustom::kImageFilesNotSupported =
    QStringLiteral("Image files are not currently supported YET.");
// %1 is the file's name without its folder.
const QString TfrmMainCustom::kNoApplicationForFile = QStringLiteral(
    "\"%1\" is not a text file, so Tesselo cannot edit it, and no application on this system is "
    "set to open files of its type.");
const QString TfrmMainCustom::kCloseIncludedFilesFirst = QStringLiteral(
    "Before closing the main web page, please close all the included css, js and php included "
    "files first.");

namespace {

constexpr int kNoticeWidth = 500;
constexpr int kNoticeHeight = 120;
constexpr int kNoticeMs = 3000;

// A file address from outside (typed, pasted, a page's link) that does not decode.
const QString kBadFileUrl = QStringLiteral(
    "This address cannot be opened, as it contains an invalid % escape sequence:\n\n%1");

std::string Std(const QString& aText) {
  return aText.toStdString();
}

// Any other language type gives an empty extension, which CreateNewFile takes as an unsupported
// type.
QString LangExtension(TNuLangType aLangType) {
  switch (aLangType) {
    case TNuLangType::ltPlainText:
      return QStringLiteral(".txt");
    case TNuLangType::ltHtml:
      return QStringLiteral(".html");
    case TNuLangType::ltCss:
      return QStringLiteral(".css");
    case TNuLangType::ltJs:
      return QStringLiteral(".js");
    case TNuLangType::ltUndefined:
      break;
  }
  return {};
}

// The number of the last untitled document ("Noname3.html"). Find results, replacements and the
// preview go to a document by its name, so a number is never given twice while the program runs,
// also after the page that had it was closed.
int gLastNonameNo = 0;

}  // namespace

// The IPC server is created with the window as its parent. It is started only once the event loop
// runs the delayed call, and the guarded pointer skips the start if the server was already
// deleted.
TfrmMainCustom::TfrmMainCustom(QWidget* aParent)
    : QMainWindow(aParent), FIpcSvr(new TIpcSvr(this, this)) {
  setObjectName(QStringLiteral("frmMainCustom"));
  resize(1218, 807);
  setMinimumSize(640, 400);
  BuildLayout();
  PostDelayedProc(
      [ipc = QPointer<TIpcSvr>(FIpcSvr)] {
        if (ipc) {
          ipc->Start();
        }
      },
      QStringLiteral("FIpcSvr.Start"));
  // The script environment loads its libraries in the background, ready for the first beautify
  // or outline.
  PostDelayedProc([] { TfrmJsEnv::Inst(); }, QStringLiteral("TfrmJsEnv.Inst"));
  // Both modified and saved refresh the captions: one adds the "* " marker, the other removes it.
  TMsgHub::Listen(&TMsgHub::codeEditorModified, this, &TfrmMainCustom::OnEditorChanged);
  TMsgHub::Listen(&TMsgHub::codeEditorSaved, this, &TfrmMainCustom::OnEditorChanged);
  TMsgHub::Listen(&TMsgHub::webPreviewUserClickedLink, this, &TfrmMainCustom::OnUserClickedLink);
  setAcceptDrops(true);
  // The window previews key presses before the focused control sees them.
  qApp->installEventFilter(this);
}

// The application-wide filter is removed first, so no event reaches this window while it is being
// destroyed.
TfrmMainCustom::~TfrmMainCustom() {
  qApp->removeEventFilter(this);
  TMsgHub::StopListening(this);
  // Editors go before the pages that describe them.
  delete FTabContents;
  FPages.clear();
}

// Builds the widget tree once: a header band with the tab bar, the add button and the window
// buttons, then a stack holding the start-page widget and the shared edit-page widget. The
// edit-page widget holds the editor/preview splitter.
void TfrmMainCustom::BuildLayout() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* pnlTabHeaders = new QWidget(central);
  FPnlTabHeaders = pnlTabHeaders;
  pnlTabHeaders->setObjectName(QStringLiteral("pnlTabHeaders"));
  pnlTabHeaders->setFixedHeight(26);
  // Sky blue band with a grey line below; the active tab light, the others grey with grey text.
  pnlTabHeaders->setStyleSheet(QStringLiteral(
      "#pnlTabHeaders { background: #A6CAF0; border-bottom: 1px solid #A0A0A0; }"
      "#TabHeaders::tab { height: 22px; padding: 0 8px; background: #E9E9E9; color: #777777;"
      " border: 1px solid #B4C8DC; border-bottom: none; margin-right: 2px; }"
      "#TabHeaders::tab:hover { background: #E9E9E9; }"
      "#TabHeaders::tab:selected { background: #F5F9FE; color: black; }"));
  auto* headerLayout = new QHBoxLayout(pnlTabHeaders);
  headerLayout->setContentsMargins(6, 2, 6, 0);
  headerLayout->setSpacing(2);
  FTabHeaders = new QTabBar(pnlTabHeaders);
  FTabHeaders->setObjectName(QStringLiteral("TabHeaders"));
  FTabHeaders->setTabsClosable(true);
  FTabHeaders->setMovable(true);
  FTabHeaders->setExpanding(false);
  FTabHeaders->setDocumentMode(true);
  // The band's own background is the tabs' base; a drawn base line past the last tab looks like
  // an empty tab.
  FTabHeaders->setDrawBase(false);
  FTabHeaders->setElideMode(Qt::ElideMiddle);
  FBtnAddTab = new QToolButton(pnlTabHeaders);
  FBtnAddTab->setText(QStringLiteral("+"));
  FBtnAddTab->setToolTip(QStringLiteral("New Tab"));
  FBtnAddTab->setAutoRaise(true);
  headerLayout->addWidget(FTabHeaders);
  headerLayout->addWidget(FBtnAddTab);
  headerLayout->addStretch(1);
  BuildWindowButtons(pnlTabHeaders, headerLayout);
  // Filters on the band and the tab bar send their events to this window's eventFilter first.
  // Mouse tracking also reports moves made with no button pressed.
  pnlTabHeaders->installEventFilter(this);
  FTabHeaders->installEventFilter(this);
  FTabHeaders->setMouseTracking(true);
  FTabHeaders->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right click on another tab first makes that tab current, so the menu acts on the tab
  // clicked. On empty space tabAt gives -1 and the current tab stays.
  connect(FTabHeaders, &QTabBar::customContextMenuRequested, this, [this](const QPoint& aPos) {
    const int index = FTabHeaders->tabAt(aPos);
    if (index >= 0 && index != GetActivePageIndex()) {
      FTabHeaders->setCurrentIndex(index);
    }
    TabHeadersMenu()->popup(FTabHeaders->mapToGlobal(aPos));
  });
  connect(FBtnAddTab, &QToolButton::clicked, this, [this] { AddNewStartPageTab(); });
  connect(FTabHeaders, &QTabBar::currentChanged, this, &TfrmMainCustom::OnTabBarCurrentChanged);
  connect(FTabHeaders, &QTabBar::tabMoved, this, &TfrmMainCustom::OnTabMoved);
  // CloseActiveTab works only on the active page, so a close button on another tab switches to it
  // first, without focus.
  connect(FTabHeaders, &QTabBar::tabCloseRequested, this, [this](int aIdx) {
    if (aIdx != GetActivePageIndex()) {
      SwitchToPage(aIdx, false);
    }
    CloseActiveTab();
  });

  FTabContents = new QStackedWidget(central);
  FTabContents->setObjectName(QStringLiteral("TabContents"));
  FTabStartPage = new QWidget(FTabContents);
  FTabStartPage->setObjectName(QStringLiteral("tabStartPage"));
  // The layout is owned by the start-page widget; the start frame is added to it later by
  // AddNewStartPageTab.
  new QVBoxLayout(FTabStartPage);
  FTabStartPage->layout()->setContentsMargins(0, 0, 0, 0);
  FTabWebEditPages = new QWidget(FTabContents);
  FTabWebEditPages->setObjectName(QStringLiteral("tabWebEditPages"));
  FTabContents->addWidget(FTabStartPage);
  FTabContents->addWidget(FTabWebEditPages);

  auto* editLayout = new QVBoxLayout(FTabWebEditPages);
  editLayout->setContentsMargins(0, 0, 0, 0);
  FSplitEditorsPreviews = new QSplitter(Qt::Horizontal, FTabWebEditPages);
  FSplitEditorsPreviews->setObjectName(QStringLiteral("SplitEditorsPreviews"));
  FSplitEditorsPreviews->setHandleWidth(6);
  FSplitEditorsPreviews->setChildrenCollapsible(false);
  FPcCodeEditors = new QStackedWidget(FSplitEditorsPreviews);
  FPcCodeEditors->setObjectName(QStringLiteral("pcCodeEditors"));
  FPcWebPreviews = new QStackedWidget(FSplitEditorsPreviews);
  FPcWebPreviews->setObjectName(QStringLiteral("pcWebPreviews"));
  FSplitEditorsPreviews->addWidget(FPcCodeEditors);
  FSplitEditorsPreviews->addWidget(FPcWebPreviews);
  // The preview stack stays hidden until a page asks for a preview.
  FPcWebPreviews->hide();
  editLayout->addWidget(FSplitEditorsPreviews);
  // handle(1) is the handle between the two stacks; a splitter's handle 0 is never shown.
  FSplitEditorsPreviews->handle(1)->installEventFilter(this);

  layout->addWidget(pnlTabHeaders);
  layout->addWidget(FTabContents, 1);
  setCentralWidget(central);
}

// --- start-up --------------------------------------------------------------------------------

void TfrmMainCustom::showEvent(QShowEvent* aEvent) {
  // Only the first show adds the start page and schedules ShowTimeSetup. Later shows do nothing
  // more.
  QMainWindow::showEvent(aEvent);
  if (FFirstShowDone) {
    return;
  }
  FFirstShowDone = true;
  AddNewStartPageTab();
  // ShowTimeSetup waits for the event loop. The guard drops it if the window is gone by then.
  PostDelayedProc(
      [self = QPointer<TfrmMainCustom>(this)] {
        if (self) {
          self->ShowTimeSetup();
        }
      },
      QStringLiteral("TfrmMainCustom.FormShow"));
}

// Runs once after the first show. It creates the command data if none exists, reopens remembered
// tabs, opens the command-line file and schedules the recovery offer. FShowTimeSetupDone is set
// last.
void TfrmMainCustom::ShowTimeSetup() {
  // The desktop adds the program's name after the caption.
  setWindowTitle(QStringLiteral("Live web page editor"));
  // The commands and their keys, made once the window is up.
  if (!TdmAppMainMenuDataProvider::Inst()) {
    new TdmAppMainMenuDataProvider(this);
  }
  UpdateWindowButtons();
  if (FRemembersOpenTabs) {
    ReopenRememberedTabs();
  }
  if (!FCommandLineFile.isEmpty()) {
    const QFileInfo info(FCommandLineFile);
    // A file that exists but cannot be written opens read-only. A missing file is passed as not
    // read-only, and OpenFileFromCommandLine reports it.
    OpenFileFromCommandLine(info.absoluteFilePath(), info.exists() && !info.isWritable());
  }
  // What copies of the program that stopped without saving left unsaved, offered once the
  // window is up.
  PostDelayedProc(
      [self = QPointer<TfrmMainCustom>(this)] {
        // The offer is skipped if the window was hidden, or the program began quitting, before the
        // event loop reached this call.
        if (self && self->isVisible() && !TsApp().IsQuiting()) {
          OfferRecoveredDocuments(*self);
        }
      },
      QStringLiteral("TfrmMainCustom.OfferRecoveredDocuments"));
  FShowTimeSetupDone = true;
}

// Any problem CommandLineFileProblem finds is printed, but opening is still tried. Only a missing
// file stops here, with a notice; other cases go on to OpenFile, which makes its own checks.
void TfrmMainCustom::OpenFileFromCommandLine(const QString& aFileName, bool aReadOnly) {
  // Whoever started the program from a terminal reads the reason there too.
  if (const QString problem = CommandLineFileProblem(aFileName); !problem.isEmpty()) {
    std::fprintf(stderr, "tesselo: %s\n", problem.toLocal8Bit().constData());
  }
  if (!QFileInfo::exists(aFileName)) {
    TFloatingNotice::Show(
        QStringLiteral("The file <b>%1</b> does not exist.").arg(aFileName.toHtmlEscaped()),
        kNoticeWidth, kNoticeHeight, kNoticeMs);
    return;
  }
  OpenFile(aFileName, aReadOnly, true, nullptr);
}

// --- pages -----------------------------------------------------------------------------------

int TfrmMainCustom::PageIndex(const TFilePageInfo* aPage) const {
  // A linear search by pointer identity, so the pointer is never followed. It returns -1 for null
  // or for a page already removed, which lets delayed callbacks test a stored page pointer safely.
  for (int i = 0; i < GetPageCount(); ++i) {
    if (FPages[static_cast<std::size_t>(i)].get() == aPage) {
      return i;
    }
  }
  return -1;
}

int TfrmMainCustom::GetActivePageIndex() const {
  // With no pages -1 is returned, whatever the tab bar reports.
  return FPages.empty() ? -1 : FTabHeaders->currentIndex();
}

TFilePageInfo* TfrmMainCustom::GetPageInfo(int aIdx) const {
  // Any index out of range, -1 included, gives null, so chained lookups need no separate check.
  return aIdx >= 0 && aIdx < GetPageCount() ? FPages[static_cast<std::size_t>(aIdx)].get()
                                            : nullptr;
}

TFilePageInfo* TfrmMainCustom::GetActivePageInfo() const {
  return GetPageInfo(GetActivePageIndex());
}

// With aIgnorePath only the name counts, compared without case: "Index.html" matches any open
// "index.html" in any folder. Otherwise the whole path goes through IsAssociatedFile. Pages
// without an editor, such as the start page, are skipped.
int TfrmMainCustom::GetPageIndexByFileName(const QString& aFileName, bool aIgnorePath) const {
  const QString nameOnly = QFileInfo(aFileName).fileName();
  for (int i = 0; i < GetPageCount(); ++i) {
    const TFilePageInfo* page = GetPageInfo(i);
    if (!page->HasCodeEditor()) {
      continue;
    }
    if (aIgnorePath ? page->GetFileNameOnly().compare(nameOnly, Qt::CaseInsensitive) == 0
                    : page->IsAssociatedFile(aFileName)) {
      return i;
    }
  }
  return -1;
}

int TfrmMainCustom::GetPageIndexByCodeEditorInterface(const ICodeEditor* aCodeEditor) const {
  // A null editor matches nothing, even though start pages also have a null CodeEditor.
  for (int i = 0; aCodeEditor && i < GetPageCount(); ++i) {
    if (GetPageInfo(i)->CodeEditor == aCodeEditor) {
      return i;
    }
  }
  return -1;
}

TFilePageInfo* TfrmMainCustom::GetPageInfoByCodeEditorInterface(
    const ICodeEditor* aCodeEditor) const {
  return GetPageInfo(GetPageIndexByCodeEditorInterface(aCodeEditor));
}

int TfrmMainCustom::GetPageIndexByRemoteUrl(const QString& aUrl) const {
  // A blank or whitespace-only address never matches, so pages that have no remote URL are not
  // found by an empty one. The comparison ignores case.
  for (int i = 0; !aUrl.trimmed().isEmpty() && i < GetPageCount(); ++i) {
    const TFilePageInfo* page = GetPageInfo(i);
    if (page->HasCodeEditor() &&
        page->CodeEditor->GetRemoteUrl().compare(aUrl, Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

ICodeEditor* TfrmMainCustom::GetCodeEditorByTabIndex(int aIdx) const {
  const TFilePageInfo* page = GetPageInfo(aIdx);
  return page ? page->CodeEditor : nullptr;
}

bool TfrmMainCustom::HasCodeEditor(int aIdx) const {
  return GetCodeEditorByTabIndex(aIdx) != nullptr;
}

QString TfrmMainCustom::TabText(int aIdx) const {
  return FTabHeaders->tabText(aIdx);
}

// A page not in FPages reads as pssNormal, so it counts as visible.
bool TfrmMainCustom::IsPageWebPreviewVisible(const TFilePageInfo* aPageId) const {
  return GetSplitStateBetweenCodeEditorAndPreview(aPageId) !=
         TPageSplitterState::pssEditorMaximized;
}

// Appends the page to the end of FPages with no tab yet. AddPageTab gives it one later, and
// callers pop it off again if its editor cannot be made.
TFilePageInfo* TfrmMainCustom::NewEditPage(TNuLangType aLangType) {
  auto page = std::make_unique<TFilePageInfo>();
  page->Page = FTabWebEditPages;
  page->LangType = aLangType;
  FPages.push_back(std::move(page));
  return FPages.back().get();
}

TfraBaseEditor* TfrmMainCustom::CreateEditorOnPage(TFilePageInfo* aPage, const QString& aFileName,
                                                   bool aReadOnly, const QString& aRemoteUrl,
                                                   TNuLangType aLangType) {
  FTabContents->setCurrentWidget(FTabWebEditPages);
  // CreateEditorFrame can return null; the caller then removes the page it made.
  TfraBaseEditor* editor = CreateEditorFrame(aLangType, aFileName, aPage, FPcCodeEditors);
  if (!editor) {
    return nullptr;
  }
  FPcCodeEditors->addWidget(editor);
  FPcCodeEditors->setCurrentWidget(editor);
  aPage->CodeEditor = editor;
  if (!aRemoteUrl.isEmpty()) {
    editor->SetRemoteUrl(aRemoteUrl);
  }
  // Only an existing regular file is loaded. An untitled name or an address leaves the editor as
  // created.
  if (QFileInfo(aFileName).isFile()) {
    editor->LoadFromFile(aFileName, false, aReadOnly);
  }
  FocusEditorLater(editor);
  return editor;
}

void TfrmMainCustom::FocusEditorLater(ICodeEditor* aEditor) {
  // The editor is guarded through its widget. An editor that is not a QWidget gives a null guard
  // and so is never focused.
  auto* widget = dynamic_cast<QWidget*>(aEditor);
  PostDelayedProc(
      [editor = QPointer<QWidget>(widget), aEditor] {
        if (editor && editor->isVisible()) {
          aEditor->FocusEditor();
        }
      },
      QStringLiteral("TfrmMainCustom.FocusEditor"));
}

void TfrmMainCustom::AddPageTab([[maybe_unused]] TFilePageInfo* aPage) {
  // FSuspendTabChange keeps setCurrentIndex and addTab below from running OnTabBarCurrentChanged
  // while FPages and the tabs do not yet match.
  FSuspendTabChange = true;
  const int active = GetActivePageIndex();
  TFilePageInfo* activePage = GetPageInfo(active);
  // FPages already holds aPage at its end; move it to its tab's place.
  auto owned = std::move(FPages.back());
  FPages.pop_back();
  int index;
  // When the active tab is the start page, the new page takes its slot and its tab, and the
  // assignment frees the start page's TFilePageInfo. Otherwise the page goes to the end of FPages,
  // matching addTab, which also adds at the end.
  if (activePage && activePage->IsStartPage()) {
    // The new page takes the start page's place.
    index = active;
    FPages[static_cast<std::size_t>(index)] = std::move(owned);
  } else {
    FPages.push_back(std::move(owned));
    index = FTabHeaders->addTab(QString());
  }
  // Captions are set after the page is in place, because RefreshTabCaptions reads pages by tab
  // index.
  RefreshTabCaptions();
  FTabHeaders->setCurrentIndex(index);
  FCurrTabIdx = index;
  FSuspendTabChange = false;
}

void TfrmMainCustom::RefreshTabCaption(const ICodeEditor* aEditor) {
  // Only an editor that has a page causes a refresh, and then every caption is recomputed.
  if (GetPageIndexByCodeEditorInterface(aEditor) >= 0) {
    RefreshTabCaptions();  // a new name can make others ambiguous, or no longer so
  }
}

void TfrmMainCustom::RefreshTabCaptions() {
  // Tabs of files with the same name show as much of their folders as tells them apart.
  std::vector<std::string> names;
  // names and tabsOfNames grow in step: names[i] is the full path of tab tabsOfNames[i]. For
  // example, if tabs 1 and 3 each open a file named index.html, both paths go in and the tails
  // tell them apart.
  std::vector<int> tabsOfNames;
  for (int index = 0; index < FTabHeaders->count(); ++index) {
    const TFilePageInfo* page = GetPageInfo(index);
    // Start pages and pages without a file name stay out of the name set and later get an empty
    // shown name.
    if (page && !page->IsStartPage() && !page->GetFileNameOnly().isEmpty()) {
      names.push_back(page->GetFileName().toStdString());
      tabsOfNames.push_back(index);
    }
  }
  // shown is read at the same positions as names, one tail for each path.
  const std::vector<std::string> shown = tesselo::DistinctPathTails(names);
  for (int index = 0; index < FTabHeaders->count(); ++index) {
    const TFilePageInfo* page = GetPageInfo(index);
    if (!page) {
      continue;
    }
    const auto named = std::find(tabsOfNames.begin(), tabsOfNames.end(), index);
    const QString shownName =
        named == tabsOfNames.end()
            ? QString()
            : QString::fromStdString(shown[static_cast<std::size_t>(named - tabsOfNames.begin())]);
    // Each keystroke comes here (for the "* "): a tab bar lays itself out again at every change.
    const QString caption = page->GetDisplayCaption(shownName);
    if (FTabHeaders->tabText(index) != caption) {
      FTabHeaders->setTabText(index, caption);
    }
    // The tooltip always holds the full path, empty for a start page.
    if (FTabHeaders->tabToolTip(index) != page->GetFileName()) {
      FTabHeaders->setTabToolTip(index, page->GetFileName());
    }
  }
}

// Keeps FPages in the tab bar's order after a drag: the moved page is taken out at aFrom and put
// back at aTo.
void TfrmMainCustom::OnTabMoved(int aFrom, int aTo) {
  auto moved = std::move(FPages[static_cast<std::size_t>(aFrom)]);
  FPages.erase(FPages.begin() + aFrom);
  FPages.insert(FPages.begin() + aTo, std::move(moved));
  // The current tab may have moved to another index.
  FCurrTabIdx = FTabHeaders->currentIndex();
}

void TfrmMainCustom::OnTabBarCurrentChanged(int aIdx) {
  // Ignores changes the code makes itself (FSuspendTabChange), the -1 sent when no tab is left,
  // and a repeat of the page already current. Only a real switch is announced.
  if (FSuspendTabChange || aIdx < 0 || aIdx == FCurrTabIdx) {
    return;
  }
  if (SwitchToPage(aIdx, true)) {
    emit TMsgHub::Inst().mainFormTabSwitched(GetPageInfo(aIdx));
  }
}

// Shows page aIdx. An edit page gets its preview unless its editor is maximised, then its split
// state; then the page widget and the editor in the editor stack are made current. The tab bar is
// set last, with FSuspendTabChange on so this does not re-enter OnTabBarCurrentChanged.
bool TfrmMainCustom::SwitchToPage(int aIdx, bool aSetFocus) {
  TFilePageInfo* page = GetPageInfo(aIdx);
  if (!page) {
    return false;
  }
  const int before = FCurrTabIdx;
  if (page->CanHaveWebPreview()) {
    if (page->SplitterState != TPageSplitterState::pssEditorMaximized) {
      EnsureWebPreviewVisibleForPage(page, false);
    }
    ApplySplitState(page);
  }
  FTabContents->setCurrentWidget(page->Page);
  if (auto* editor = dynamic_cast<QWidget*>(page->CodeEditor)) {
    FPcCodeEditors->setCurrentWidget(editor);
  }
  FSuspendTabChange = true;
  FTabHeaders->setCurrentIndex(aIdx);
  FSuspendTabChange = false;
  FCurrTabIdx = aIdx;
  if (aSetFocus && page->CodeEditor) {
    page->CodeEditor->FocusEditor();
  } else if (aSetFocus && page->IsStartPage() && FStartPageFrame) {
    FStartPageFrame->setFocus();
  }
  // codeEditorSwitched is sent only when the page really changed and the program is not quitting.
  // before was read before FCurrTabIdx was updated.
  if (page->CodeEditor && aIdx != before && !TsApp().IsQuiting()) {
    emit TMsgHub::Inst().codeEditorSwitched(page->CodeEditor, page->CodeEditor->GetFileNameOrUrl());
  }
  return true;
}

// --- start page ------------------------------------------------------------------------------

void TfrmMainCustom::AddNewStartPageTab() {
  // Each start-page tab gets its own TFilePageInfo, but all share one widget and one
  // TfraStartPage, made on first need. RefreshData brings it up to date for the tab being added.
  FTabContents->setCurrentWidget(FTabStartPage);
  auto page = std::make_unique<TFilePageInfo>();
  page->Page = FTabStartPage;
  FPages.push_back(std::move(page));
  if (!FStartPageFrame) {
    FStartPageFrame = new TfraStartPage(this, this, FTabStartPage);
    FTabStartPage->layout()->addWidget(FStartPageFrame);
  }
  FStartPageFrame->RefreshData();
  FSuspendTabChange = true;
  const int index = FTabHeaders->addTab(QStringLiteral("Start Page"));
  FTabHeaders->setCurrentIndex(index);
  FCurrTabIdx = index;
  FSuspendTabChange = false;
  // Focus waits for the event loop, so the frame is shown first.
  PostDelayedProc(
      [frame = QPointer<TfraStartPage>(FStartPageFrame), self = QPointer<TfrmMainCustom>(this)] {
        if (frame && self && self->isVisible()) {
          frame->setFocus();
        }
      },
      QStringLiteral("TfrmMainCustom.FocusStartPage"));
}

// --- opening and creating files ---------------------------------------------------------------

ICodeEditor* TfrmMainCustom::OpenFile(const QString& aFileName, bool aReadOnly, bool aShowPreview,
                                      IWebPreview* aWebPreview) {
  // Checks run from failures to success. A missing file returns null with no message.
  const QFileInfo info(aFileName);
  if (!info.exists()) {
    return nullptr;
  }
  if (info.isDir()) {
    ShowInfoBox(QStringLiteral("\"%1\" is a folder, not a file.").arg(aFileName));
    return nullptr;
  }
  if (!info.isReadable()) {
    ShowErrorBox(
        QStringLiteral("The file \"%1\" cannot be opened: you do not have permission to read it.")
            .arg(aFileName));
    return nullptr;
  }
  // The extension first: telling text from binary reads the whole file, on this thread.
  if (!TTsApp::IsFileSupported(aFileName) && !tesselo::IsTextFile(Std(aFileName))) {
    // A file this program will not edit is handed to the desktop's default application. Only when
    // none opens it is the user told.
    if (!platform::OpenWithDefaultApplication(aFileName)) {
      ShowInfoBox(kNoApplicationForFile.arg(info.fileName()));
    }
    return nullptr;
  }
  // A file already open is shown instead of being opened twice, and an active start page is closed
  // first. The target is kept as a pointer because closing the start page shifts the indices. Null
  // is returned here too.
  if (const int existing = GetPageIndexByFileName(aFileName, false); existing >= 0) {
    TFilePageInfo* target = GetPageInfo(existing);
    if (const TFilePageInfo* active = GetActivePageInfo(); active && active->IsStartPage()) {
      ClosePage(GetActivePageIndex());
    }
    SwitchToPage(PageIndex(target), true);
    return nullptr;
  }
  if (tesselo::IsImageFile(Std(aFileName))) {
    ShowInfoBox(kImageFilesNotSupported);
    return nullptr;
  }
  TNuLangType lang = tesselo::LangTypeByExtension(Std(aFileName));
  // An unknown extension on a text file is edited as plain text.
  if (lang == TNuLangType::ltUndefined) {
    lang = TNuLangType::ltPlainText;  // a text file of another kind
  }
  TFilePageInfo* page = NewEditPage(lang);
  TfraBaseEditor* editor =
      CreateEditorOnPage(page, info.absoluteFilePath(), aReadOnly, QString(), lang);
  if (!editor) {
    // The page NewEditPage appended is still last, so pop_back removes exactly that page.
    FPages.pop_back();
    return nullptr;
  }
  // A big file in light mode gets its preview only when the user asks for it.
  const bool lightMode = editor->IsLightMode();
  // In light mode with no preview to join, every type is handled like plain text: editor maximised
  // and no preview.
  switch (lightMode && !aWebPreview ? TNuLangType::ltPlainText : lang) {
    // An HTML page joins the preview it was given or gets its own, and the preview's inspect mode
    // is turned on.
    case TNuLangType::ltHtml:
      if (aWebPreview) {
        LinkWebPreview(page, aWebPreview);
      } else {
        CreateWebPreviewForPage(page);
      }
      SetPreviewPanelVisible(true);
      page->SplitterState = TPageSplitterState::pssNormal;
      if (page->HasWebPreview() && !page->WebPreview->GetInspectOn()) {
        page->WebPreview->SetInspectOn(true);
      }
      break;
    // A style sheet or script gets a preview only by joining one that was passed in; otherwise its
    // editor is maximised.
    case TNuLangType::ltCss:
    case TNuLangType::ltJs:
      if (aWebPreview) {
        page->SplitterState = TPageSplitterState::pssNormal;
        LinkWebPreview(page, aWebPreview);
        SetPreviewPanelVisible(true);
      } else {
        page->SplitterState = TPageSplitterState::pssEditorMaximized;
        SetPreviewPanelVisible(false);
      }
      break;
    default:
      page->SplitterState = TPageSplitterState::pssEditorMaximized;
      SetPreviewPanelVisible(false);
      break;
  }
  // The tab is added after the split state is chosen and before it is applied.
  AddPageTab(page);
  ApplySplitState(page);
  emit TMsgHub::Inst().codeEditorOpened(editor, editor->GetFileName());
  // This can also lend the file a preview of an open page that references it. Light mode skips it.
  if (aShowPreview && !lightMode) {
    EnsureWebPreviewVisibleForCodeEditor(editor);
  }
  FocusEditorLater(editor);
  // codeEditorSwitched is sent here because AddPageTab muted the tab bar's own change.
  emit TMsgHub::Inst().codeEditorSwitched(editor, editor->GetFileName());
  return editor;
}

QString TfrmMainCustom::NextNonameFileName(TNuLangType aLangType) const {
  QString name;
  do {
    // The counter only grows, and a number whose name an open page already has (by name alone, any
    // folder) is skipped. With Noname1.html recovered and the counter at 0, the first new HTML
    // file becomes Noname2.html.
    name = QStringLiteral("Noname%1%2").arg(++gLastNonameNo).arg(LangExtension(aLangType));
  } while (GetCodeEditorByFileName(name, true) != nullptr);  // a recovered page may have it
  return name;
}

ICodeEditor* TfrmMainCustom::CreateNewFile(TNuLangType aLangType, const QString& aFileContent,
                                           const QString& aTemplateFile, const QString& aSavePath,
                                           const QString& aRemoteUrl, bool aSaveImmediately,
                                           bool aCreatePreview) {
  // An explicit save path is used as given; otherwise the next untitled name is drawn.
  const QString fileName = aSavePath.isEmpty() ? NextNonameFileName(aLangType) : aSavePath;
  if (LangExtension(aLangType).isEmpty()) {
    TFloatingNotice::Show(QStringLiteral("Sorry, file of type ") + QFileInfo(fileName).suffix() +
                              QStringLiteral(" is not supported yet!"),
                          kNoticeWidth, kNoticeHeight, kNoticeMs);
    return nullptr;
  }
  TFilePageInfo* page = NewEditPage(aLangType);
  TfraBaseEditor* editor = CreateEditorOnPage(page, fileName, false, aRemoteUrl, aLangType);
  if (!editor) {
    FPages.pop_back();
    return nullptr;
  }
  // Given text wins over a template. With neither, the editor stays as CreateEditorOnPage left it.
  if (!aFileContent.isEmpty()) {
    editor->SetEditorText(aFileContent, true);
  } else if (!aTemplateFile.isEmpty()) {
    editor->LoadTemplateContent(aTemplateFile);
  }
  AddPageTab(page);
  // Only an HTML page that asked for a preview gets one; every other page starts with its editor
  // maximised and the panel hidden.
  if (aLangType == TNuLangType::ltHtml && aCreatePreview) {
    page->SplitterState = TPageSplitterState::pssNormal;
    CreateWebPreviewForPage(page);
  } else {
    page->SplitterState = TPageSplitterState::pssEditorMaximized;
    SetPreviewPanelVisible(false);
  }
  if (aLangType == TNuLangType::ltHtml && aCreatePreview && page->HasWebPreview()) {
    page->WebPreview->SetInspectOn(true);
  }
  // The split state is applied only for editors that can have a preview. ApplySplitState also
  // checks the page kind.
  if (editor->SupportsWebPreview()) {
    ApplySplitState(page);
  }
  if (aSaveImmediately) {
    editor->Save(true);
  }
  // Refreshed after a possible save, so a name the save gives the file shows in the caption.
  RefreshTabCaption(editor);
  emit TMsgHub::Inst().codeEditorNewFileCreated(editor, editor->GetFileName());
  return editor;
}

bool TfrmMainCustom::OpenUrlInNewWebPreviewTab(const QString& aUrl, bool aEnterInspectMode) {
  Q_UNUSED(aEnterInspectMode);
  // A file: address of an existing file opens it as a file, and one that does not decode is
  // refused. Any other address, including a file: address of a folder or a missing file, opens as
  // a remote HTML page whose editor is named by the address.
  if (tesselo::IsFileUrl(Std(aUrl))) {
    const std::optional<std::string> converted = tesselo::TryFileUrlToPath(Std(aUrl));
    if (!converted) {
      ShowInfoBox(kBadFileUrl.arg(aUrl));
      return false;
    }
    const QString path = QString::fromStdString(*converted);
    if (QFileInfo(path).isFile()) {
      return OpenFile(path, tesselo::IsReadOnlyFile(Std(path)), true, nullptr) != nullptr;
    }
  }
  TFilePageInfo* page = NewEditPage(TNuLangType::ltHtml);
  TfraBaseEditor* editor = CreateEditorOnPage(page, aUrl, false, aUrl, TNuLangType::ltHtml);
  if (!editor) {
    FPages.pop_back();
    return false;
  }
  CreateWebPreviewForPage(page);
  AddPageTab(page);
  SetSplitStateBetweenCodeEditorAndPreview(page, TPageSplitterState::pssNormal);
  // Lets pending events run, so the new tab and preview are set up before the load is scheduled.
  QCoreApplication::processEvents();
  QPointer<QWidget> preview = page->WebPreviewWidget;
  // The load waits 200 ms, by which time the window, the preview or the page may be gone. The page
  // is tested with PageIndex, which never follows the pointer.
  TOneShotTimers::Inst().AddTimerProc(
      [self = QPointer<TfrmMainCustom>(this), preview, page, aUrl, aEnterInspectMode] {
        if (!self || !preview || self->PageIndex(page) < 0) {
          return;
        }
        page->WebPreview->LoadFromUrl(aUrl, aEnterInspectMode);
        self->RefreshTabCaption(page->CodeEditor);
      },
      200);
  return true;
}

void TfrmMainCustom::CreateWebPreviewForPage(TFilePageInfo* aPage) {
  // Only an existing HTML editor can feed a preview; breaking either rule throws std::logic_error.
  if (!aPage->CodeEditor) {
    throw std::logic_error(
        "Code editor must be already created when creating a web preview control!");
  }
  if (!dynamic_cast<IHtmlCodeEditor*>(aPage->CodeEditor)) {
    throw std::logic_error(
        "When creating web preview an instance of IHtmlEditor must be provided!");
  }
  SetPreviewPanelVisible(true);
  // The new preview is fed by this page's editor and becomes current in the preview stack.
  TfraWebPreview* preview = CreateWebPreview(FPcWebPreviews, aPage->CodeEditor, nullptr);
  FPcWebPreviews->addWidget(preview);
  FPcWebPreviews->setCurrentWidget(preview);
  aPage->WebPreview = preview;
  aPage->WebPreviewWidget = preview;
}

void TfrmMainCustom::LinkWebPreview(TFilePageInfo* aPage, IWebPreview* aWebPreview) {
  auto* widget = dynamic_cast<QWidget*>(aWebPreview);
  // A preview that is not a QWidget is not linked, and the page stays without one.
  if (!aPage || !widget) {
    return;
  }
  aPage->WebPreview = aWebPreview;
  aPage->WebPreviewWidget = widget;
  FPcWebPreviews->setCurrentWidget(widget);
}

void TfrmMainCustom::ReleaseWebPreview(IWebPreview* aWebPreview) {
  // The preview is freed only when no page refers to it. RemovePage calls this after the closing
  // page dropped its own pointer.
  for (const auto& page : FPages) {
    if (page->WebPreview == aWebPreview) {
      return;  // still shown by another page
    }
  }
  if (auto* widget = dynamic_cast<QWidget*>(aWebPreview)) {
    aWebPreview->AboutToCloseWebPreview();
    FPcWebPreviews->removeWidget(widget);
    widget->deleteLater();
  }
  // The panel is hidden when the active page has no preview left.
  if (!GetActivePageInfo() || !GetActivePageInfo()->HasWebPreview()) {
    SetPreviewPanelVisible(false);
  }
}

void TfrmMainCustom::HandleUserClickedLink(const QString& aUrl) {
  // A web page opens in a new preview tab. A local file opens in the program, as from the start
  // page; a local folder is left alone; a file that is not there is said to be missing.
  if (!tesselo::IsFileUrl(Std(aUrl))) {
    // Text that is not an address at all is ignored.
    if (tesselo::IsUrl(Std(aUrl))) {
      OpenUrlInNewWebPreviewTab(aUrl, true);
    }
    return;
  }
  const std::optional<std::string> converted = tesselo::TryFileUrlToPath(Std(aUrl));
  if (!converted) {
    ShowInfoBox(kBadFileUrl.arg(aUrl));
    return;
  }
  const QString path = QString::fromStdString(*converted);
  const QFileInfo info(path);
  if (info.isFile()) {
    OpenFile(path, tesselo::IsReadOnlyFile(Std(path)), true, nullptr);
  } else if (!info.exists()) {
    ShowInfoBox(QStringLiteral("The linked file does not exist:\n\n%1").arg(path));
  }
}

ICodeEditor* TfrmMainCustom::OpenLinkedFileInEditor(const QString& aFileName,
                                                    const QString& aRemoteUrl) {
  // An open file is only activated. Otherwise it opens joining the active preview. OpenFile
  // returns null when it fails or switches to a page, so the remote URL is set only on a new
  // editor.
  if (ICodeEditor* open = GetCodeEditorByFileName(aFileName, false)) {
    ActivateCodeEditor(open, true);
    return open;
  }
  ICodeEditor* editor = OpenFile(aFileName, false, true, GetActiveWebPreview());
  if (editor && !aRemoteUrl.isEmpty()) {
    editor->SetRemoteUrl(aRemoteUrl);
  }
  return editor;
}

// --- split states and the preview panel --------------------------------------------------------

void TfrmMainCustom::SetPreviewPanelVisible(bool aVisible) {
  FPcWebPreviews->setVisible(aVisible);
}

bool TfrmMainCustom::IsPreviewPanelVisible() const {
  // isVisibleTo reads the panel's shown state within the edit-page widget, so it stays true while
  // the whole window is hidden.
  return FPcWebPreviews->isVisibleTo(FTabWebEditPages);
}

TPageSplitterState TfrmMainCustom::GetSplitStateBetweenCodeEditorAndPreview(
    const TFilePageInfo* aPageId) const {
  // aPageId is dereferenced only after PageIndex found it in FPages; any other page reads as
  // pssNormal.
  return PageIndex(aPageId) >= 0 ? aPageId->SplitterState : TPageSplitterState::pssNormal;
}

void TfrmMainCustom::SetSplitStateBetweenCodeEditorAndPreview(TFilePageInfo* aPageId,
                                                              TPageSplitterState aValue) {
  // Only edit pages take a state. A start page or null is ignored, and nothing is announced.
  if (!aPageId || !aPageId->CanHaveWebPreview()) {
    return;
  }
  aPageId->SplitterState = aValue;
  ApplySplitState(aPageId);
  if (aPageId->CodeEditor) {
    emit TMsgHub::Inst().mainFormSplitStateChanged(aPageId->CodeEditor, aValue);
  }
}

void TfrmMainCustom::ApplySplitState(TFilePageInfo* aPage) {
  if (!aPage || !aPage->CanHaveWebPreview()) {
    return;
  }
  // The orientation and order follow FTabContentLayout each time a page is applied: preview right
  // means side by side, the other layouts are stacked.
  FSplitEditorsPreviews->setOrientation(
      FTabContentLayout == TTabContentLayout::tclPreviewRight ? Qt::Horizontal : Qt::Vertical);
  // Preview on top means the preview panel comes first.
  if (FTabContentLayout == TTabContentLayout::tclPreviewTop) {
    // insertWidget on a widget already in the splitter moves it, so placing one panel at 0 also
    // puts the other second.
    FSplitEditorsPreviews->insertWidget(0, FPcWebPreviews);
  } else {
    FSplitEditorsPreviews->insertWidget(0, FPcCodeEditors);
  }
  switch (aPage->SplitterState) {
    case TPageSplitterState::pssNormal:
      FPcCodeEditors->show();
      FPcWebPreviews->show();
      // EvenTwoPartsOfTheWindow looks at the active page, not aPage, and halves the space only
      // when that page is normal.
      EvenTwoPartsOfTheWindow();
      break;
    case TPageSplitterState::pssEditorMinimized:
      FPcWebPreviews->show();
      FPcCodeEditors->hide();
      break;
    case TPageSplitterState::pssEditorMaximized:
      FPcCodeEditors->show();
      FPcWebPreviews->hide();
      break;
  }
}

void TfrmMainCustom::EvenTwoPartsOfTheWindow() {
  const TFilePageInfo* page = GetActivePageInfo();
  if (!page || page->SplitterState != TPageSplitterState::pssNormal) {
    return;
  }
  const int total = FTabContentLayout == TTabContentLayout::tclPreviewRight
                        ? FSplitEditorsPreviews->width()
                        : FSplitEditorsPreviews->height();
  // Integer halving gives the odd pixel to the second part: 1001 becomes 500 and 501.
  FSplitEditorsPreviews->setSizes({total / 2, total - total / 2});
}

// Works only with two sizes and both panels shown. The preview gains aDelta and the other panel
// loses it: sizes 500 and 500, preview first, and aDelta 40 give 540 and 460. A negative aDelta
// shrinks the preview.
void TfrmMainCustom::MoveSplitterBy(int aDelta) {
  QList<int> sizes = FSplitEditorsPreviews->sizes();
  if (sizes.size() != 2 || !FPcWebPreviews->isVisible() || !FPcCodeEditors->isVisible()) {
    return;
  }
  // The preview grows by aDelta.
  const int previewIndex = FSplitEditorsPreviews->indexOf(FPcWebPreviews);
  sizes[previewIndex] += aDelta;
  sizes[1 - previewIndex] -= aDelta;
  FSplitEditorsPreviews->setSizes(sizes);
}

void TfrmMainCustom::MaximizeOrRestoreWebPreview(int aTabIdx) {
  // An invalid aTabIdx, such as -1, means the active page.
  TFilePageInfo* page = GetPageInfo(aTabIdx) ? GetPageInfo(aTabIdx) : GetActivePageInfo();
  if (!page || !page->HasWebPreview()) {
    return;
  }
  // A minimised editor goes back to normal; any other state (normal or editor maximised) minimises
  // the editor.
  SetSplitStateBetweenCodeEditorAndPreview(
      page, page->SplitterState == TPageSplitterState::pssEditorMinimized
                ? TPageSplitterState::pssNormal
                : TPageSplitterState::pssEditorMinimized);
}

IWebPreview* TfrmMainCustom::GetActiveWebPreview() const {
  const TFilePageInfo* page = GetActivePageInfo();
  return page && page->HasWebPreview() ? page->WebPreview : nullptr;
}

void TfrmMainCustom::EnsureWebPreviewVisibleForCodeEditor(ICodeEditor* aEdtr) {
  // Only editors that support a preview are handled; their page is looked up by editor, and a page
  // that was hidden is brought back to the split view.
  if (!aEdtr || !aEdtr->SupportsWebPreview()) {
    return;
  }
  SetPreviewPanelVisible(true);
  EnsureWebPreviewVisibleForPage(GetPageInfoByCodeEditorInterface(aEdtr), true);
}

// aTryRestorePreviewWindow decides whether a page that has a preview but a maximised editor
// returns to the split view. SwitchToPage passes false, EnsureWebPreviewVisibleForCodeEditor
// passes true.
void TfrmMainCustom::EnsureWebPreviewVisibleForPage(TFilePageInfo* aPage,
                                                    bool aTryRestorePreviewWindow) {
  if (!aPage || !aPage->CodeEditorSupportsWebPreview()) {
    return;
  }
  SetPreviewPanelVisible(true);
  if (aPage->HasWebPreview()) {
    FPcWebPreviews->setCurrentWidget(aPage->WebPreviewWidget);
  } else {
    // A style sheet or script shares the preview of an open page that uses it.
    for (const auto& other : FPages) {
      // The first other page whose editor references this file by its full name lends its preview,
      // so both pages then point at the same preview.
      if (other.get() != aPage && other->HasWebPreview() && other->CodeEditor &&
          other->CodeEditor->IsReferencingFile(aPage->GetFileName())) {
        aPage->WebPreview = other->WebPreview;
        aPage->WebPreviewWidget = other->WebPreviewWidget;
        FPcWebPreviews->setCurrentWidget(aPage->WebPreviewWidget);
        break;
      }
    }
    // An HTML page with nothing to share gets a preview of its own.
    if (!aPage->HasWebPreview() && aPage->LangType == TNuLangType::ltHtml) {
      CreateWebPreviewForPage(aPage);
    }
    if (aPage->HasWebPreview()) {
      aPage->SplitterState = TPageSplitterState::pssNormal;
    } else if (aPage->LangType == TNuLangType::ltCss) {
      ShowOrphanCssFileHelp(aPage);
      return;
    }
  }
  // A script or other file that found no preview ends with its editor maximised.
  if (!aPage->HasWebPreview()) {
    aPage->SplitterState = TPageSplitterState::pssEditorMaximized;
  } else if (aPage->SplitterState == TPageSplitterState::pssEditorMaximized &&
             aTryRestorePreviewWindow) {
    aPage->SplitterState = TPageSplitterState::pssNormal;
  }
  ApplySplitState(aPage);
}

void TfrmMainCustom::ShowOrphanCssFileHelp(TFilePageInfo* aPage) {
  // The help widget is made once and kept in the preview stack, and its link opens a new
  // start-page tab. The page's WebPreview stays null while its state is set to normal, so only the
  // help is shown.
  if (!FOrphanCssFileHelp) {
    FOrphanCssFileHelp = new QWidget(FPcWebPreviews);
    FOrphanCssFileHelp->setObjectName(QStringLiteral("OrphanCssFileHelp"));
    auto* layout = new QVBoxLayout(FOrphanCssFileHelp);
    layout->setContentsMargins(32, 32, 32, 32);
    auto* title = new QLabel(QStringLiteral("Web Preview"), FOrphanCssFileHelp);
    title->setStyleSheet(QStringLiteral("color: #646464; font-size: 34px;"));
    title->setWordWrap(true);
    auto* help = new QLabel(
        QStringLiteral(
            "To edit css file with live preview, go to <a href=\"#start\">Start Page</a> and open "
            "a "
            "local/remote webpage that <b>uses</b> this file. And then come back to this file."),
        FOrphanCssFileHelp);
    help->setStyleSheet(QStringLiteral("color: #646464; font-size: 22px;"));
    help->setWordWrap(true);
    help->setTextFormat(Qt::RichText);
    connect(help, &QLabel::linkActivated, this, [this] { AddNewStartPageTab(); });
    layout->addWidget(title);
    layout->addWidget(help);
    layout->addStretch(1);
    FPcWebPreviews->addWidget(FOrphanCssFileHelp);
  }
  FPcWebPreviews->setCurrentWidget(FOrphanCssFileHelp);
  aPage->SplitterState = TPageSplitterState::pssNormal;
  ApplySplitState(aPage);
}

// --- closing ---------------------------------------------------------------------------------
//
// Every close goes through two steps. Asking (CanClosePage: the shared-preview rule, the save
// prompt, the preview's consent) marks nothing, so a refusal anywhere leaves every page working.
// Only once the whole close is certain are the editors told (PrepareToClose) and the pages taken
// down (RemovePage).

bool TfrmMainCustom::IsMainPageOfSharedPreview(const TFilePageInfo* aPage) const {
  // A page is the main page when more than one page, itself included, shows its preview and its
  // own editor feeds that preview.
  if (!aPage || !aPage->CodeEditor || !aPage->HasWebPreview()) {
    return false;
  }
  int sharing = 0;
  for (const auto& other : FPages) {
    sharing += other->WebPreview == aPage->WebPreview ? 1 : 0;
  }
  return sharing > 1 && aPage->WebPreview->GetSourceHtmlCodeEditor() == aPage->CodeEditor;
}

bool TfrmMainCustom::CanClosePage(TFilePageInfo* aPage, bool aQuitting) {
  // Start pages and pages without an editor can always close; only a null page gives false.
  if (!aPage || aPage->IsStartPage() || !aPage->CodeEditor) {
    return aPage != nullptr;
  }
  // At shut-down every page goes, so the pages sharing a preview go with its main page.
  if (!aQuitting && IsMainPageOfSharedPreview(aPage)) {
    TFloatingNotice::Show(kCloseIncludedFilesFirst, kNoticeWidth, kNoticeHeight, kNoticeMs);
    return false;
  }
  // The user sees the document the question is about.
  if (aPage->CodeEditor->GetIsModified() && aPage != GetActivePageInfo()) {
    SwitchToPage(PageIndex(aPage), true);
  }
  // AskToClose holds the save prompt. A refusal stops the close with nothing changed.
  if (!aPage->CodeEditor->AskToClose()) {
    return false;
  }
  // Only an HTML page whose own editor feeds its preview asks the preview as well. A css page
  // sharing an HTML page's preview skips QueryCloseWindow.
  return aPage->LangType != TNuLangType::ltHtml || !aPage->HasWebPreview() ||
         aPage->WebPreview->GetSourceHtmlCodeEditor() != aPage->CodeEditor ||
         aPage->WebPreview->QueryCloseWindow();
}

bool TfrmMainCustom::ClosePage(int aIdx) {
  TFilePageInfo* page = GetPageInfo(aIdx);
  if (!CanClosePage(page, false)) {
    return false;
  }
  RemovePage(PageIndex(page));  // the prompt may have switched tabs: the index is looked up again
  return true;
}

void TfrmMainCustom::CloseActiveTab() {
  // Closing the only tab when it is the start page closes the window, deferred so this call
  // returns first. Otherwise a window left with no pages gets a fresh start page.
  if (FPages.size() == 1 && FPages.front()->IsStartPage()) {
    PostDelayedProc(
        [self = QPointer<TfrmMainCustom>(this)] {
          if (self) {
            self->close();
          }
        },
        QStringLiteral("TfrmMainCustom.CloseLastStartPage"));
    return;
  }
  if (!ClosePage(GetActivePageIndex())) {
    return;
  }
  if (FPages.empty()) {
    AddNewStartPageTab();
  }
}

// Takes the page down without asking, since callers already asked CanClosePage. Its pointers are
// cleared first, so nothing reached through FPages during the teardown gets to the closing editor
// or preview.
void TfrmMainCustom::RemovePage(int aIdx) {
  TFilePageInfo* page = GetPageInfo(aIdx);
  if (!page) {
    return;
  }
  QString closedFileName;
  IWebPreview* preview = page->HasWebPreview() ? page->WebPreview : nullptr;
  page->WebPreview = nullptr;
  page->WebPreviewWidget = nullptr;
  ICodeEditor* editor = page->IsStartPage() ? nullptr : page->CodeEditor;
  page->CodeEditor = nullptr;
  if (editor) {
    closedFileName = editor->GetFileName();
    // The editor is told in order, PrepareToClose then Close, while it is still alive.
    editor->PrepareToClose();
    editor->Close();
    // A preview fed by this editor goes first, from every page that shows it (at shut-down the
    // pages sharing it may still be open), so nothing can read the editor once it is freed.
    if (preview && preview->GetSourceHtmlCodeEditor() == editor) {
      for (const auto& other : FPages) {
        if (other->WebPreview == preview) {
          other->WebPreview = nullptr;
          other->WebPreviewWidget = nullptr;
          // Pages that lose the preview fall back to a maximised editor.
          other->SplitterState = TPageSplitterState::pssEditorMaximized;
        }
      }
    }
  }
  // removeTab makes the tab bar choose a new current tab. FSuspendTabChange keeps that from
  // switching pages while FPages still holds the removed entry.
  FSuspendTabChange = true;
  FTabHeaders->removeTab(aIdx);
  // The page info lives in removed until this method returns.
  const std::unique_ptr<TFilePageInfo> removed = std::move(FPages[static_cast<std::size_t>(aIdx)]);
  FPages.erase(FPages.begin() + aIdx);
  RefreshTabCaptions();  // a name may no longer need its folder
  FSuspendTabChange = false;
  // -1 makes the next SwitchToPage count as a change, so codeEditorSwitched is sent for the page
  // that follows.
  FCurrTabIdx = -1;
  if (preview) {
    ReleaseWebPreview(preview);
  }
  // The editor widget leaves the stack at once and is freed later by deleteLater, once the events
  // in progress are done.
  if (auto* widget = dynamic_cast<QWidget*>(editor)) {
    FPcCodeEditors->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
  }
  if (!FPages.empty() && !TsApp().IsQuiting()) {
    // The tab bar already chose the next tab; this makes the page stacks follow it. At shut-down
    // no switch happens.
    SwitchToPage(FTabHeaders->currentIndex(), true);
  }
  // Sent with an empty name for a start page.
  emit TMsgHub::Inst().codeEditorClosed(closedFileName);
}

void TfrmMainCustom::CloseAllOtherTabs() {
  const TFilePageInfo* keep = GetActivePageInfo();
  // Goes from the last tab back, so the indices of tabs not yet visited do not move. The first
  // refusal stops the rest.
  for (int i = GetPageCount() - 1; i >= 0; --i) {
    if (GetPageInfo(i) != keep && !ClosePage(i)) {
      break;
    }
  }
  if (keep) {
    // The kept page is made current again, because save prompts may have switched tabs.
    SwitchToPage(PageIndex(keep), true);
  }
}

bool TfrmMainCustom::QueryCloseAllPages() {
  // Asked last to first; the pages already asked stay as they are when a later one refuses.
  std::vector<TFilePageInfo*> pages;
  for (const auto& page : FPages) {
    pages.push_back(page.get());
  }
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    // Each page is checked to still be in FPages before it is asked. aQuitting true drops the
    // shared-preview rule.
    if (PageIndex(*it) >= 0 && !CanClosePage(*it, true)) {
      return false;
    }
  }
  return true;
}

void TfrmMainCustom::closeEvent(QCloseEvent* aEvent) {
  // Once the program is quitting, the window closes without asking again.
  if (TsApp().IsQuiting()) {
    aEvent->accept();
    return;
  }
  if (!QueryCloseAllPages()) {
    aEvent->ignore();
    return;
  }
  // The quit flag is set before pages go, so RemovePage does not switch to a next page and code
  // that checks IsQuiting stands down.
  TsApp().SetIsQuiting(true);
  // Tabs are remembered while they are all still there.
  RememberOpenTabs();
  // Last to first, so each index stays valid as pages are removed.
  for (int i = GetPageCount() - 1; i >= 0; --i) {
    RemovePage(i);
  }
  hide();
  delete FIpcSvr;  // stops listening: no page or worker reads editors from here on
  FIpcSvr = nullptr;
  aEvent->accept();
}

// --- other window operations -----------------------------------------------------------------

void TfrmMainCustom::CopyActiveFileFullPathToClipboard() {
  if (const TFilePageInfo* page = GetActivePageInfo(); page && page->CodeEditor) {
    QApplication::clipboard()->setText(page->GetFileName());
  }
}

void TfrmMainCustom::ShowActiveFileInWindowsExplorer() {
  const TFilePageInfo* page = GetActivePageInfo();
  if (!page || !page->IsFileExisting()) {
    return;
  }
  // The desktop's file manager, with the file selected where it supports that.
  const QString file = QFileInfo(page->GetFileName()).absoluteFilePath();
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // ShowItems takes a list of file URLs and a startup id, left empty here.
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  if (QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).type() !=
      QDBusMessage::ReplyMessage) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
  }
}

// --- ICodeEditors ------------------------------------------------------------------------------

void TfrmMainCustom::ActivateCodeEditor(ICodeEditor* aCodeEditor, bool aSetFocus) {
  // An editor with no page is ignored. A minimised editor is brought back to the split view so it
  // can be seen.
  TFilePageInfo* page = GetPageInfoByCodeEditorInterface(aCodeEditor);
  if (!page) {
    return;
  }
  SwitchToPage(PageIndex(page), aSetFocus);
  if (page->SplitterState == TPageSplitterState::pssEditorMinimized) {
    SetSplitStateBetweenCodeEditorAndPreview(page, TPageSplitterState::pssNormal);
  }
  if (aSetFocus) {
    aCodeEditor->FocusEditor();
  }
}

ICodeEditor* TfrmMainCustom::GetActiveCodeEditor() const {
  const TFilePageInfo* page = GetActivePageInfo();
  return page ? page->CodeEditor : nullptr;
}

ICodeEditor* TfrmMainCustom::GetCodeEditorByFileName(const QString& aFileName,
                                                     bool aIgnorePath) const {
  return GetCodeEditorByTabIndex(GetPageIndexByFileName(aFileName, aIgnorePath));
}

ICodeEditor* TfrmMainCustom::GetCodeEditorByFileNameOrUrl(const QString& aFileNameOrUrl) const {
  // The file name is tried first, then the remote address.
  ICodeEditor* editor = GetCodeEditorByFileName(aFileNameOrUrl, false);
  return editor ? editor : GetCodeEditorByRemoteUrl(aFileNameOrUrl);
}

QString TfrmMainCustom::GetEditorContentByRemoteUrl(const QString& aUrl) const {
  const ICodeEditor* editor = GetCodeEditorByRemoteUrl(aUrl);
  return editor ? editor->GetEditorText() : QString();
}

QString TfrmMainCustom::GetEditorContentByFileName(const QString& aFileName) const {
  const ICodeEditor* editor = GetCodeEditorByFileName(aFileName, false);
  return editor ? editor->GetEditorText() : QString();
}

bool TfrmMainCustom::IsFileOpened(const QString& aFileName) const {
  return GetPageIndexByFileName(aFileName, false) >= 0;
}

QList<ICodeEditor*> TfrmMainCustom::GetAllCodeEditors() const {
  QList<ICodeEditor*> editors;
  for (const auto& page : FPages) {
    if (page->CodeEditor) {
      editors.append(page->CodeEditor);
    }
  }
  return editors;
}

// Scans the pages in tab order; the first editor with the id wins.
ICodeEditor* TfrmMainCustom::GetCodeEditorById(std::int64_t aId) const {
  for (const auto& page : FPages) {
    if (page->CodeEditor && page->CodeEditor->GetEditorId() == aId) {
      return page->CodeEditor;
    }
  }
  return nullptr;
}

ICodeEditor* TfrmMainCustom::GetCodeEditorByRemoteUrl(const QString& aUrl) const {
  return GetCodeEditorByTabIndex(GetPageIndexByRemoteUrl(aUrl));
}

int TfrmMainCustom::GetCodeEditorCount() const {
  return static_cast<int>(GetAllCodeEditors().size());
}

// --- messages --------------------------------------------------------------------------------

void TfrmMainCustom::OnEditorChanged(ICodeEditor* aEditor) {
  // Changes while hidden or quitting are ignored. The caption refresh waits for the event loop and
  // is dropped if the window or the editor's widget is gone by then. An editor that is not a
  // widget gives a null guard and is never refreshed.
  if (!isVisible() || TsApp().IsQuiting()) {
    return;
  }
  auto* widget = dynamic_cast<QWidget*>(aEditor);
  PostDelayedProc(
      [self = QPointer<TfrmMainCustom>(this), guard = QPointer<QWidget>(widget), aEditor] {
        if (self && guard) {
          self->RefreshTabCaption(aEditor);
        }
      },
      QStringLiteral("TfrmMainCustom.RefreshTabCaption"));
}

void TfrmMainCustom::OnUserClickedLink(const QString& aUrl) {
  if (!isVisible() || TsApp().IsQuiting()) {
    return;
  }
  // The link is handled from the event loop, after the message that reported it has returned; the
  // guard drops it if the window is gone.
  PostDelayedProc(
      [self = QPointer<TfrmMainCustom>(this), aUrl] {
        if (self) {
          self->HandleUserClickedLink(aUrl);
        }
      },
      QStringLiteral("TfrmMainCustom.UserClickedLink"));
}
