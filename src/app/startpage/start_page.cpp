/*
 * Builds the page a tab opens on. It has an address box for web pages, buttons for new files, a
 * new window and a file found on the clipboard, and a tab bar that switches between the
 * recent-files list and a file browser created only on first use. The recent list is refilled from
 * the application settings by RefreshEditorFileAndWebPreviewHistory, filtered by the search text,
 * and UpdateEmptyListHint then shows either the list or an animated hint. Most refreshes and page
 * switches are posted with PostDelayedProc and guarded by a QPointer, so they do nothing once the
 * page is gone. Key handling for the search box, address box and list lives in one event filter,
 * and removing an entry updates the view at once while the settings change is posted to TTsApp.
 */
#include "startpage/start_page.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QEasingCurve>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <exception>

#include "controls/theme_icon.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "core/startpage/history_removal.h"
#include "core/startpage/history_search.h"
#include "files/file_browser.h"
#include "files/file_dialogs.h"
#include "files/template_mgr.h"
#include "platform/file_manager.h"
#include "shell/delay_queue.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/one_shot_timers.h"
#include "shell/page_types.h"
#include "shell/ts_app.h"
#include "startpage/recent_files_list.h"

namespace {

constexpr int kHistoryLimit = 100;
constexpr int kUrlCompletionDelayMs = 1000;
constexpr int kHintFadeMs = 600;
const QColor kHintGrey(0x80, 0x80, 0x80);
const QColor kHintRed(0xE0, 0x20, 0x20);

std::string Std(const QString& aText) {
  return aText.toStdString();
}

bool IsUrlText(const QString& aText) {
  return tesselo::IsUrl(Std(aText));
}

void SetLabelColour(QLabel* aLabel, const QColor& aColour) {
  QPalette palette = aLabel->palette();
  palette.setColor(QPalette::WindowText, aColour);
  aLabel->setPalette(palette);
}

}  // namespace

// URL completion is attached one second later by a one-shot timer, or sooner when the address box
// gains focus; the QPointer guard skips it if the page was destroyed first.
TfraStartPage::TfraStartPage(ICodeEditors* aCodeEditors, IMainForm* aMainForm, QWidget* aParent)
    : QWidget(aParent), FCodeEditors(aCodeEditors), FMainForm(aMainForm) {
  setObjectName(QStringLiteral("fraStartPage"));
  setFocusPolicy(Qt::StrongFocus);
  BuildLayout();
  BuildRecentFilesMenu();
  // Every clipboard change re-checks whether the clipboard names an existing file, showing or
  // hiding the clipboard button.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          &TfraStartPage::UpdateClipboardFileButton);
  TOneShotTimers::Inst().AddTimerProc(
      [self = QPointer<TfraStartPage>(this)] {
        if (self) {
          self->AttachUrlCompletion();
        }
      },
      kUrlCompletionDelayMs);
}

TfraStartPage::~TfraStartPage() = default;

void TfraStartPage::BuildLayout() {
  setAttribute(Qt::WA_StyledBackground);
  // The rules match by object name, so the setObjectName calls below must keep these names,
  // including lblEmptyRecnetFilesHint as spelled.
  setStyleSheet(QStringLiteral(
      "#fraStartPage { background: #F5F9FE; }"
      "#pnlAddr, #pnlTop { background: transparent; }"
      "QLineEdit#edtAddr, QLineEdit#edtSearch { border: 1px solid #C8CDD4; border-radius: 3px;"
      " padding: 3px 6px; background: white; font-size: 13px; }"
      "QLineEdit#edtAddr:focus, QLineEdit#edtSearch:focus { border-color: #5B9BD5; }"
      "#pnlTop QPushButton { padding: 6px 14px; border: 1px solid #C8CDD4; border-radius: 3px;"
      " background: white; }"
      "#pnlTop QPushButton:hover { background: #E5F1FB; border-color: #7EB4EA; }"
      "QPushButton#btnClipboardFile { color: #C00000; border-color: #E0A0A0; }"
      "QTabBar#tabsCenter::tab { padding: 6px 18px; border: none; color: #555;"
      " border-bottom: 2px solid transparent; font-size: 13px; }"
      "QTabBar#tabsCenter::tab:selected { color: #1F5FA8; border-bottom-color: #2B6CB0; }"
      "QTabBar#tabsCenter::tab:hover { color: #1F5FA8; }"
      "#tabRecentFiles, #tabFileBrowser { background: white; border: 1px solid #D5DAE0; }"
      "#lblEmptyRecnetFilesHint { font-size: 14px; }"));

  auto* addrPanel = new QWidget(this);
  addrPanel->setObjectName(QStringLiteral("pnlAddr"));
  addrPanel->setFixedHeight(32);
  FEdtAddr = new QLineEdit(addrPanel);
  FEdtAddr->setObjectName(QStringLiteral("edtAddr"));
  FEdtAddr->setPlaceholderText(QStringLiteral("type a URL to inspect css styles"));
  FEdtAddr->setAccessibleName(QStringLiteral("Address of a web page to inspect"));
  FEdtAddr->addAction(ThemeIcon(QStringLiteral("view-refresh")), QLineEdit::LeadingPosition)
      ->setText(QStringLiteral("Web address"));
  // The page filters events from the address box, the search box and the list; eventFilter relies
  // on this for all its focus and key handling.
  FEdtAddr->installEventFilter(this);
  auto* addrLayout = new QHBoxLayout(addrPanel);
  addrLayout->setContentsMargins(0, 0, 0, 0);
  addrLayout->addWidget(FEdtAddr);

  auto* topPanel = new QWidget(this);
  topPanel->setObjectName(QStringLiteral("pnlTop"));
  auto* topLayout = new QHBoxLayout(topPanel);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(8);
  struct TNewButton {
    const char* Caption;
    TNuLangType Lang;
  };
  for (const TNewButton& newButton : {TNewButton{"New &HTML File", TNuLangType::ltHtml},
                                      TNewButton{"New &CSS File", TNuLangType::ltCss},
                                      TNewButton{"New &JS File", TNuLangType::ltJs}}) {
    auto* button = new QPushButton(QString::fromLatin1(newButton.Caption), topPanel);
    const TNuLangType lang = newButton.Lang;
    // Each button captures its language by value; only the HTML file passes true as the last
    // CreateNewFile argument.
    connect(button, &QPushButton::clicked, this, [this, lang] {
      FCodeEditors->CreateNewFile(lang, QString(), TTemplateMgr::GetDefaultTemplateFile(lang),
                                  QString(), QString(), false, lang == TNuLangType::ltHtml);
    });
    topLayout->addWidget(button);
  }
  auto* newWindow = new QPushButton(QStringLiteral("New &Window"), topPanel);
  connect(newWindow, &QPushButton::clicked, this, [] { TTsApp::OpenNewWindow(); });
  topLayout->addWidget(newWindow);
  FBtnClipboardFile = new QPushButton(QStringLiteral("Open File in Clip&board"), topPanel);
  FBtnClipboardFile->setObjectName(QStringLiteral("btnClipboardFile"));
  // Hidden until UpdateClipboardFileButton finds a file. The path travels in the tooltip, and the
  // click handler reads it back and checks again that it is still a file before opening it.
  FBtnClipboardFile->hide();
  connect(FBtnClipboardFile, &QPushButton::clicked, this, [this] {
    const QString file = FBtnClipboardFile->toolTip();
    if (QFileInfo(file).isFile()) {
      FCodeEditors->OpenFile(file, false, true, nullptr);
    }
  });
  topLayout->addWidget(FBtnClipboardFile);
  topLayout->addStretch(1);
  auto* feedback = new QLabel(QStringLiteral("<a href=\"feedback\">Feedback</a>"), topPanel);
  feedback->setToolTip(QStringLiteral("Feedback via web form..."));
  connect(feedback, &QLabel::linkActivated, this, [] { TTsApp::VisitFeedbackWebForm(); });
  topLayout->addWidget(feedback);

  FTabsCenter = new QTabBar(this);
  FTabsCenter->setObjectName(QStringLiteral("tabsCenter"));
  FTabsCenter->setDrawBase(false);
  FTabsCenter->setExpanding(false);
  FTabsCenter->addTab(QStringLiteral("Recent"));
  FTabsCenter->addTab(QStringLiteral("Local Computer"));
  FPcOpen = new QStackedWidget(this);

  FTabRecentFiles = new QWidget(FPcOpen);
  FTabRecentFiles->setObjectName(QStringLiteral("tabRecentFiles"));
  FTabRecentFiles->setAttribute(Qt::WA_StyledBackground);
  FEdtSearch = new QLineEdit(FTabRecentFiles);
  FEdtSearch->setObjectName(QStringLiteral("edtSearch"));
  FEdtSearch->setPlaceholderText(QStringLiteral("type to search"));
  FEdtSearch->setClearButtonEnabled(true);  // Qt shows it only while there is text
  FEdtSearch->setAccessibleName(QStringLiteral("Search the recent files"));
  FEdtSearch->addAction(ThemeIcon(QStringLiteral("edit-find")), QLineEdit::LeadingPosition)
      ->setText(QStringLiteral("Search"));
  FEdtSearch->installEventFilter(this);
  // The clear button's action is looked up by Qt's internal object name; if no such child exists,
  // its tooltip is simply left unset.
  if (auto* clear = FEdtSearch->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
    clear->setToolTip(QStringLiteral("Clear input"));
    clear->setText(QStringLiteral("Clear input"));
  }
  FLblEmptyHint = new QLabel(FTabRecentFiles);
  FLblEmptyHint->setObjectName(QStringLiteral("lblEmptyRecnetFilesHint"));
  FLblEmptyHint->setAlignment(Qt::AlignCenter);
  FLblEmptyHint->setWordWrap(true);
  FLblEmptyHint->setTextFormat(Qt::PlainText);
  SetLabelColour(FLblEmptyHint, kHintGrey);
  FLblEmptyHint->hide();
  FLvRecentFiles = new TRecentFilesListView(FTabRecentFiles);
  FLvRecentFiles->installEventFilter(this);
  // With a custom context menu, the menu pops up only when a row is selected.
  FLvRecentFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* recentLayout = new QVBoxLayout(FTabRecentFiles);
  recentLayout->setContentsMargins(10, 10, 10, 10);
  recentLayout->setSpacing(8);
  recentLayout->addWidget(FEdtSearch);
  recentLayout->addWidget(FLblEmptyHint, 1);
  recentLayout->addWidget(FLvRecentFiles, 1);

  FTabFileBrowser = new QWidget(FPcOpen);
  FTabFileBrowser->setObjectName(QStringLiteral("tabFileBrowser"));
  FTabFileBrowser->setAttribute(Qt::WA_StyledBackground);
  // The browser tab starts with an empty layout, which EnsureFileBrowser fills later.
  new QVBoxLayout(FTabFileBrowser);
  FTabFileBrowser->layout()->setContentsMargins(0, 0, 0, 0);
  // Stack index 0 is the recent list and 1 the browser, matching the tab bar order that
  // ActivatePage and SwitchToNextTab depend on.
  FPcOpen->addWidget(FTabRecentFiles);
  FPcOpen->addWidget(FTabFileBrowser);

  auto* centerLayout = new QVBoxLayout();
  centerLayout->setSpacing(0);
  centerLayout->addWidget(FTabsCenter);
  centerLayout->addWidget(FPcOpen, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  layout->setSpacing(12);
  layout->addWidget(addrPanel);
  layout->addWidget(topPanel);
  layout->addLayout(centerLayout, 1);

  connect(FEdtAddr, &QLineEdit::returnPressed, this, &TfraStartPage::OpenAddress);
  connect(FEdtSearch, &QLineEdit::textChanged, this, [this] {
    // Typing posts a deferred refresh rather than refreshing inline, and text changes made while a
    // refresh is running are ignored.
    if (FSuspendSearchChange) {
      return;
    }
    PostDelayedProc(
        [self = QPointer<TfraStartPage>(this)] {
          if (self) {
            self->OnSearchTextChanged();
          }
        },
        QStringLiteral("TfraStartPage.SearchChanged"));
  });
  connect(FLvRecentFiles, &TRecentFilesListView::entryChosen, this, &TfraStartPage::OnEntryChosen);
  connect(FLvRecentFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
    if (SelectedRow() >= 0) {
      FPmRecentFiles->popup(FLvRecentFiles->viewport()->mapToGlobal(aPos));
    }
  });
  connect(FTabsCenter, &QTabBar::currentChanged, this, [this](int aIndex) {
    // The tab index is captured, and the switch itself runs later under the same QPointer guard.
    PostDelayedProc(
        [self = QPointer<TfraStartPage>(this), aIndex] {
          if (self) {
            self->ActivatePage(aIndex);
          }
        },
        QStringLiteral("TfraStartPage.ActivatePage"));
  });
}

void TfraStartPage::BuildRecentFilesMenu() {
  FPmRecentFiles = new QMenu(this);
  QAction* open = FPmRecentFiles->addAction(QStringLiteral("&Open"), this,
                                            [this] { OpenEntry(SelectedRow()); });
  // Kept in the menu but hidden, so it never shows there.
  open->setVisible(false);
  FPmRecentFiles->addAction(QStringLiteral("Copy &Path/URL to Clipboard"), this, [this] {
    if (const tesselo::TFileInfoRec* entry = FLvRecentFiles->EntryAt(SelectedRow())) {
      QApplication::clipboard()->setText(QString::fromStdString(entry->FullPath));
    }
  });
  QAction* showFolder = FPmRecentFiles->addAction(
      QStringLiteral("&Show This Folder"), this, [this] { ShowEntryInFileBrowser(SelectedRow()); });
  QAction* explorer = FPmRecentFiles->addAction(QStringLiteral("Windows &Explorer"), this, [this] {
    if (const tesselo::TFileInfoRec* entry = FLvRecentFiles->EntryAt(SelectedRow())) {
      platform::ShowInFileManager(QString::fromStdString(entry->FullPath));
    }
  });
  FPmRecentFiles->addSeparator();
  FPmRecentFiles->addAction(QStringLiteral("&Remove From History"), this,
                            &TfraStartPage::RemoveSelectedFromHistory);
  FPmRecentFiles->addAction(QStringLiteral("Refresh"), this, [this] {
    RefreshEditorFileAndWebPreviewHistory();
    UpdateEmptyListHint();
  });
  // The folder actions are shown only for local entries, because a URL has no folder.
  connect(FPmRecentFiles, &QMenu::aboutToShow, this, [this, showFolder, explorer] {
    const tesselo::TFileInfoRec* entry = FLvRecentFiles->EntryAt(SelectedRow());
    const bool local = entry && entry->IsLocalFilePath();
    showFolder->setVisible(local);
    explorer->setVisible(local);
  });
}

// --- views ---------------------------------------------------------------------------------------

bool TfraStartPage::IsFileBrowserActive() const {
  return FPcOpen->currentWidget() == FTabFileBrowser;
}

// Clears the address and refreshes whichever view is current, creating the browser first if needed
// before loading its recent folders.
void TfraStartPage::RefreshData() {
  FEdtAddr->clear();
  if (!IsFileBrowserActive()) {
    RefreshEditorFileAndWebPreviewHistory();
    UpdateEmptyListHint();
  } else {
    EnsureFileBrowser();
    FFileBrowser->LoadRecentFolderList();
  }
}

void TfraStartPage::EnsureFileBrowser() {
  // The browser is created once, on first demand, under a wait cursor. Its open-file callback sets
  // aHandled only for an existing file and leaves any other path to the browser.
  if (FFileBrowser) {
    return;
  }
  TTsApp::EnterBusy();
  FFileBrowser = new TfraFileBrowser(FTabFileBrowser);
  FTabFileBrowser->layout()->addWidget(FFileBrowser);
  FFileBrowser->SetOnOpenFileEvent([this](const QString& aFile, bool& aHandled) {
    aHandled = QFileInfo(aFile).isFile();
    if (aHandled) {
      FCodeEditors->OpenFile(aFile, false, true, nullptr);
    }
  });
  TTsApp::ExitBusy();
}

void TfraStartPage::ActivatePage(int aIndex) {
  // Index 1 is the browser and any other index the recent list. The browser repaints at once,
  // while its recent folders and focus come later, after re-checking that both page and browser
  // still exist.
  if (aIndex == 1) {
    EnsureFileBrowser();
    FPcOpen->setCurrentWidget(FTabFileBrowser);
    FFileBrowser->repaint();
    PostDelayedProc(
        [self = QPointer<TfraStartPage>(this)] {
          if (self && self->FFileBrowser) {
            self->FFileBrowser->LoadRecentFolderList();
            self->FFileBrowser->FocusShellListView();
          }
        },
        QStringLiteral("TfraStartPage.LoadRecentFolders"));
  } else {
    FPcOpen->setCurrentWidget(FTabRecentFiles);
    RefreshEditorFileAndWebPreviewHistory();
    UpdateEmptyListHint();
    FEdtSearch->setFocus();
    FEdtSearch->selectAll();
  }
}

void TfraStartPage::BrowseFileInBuiltInFileBrowser(const QString& aFolder, const QString& aFile) {
  SwitchToFileBrowser();
  FFileBrowser->BrowseTo(aFolder, aFile);
}

void TfraStartPage::SwitchToFileBrowser() {
  EnsureFileBrowser();
  FPcOpen->setCurrentWidget(FTabFileBrowser);
  // The blocker stops setCurrentIndex from emitting currentChanged, so no ActivatePage is posted;
  // the work ActivatePage would do is done directly here.
  const QSignalBlocker blocker(FTabsCenter);
  FTabsCenter->setCurrentIndex(1);
  FFileBrowser->LoadRecentFolderList();
}

void TfraStartPage::SwitchToRecentFileView() {
  FPcOpen->setCurrentWidget(FTabRecentFiles);
  // Also silent, so the recent list is not refreshed by this switch.
  const QSignalBlocker blocker(FTabsCenter);
  FTabsCenter->setCurrentIndex(0);
}

void TfraStartPage::SwitchToNextTab(bool aLoop) {
  const int next = FTabsCenter->currentIndex() + 1;
  // Past the last tab, aLoop wraps to the first and otherwise nothing changes. Signals are not
  // blocked here, so currentChanged posts ActivatePage.
  if (next < FTabsCenter->count()) {
    FTabsCenter->setCurrentIndex(next);
  } else if (aLoop) {
    FTabsCenter->setCurrentIndex(0);
  }
}

void TfraStartPage::SetFocus() {
  // Does nothing unless both the page and its parent are visible.
  if (!isVisible() || !parentWidget() || !parentWidget()->isVisible()) {
    return;
  }
  // Focus goes to the browser's list, else to the search box when there are rows or search text,
  // else to the address box.
  if (IsFileBrowserActive()) {
    if (FFileBrowser) {
      FFileBrowser->FocusShellListView();
    }
  } else if (FLvRecentFiles->count() > 0 || !FEdtSearch->text().isEmpty()) {
    FEdtSearch->setFocus();
  } else {
    FEdtAddr->setFocus();
  }
}

void TfraStartPage::focusInEvent(QFocusEvent* aEvent) {
  QWidget::focusInEvent(aEvent);
  // Focus that reaches the page itself is passed on to a child through SetFocus.
  SetFocus();
}

void TfraStartPage::leaveEvent(QEvent* aEvent) {
  FLvRecentFiles->ClearHotItem();
  QWidget::leaveEvent(aEvent);
}

// --- the history
// -----------------------------------------------------------------------------------

QString TfraStartPage::CurrentFilter() const {
  // The same parsed filter serves the query, the highlighting and the empty-list hint.
  return QString::fromStdString(tesselo::ParseHistorySearchFilter(Std(FEdtSearch->text())));
}

int TfraStartPage::SelectedRow() const {
  const QList<QListWidgetItem*> selected = FLvRecentFiles->selectedItems();
  // Selection is single, so there is at most one item; the result is -1 when none is selected.
  return selected.isEmpty() ? -1 : FLvRecentFiles->row(selected.first());
}

bool TfraStartPage::RefreshEditorFileAndWebPreviewHistory() {
  // List updates are off while the list is refilled, the query is capped at kHistoryLimit (100)
  // entries, and the result is always true.
  FSuspendSearchChange = true;
  FLblEmptyHint->hide();
  FLvRecentFiles->setUpdatesEnabled(false);
  const QString filter = CurrentFilter();
  try {
    TsApp().AppSettings().GetEditorFileAndPreviewRemoteURLHistory(FRecentFiles, Std(filter),
                                                                  kHistoryLimit);
  } catch (const std::exception& error) {
    // A failed read leaves an empty list and a log line rather than a message box.
    FRecentFiles.clear();
    TsApp().AppSettings();  // an unusable file has been reported when it was opened
    qWarning("Reading the recent files failed: %s", error.what());
  }
  FLvRecentFiles->SetEntries(FRecentFiles, filter);
  FLvRecentFiles->setUpdatesEnabled(true);
  if (FLvRecentFiles->count() > 0) {
    // The first row is selected so that Enter in the search box opens the top match.
    FLvRecentFiles->setCurrentRow(0);
    FLvRecentFiles->scrollToItem(FLvRecentFiles->item(0));
  }
  // The hint was hidden at the start of this function, so this always shows the list;
  // UpdateEmptyListHint decides afterwards whether to swap in the hint.
  FLvRecentFiles->setVisible(FLvRecentFiles->count() > 0 || FLblEmptyHint->isHidden());
  FSuspendSearchChange = false;
  return true;
}

void TfraStartPage::OnSearchTextChanged() {
  RefreshEditorFileAndWebPreviewHistory();
  UpdateEmptyListHint();
}

void TfraStartPage::UpdateEmptyListHint() {
  // When there are rows, the list is shown. With none, ChooseEmptyHistoryHint picks the hint from
  // the filter and from whether it is an absolute path to an existing file or folder; an empty
  // filter never counts as a path.
  if (FLvRecentFiles->count() > 0) {
    FLblEmptyHint->hide();
    FLvRecentFiles->show();
    return;
  }
  FLvRecentFiles->hide();
  const QString filter = CurrentFilter();
  const QFileInfo info(filter);
  const bool absolute = !filter.isEmpty() && info.isAbsolute();
  const tesselo::TEmptyHistoryHint hint = tesselo::ChooseEmptyHistoryHint(
      Std(filter), absolute && info.isFile(), absolute && info.isDir());
  const QString text =
      QString::fromUtf8(tesselo::EmptyHistoryHintText(hint).data(),
                        static_cast<qsizetype>(tesselo::EmptyHistoryHintText(hint).size()));
  // The flash runs only when the text differs or the hint was hidden, so repeated empty results
  // with the same text do not flash again.
  const bool changed = FLblEmptyHint->text() != text || FLblEmptyHint->isHidden();
  FLblEmptyHint->setText(text);
  FLblEmptyHint->show();
  if (changed) {
    AnimateHint();
  }
}

void TfraStartPage::AnimateHint() {
  // To red and back to grey, so that a changed hint catches the eye.
  if (!FHintAnimation) {
    FHintAnimation = new QVariantAnimation(this);
    FHintAnimation->setDuration(2 * kHintFadeMs);
    FHintAnimation->setStartValue(kHintGrey);
    FHintAnimation->setKeyValueAt(0.5, kHintRed);
    FHintAnimation->setEndValue(kHintGrey);
    FHintAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(FHintAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& aValue) {
      SetLabelColour(FLblEmptyHint, aValue.value<QColor>());
    });
  }
  FHintAnimation->stop();
  FHintAnimation->start();
}

void TfraStartPage::OpenFileChecked(const QString& aFile, bool aAllowReadOnly) {
  // A file opens read-only only when the caller allows it and IsReadOnlyFile agrees; otherwise it
  // opens writable.
  const bool readOnly = aAllowReadOnly && tesselo::IsReadOnlyFile(Std(aFile));
  FCodeEditors->OpenFile(aFile, readOnly, true, nullptr);
}

void TfraStartPage::RunEntryAction(const QString& aText) {
  // Handles Enter in the search box. With any rows, the selected row, or else row 0, is opened.
  // With none, the trimmed text is tried in turn as an absolute file, an absolute folder shown in
  // the browser, and a URL for a new preview tab; any other text is ignored.
  if (FLvRecentFiles->count() > 0) {
    OpenEntry(SelectedRow() >= 0 ? SelectedRow() : 0);
    return;
  }
  const QString text = aText.trimmed();
  const QFileInfo info(text);
  if (!text.isEmpty() && info.isAbsolute() && info.isFile()) {
    OpenFileChecked(info.absoluteFilePath(), true);
  } else if (!text.isEmpty() && info.isAbsolute() && info.isDir()) {
    BrowseFileInBuiltInFileBrowser(info.absoluteFilePath(), QString());
  } else if (IsUrlText(text)) {
    FMainForm->OpenUrlInNewWebPreviewTab(text, true);
  }
}

void TfraStartPage::OpenEntry(int aRow) {
  const tesselo::TFileInfoRec* entry = FLvRecentFiles->EntryAt(aRow);
  if (!entry) {
    return;
  }
  const QString path = QString::fromStdString(entry->FullPath);
  // URL entries open in a preview tab without any file check, while a local entry must still be a
  // file.
  if (!entry->IsLocalFilePath()) {
    FMainForm->OpenUrlInNewWebPreviewTab(path, true);
  } else if (QFileInfo(path).isFile()) {
    OpenFileChecked(path, true);
  } else {
    // The two "\n" arguments put a blank line between the message and the path.
    ShowInfoBox(QStringLiteral("File no longer exists: %1%2%3")
                    .arg(QStringLiteral("\n"), QStringLiteral("\n"), path));
  }
}

void TfraStartPage::ShowEntryInFileBrowser(int aRow) {
  const tesselo::TFileInfoRec* entry = FLvRecentFiles->EntryAt(aRow);
  // Only local entries have a folder. A folder that no longer exists gets a message instead;
  // otherwise the browser opens at it and is given the file name.
  if (!entry || !entry->IsLocalFilePath()) {
    return;
  }
  const QString folder = QString::fromStdString(entry->GetFolderNameOnly());
  if (!QFileInfo(folder).isDir()) {
    ShowInfoBox(QStringLiteral("The folder no longer exists!"));
    return;
  }
  BrowseFileInBuiltInFileBrowser(folder, QString::fromStdString(entry->GetFileNameOnly()));
}

void TfraStartPage::OnEntryChosen(int aRow, bool aFolderColumn) {
  // A click on a local entry's folder part shows the folder; anything else opens the entry.
  if (aFolderColumn) {
    ShowEntryInFileBrowser(aRow);
  } else {
    OpenEntry(aRow);
  }
}

void TfraStartPage::RemoveSelectedFromHistory() {
  const int row = SelectedRow();
  const tesselo::TFileInfoRec* entry = FLvRecentFiles->EntryAt(row);
  if (!entry) {
    return;
  }
  // Copied before RemoveRow, because erasing from the view's vector invalidates the entry pointer.
  const tesselo::TFileInfoRec removed = *entry;
  FLvRecentFiles->RemoveRow(row);
  // FRecentFiles is erased at the same row only when it reaches that far.
  if (row < static_cast<int>(FRecentFiles.size())) {
    FRecentFiles.erase(FRecentFiles.begin() + row);
  }
  // The settings change is only posted, so the list updates at once while the history is rewritten
  // later by TTsApp.
  TsApp().PostSettingsWrite(QStringLiteral("the removal of \"%1\" from the recent files")
                                .arg(QString::fromStdString(removed.FullPath)),
                            [removed](tesselo::TMyAppSettings& aSettings) {
                              tesselo::RemoveHistoryEntry(aSettings, removed);
                            });
  UpdateEmptyListHint();
}

// --- address box and clipboard ------------------------------------------------------------------

void TfraStartPage::AttachUrlCompletion() {
  // Attached once. While the address box is hidden it is skipped, and a later focus-in tries
  // again; a read failure leaves no completer and shows nothing.
  if (FAutoCompleteAddr || !FEdtAddr->isVisible()) {
    return;
  }
  std::vector<std::string> history;
  try {
    TsApp().AppSettings().ReadWebPreviewRemoteURLHistory(history);
  } catch (const std::exception&) {
    return;
  }
  QStringList urls;
  // Reversed, so the history's last entry is the first suggestion.
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    urls << QString::fromStdString(*it);
  }
  FAutoCompleteAddr = new QCompleter(new QStringListModel(urls, this), this);
  // Matching ignores case and looks anywhere in the URL, so typing "css" offers every stored URL
  // that contains it.
  FAutoCompleteAddr->setCaseSensitivity(Qt::CaseInsensitive);
  FAutoCompleteAddr->setFilterMode(Qt::MatchContains);
  FEdtAddr->setCompleter(FAutoCompleteAddr);
}

void TfraStartPage::OpenAddress() {
  const QString text = FEdtAddr->text().trimmed();
  // Text that IsUrl rejects is ignored without any message.
  if (IsUrlText(text)) {
    FMainForm->OpenUrlInNewWebPreviewTab(text, true);
  }
}

void TfraStartPage::UpdateClipboardFileButton() {
  // Skipped while quitting. Otherwise the trimmed clipboard text counts only if it is a single
  // line, an absolute path and an existing file.
  if (TsApp().IsQuiting()) {
    return;
  }
  QString file;
  if (const QMimeData* data = QApplication::clipboard()->mimeData(); data && data->hasText()) {
    QString text = data->text().trimmed();
    if (tesselo::IsFileUrl(Std(text))) {
      // Any program may put text here: an address that does not decode names no file.
      const std::optional<std::string> path = tesselo::TryFileUrlToPath(Std(text));
      text = path ? QString::fromStdString(*path) : QString();
    }
    if (!text.isEmpty() && !text.contains(QLatin1Char('\n')) && QFileInfo(text).isAbsolute() &&
        QFileInfo(text).isFile()) {
      file = text;
    }
  }
  FBtnClipboardFile->setToolTip(file);
  FBtnClipboardFile->setVisible(!file.isEmpty());
}

void TfraStartPage::OpenFileUsingDialog() {
  QString file;
  // A cancelled dialog does nothing; a chosen file opens writable.
  if (ShowOpenFileDialog(file, QString(), QString(), false)) {
    FCodeEditors->OpenFile(file, false, true, nullptr);
  }
}

// --- keys ------------------------------------------------------------------------------------

bool TfraStartPage::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // later() posts a procedure guarded by a QPointer and hands it the page, so deferred edits are
  // skipped once the page is destroyed.
  const auto later = [this](auto aProc, const char* aLabel) {
    PostDelayedProc(
        [self = QPointer<TfraStartPage>(this), aProc] {
          if (self) {
            aProc(self.data());
          }
        },
        QString::fromLatin1(aLabel));
  };
  // On focus-in, either box has its text selected later, through later(). The event is not
  // consumed and falls through to the base handler.
  if (aEvent->type() == QEvent::FocusIn && (aWatched == FEdtSearch || aWatched == FEdtAddr)) {
    if (aWatched == FEdtAddr) {
      AttachUrlCompletion();
    }
    auto* edit = static_cast<QLineEdit*>(aWatched);
    later([edit](TfraStartPage*) { edit->selectAll(); }, "TfraStartPage.SelectAll");
  } else if (aEvent->type() == QEvent::MouseButtonDblClick && aWatched == FEdtSearch) {
    later([](TfraStartPage* aSelf) { aSelf->FEdtSearch->selectAll(); }, "TfraStartPage.SelectAll");
    return true;
  }
  if (aEvent->type() != QEvent::KeyPress) {
    return QWidget::eventFilter(aWatched, aEvent);
  }
  const auto* key = static_cast<QKeyEvent*>(aEvent);
  const int code = key->key();
  const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
  // Escape in the address box clears it later and is consumed.
  if (aWatched == FEdtAddr && code == Qt::Key_Escape) {
    later([](TfraStartPage* aSelf) { aSelf->FEdtAddr->clear(); }, "TfraStartPage.ClearAddress");
    return true;
  }
  if (aWatched == FEdtSearch) {
    // Escape or Ctrl+Backspace empties the search box, and the resulting textChanged posts a
    // refresh.
    if (code == Qt::Key_Escape ||
        (code == Qt::Key_Backspace && key->modifiers() == Qt::ControlModifier)) {
      later([](TfraStartPage* aSelf) { aSelf->FEdtSearch->clear(); }, "TfraStartPage.ClearSearch");
      return true;
    }
    if (enter) {
      // The action runs on the text as typed, and clearing the box afterwards fires textChanged
      // and so a refresh.
      RunEntryAction(FEdtSearch->text());
      FEdtSearch->clear();
      return true;
    }
    const int count = FLvRecentFiles->count();
    const int row = SelectedRow();
    // Up and Down move the list selection while focus stays in the search box, clamped at the
    // ends. With no selection, Up picks the last row (row 4 when there are 5 rows) and Down picks
    // row 0.
    if (code == Qt::Key_Up && count > 0) {
      FLvRecentFiles->setCurrentRow(row < 0 ? count - 1 : qMax(0, row - 1));
      return true;
    }
    if (code == Qt::Key_Down && count > 0) {
      FLvRecentFiles->setCurrentRow(row < 0 ? 0 : qMin(count - 1, row + 1));
      return true;
    }
    if (code == Qt::Key_F5) {
      RefreshEditorFileAndWebPreviewHistory();
      UpdateEmptyListHint();
      return true;
    }
    if (code == Qt::Key_PageUp || code == Qt::Key_PageDown) {
      // A copy of the page key is sent to the list so that the list handles the paging.
      QKeyEvent copy(QEvent::KeyPress, code, key->modifiers());
      QApplication::sendEvent(FLvRecentFiles, &copy);
      return true;
    }
  } else if (aWatched == FLvRecentFiles) {
    // In the list, Enter opens the selected row, F5 refreshes, and Ctrl+F returns focus to the
    // search box.
    if (enter) {
      OpenEntry(SelectedRow());
      return true;
    }
    if (code == Qt::Key_F5) {
      RefreshEditorFileAndWebPreviewHistory();
      UpdateEmptyListHint();
      return true;
    }
    if (code == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
      FEdtSearch->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(aWatched, aEvent);
}
