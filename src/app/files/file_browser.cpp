/*
 * A two-pane folder browser: recent folders on the left, loaded on demand from the global settings
 * file, and on the right a path bar, a QFileSystemModel-backed list of the current folder and a
 * column of action buttons. Navigate is the one place that changes FCurrentFolder. It re-roots the
 * model and view, syncs the path bar and the recent-folder selection, refreshes the actions and
 * emits currentFolderChanged. An empty folder string means the computer view, the model's top
 * level. Steps that must wait for the current event to finish go through PostDelayedProc with a
 * QPointer guard, so a destroyed browser is skipped.
 */
#include "files/file_browser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/text_elision.h"
#include "core/filechooser/file_mask.h"
#include "files/folder_path_bar.h"
#include "files/recent_folders_loader.h"
#include "platform/file_manager.h"
#include "shell/delay_queue.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

namespace {

// The folder the last visible browser showed (process-wide).
QString& LastFolderStore() {
  // A function-local static, built on first use and shared by every browser in the process, so a
  // new browser's InitFileBrowserFrame can start where the last visible one was.
  static QString folder;
  return folder;
}

// Falls back to the home folder when the platform reports no desktop or it is not a folder on
// disk, so the Desktop action still lands on a folder that exists.
QString DesktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

// The selected row's fill (a light blue) and a frame in the highlight colour.
const QColor kSelectedFill(0xC6, 0xDD, 0xF9);

// Paints each recent folder as an icon and a path shortened to the row's width, with its own
// selected and hover fills instead of the style's.
class TRecentFolderDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
             const QModelIndex& aIndex) const override {
    // save and restore keep this item's pen changes from leaking into the next item the view
    // paints.
    aPainter->save();
    const QRect rect = aOption.rect;
    if (aOption.state & QStyle::State_Selected) {
      aPainter->fillRect(rect, kSelectedFill);
      aPainter->setPen(aOption.palette.color(QPalette::Highlight));
      aPainter->drawRect(rect.adjusted(0, 0, -1, -1));
    } else if (aOption.state & QStyle::State_MouseOver) {
      aPainter->fillRect(rect, QColor(0xEE, 0xF4, 0xFC));
    }
    // A 16-pixel icon sits 4 pixels in from the left and is centred vertically; a 24-pixel row
    // puts it (24 - 16) / 2 = 4 pixels down.
    const QIcon icon = aIndex.data(Qt::DecorationRole).value<QIcon>();
    const int iconSize = 16;
    icon.paint(aPainter, rect.left() + 4, rect.top() + (rect.height() - iconSize) / 2, iconSize,
               iconSize);
    // The text starts 4 + 16 + 4 = 24 pixels from the left and stops 4 pixels before the right
    // edge; the path is shortened to exactly that width.
    const QRect textRect = rect.adjusted(4 + iconSize + 4, 0, -4, 0);
    aPainter->setPen(aOption.palette.color(QPalette::Text));
    aPainter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                       ShortenPathToWidth(aIndex.data(Qt::DisplayRole).toString(),
                                          aOption.fontMetrics, textRect.width()));
    aPainter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
    // Rows are at least 24 pixels tall so the 16-pixel icon fits with margins; a taller hint from
    // the style is kept.
    size.setHeight(qMax(size.height(), 24));
    return size;
  }
};

// Text-only buttons stretch to the panel's fixed width. The action supplies the caption, enabled
// state and click handler, so enabling an action in UpdateActions also updates its button.
QToolButton* MakeButton(QAction* aAction, QWidget* aParent) {
  auto* button = new QToolButton(aParent);
  button->setDefaultAction(aAction);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMinimumHeight(28);
  return button;
}

}  // namespace

TfraFileBrowser::TfraFileBrowser(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("fraFileBrowser"));
  FModel = new QFileSystemModel(this);
  // Hidden files are shown; folders always pass the name filters so the user can walk in.
  FModel->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden |
                    QDir::System);
  // With disabling off, files that fail the name filters are hidden instead of being shown greyed
  // out.
  FModel->setNameFilterDisables(false);
  FModel->setReadOnly(false);  // names are edited in place, e.g. a new folder's
  // An empty root path starts the model at its top level until Navigate gives it a folder.
  FModel->setRootPath(QString());
  // Order matters: BuildLayout makes buttons from the actions and ends in Navigate, which uses the
  // model, the views and UpdateActions.
  BuildActions();
  BuildLayout();
  UpdateShellListFileFilter();
  if (aParent) {
    // Only a parented browser restores the last folder, and it does so after the current event;
    // the QPointer skips the call if the browser is destroyed first.
    PostDelayedProc(
        [self = QPointer<TfraFileBrowser>(this)] {
          if (self) {
            self->InitFileBrowserFrame();
          }
        },
        QStringLiteral("TfraFileBrowser.InitFileBrowserFrame"));
  }
}

TfraFileBrowser::~TfraFileBrowser() = default;

QString TfraFileBrowser::LastFolder() {
  return LastFolderStore();
}

void TfraFileBrowser::BuildActions() {
  // Each action is owned by the browser and added to its actions; connecting with this as context
  // drops the slot once the browser is gone.
  const auto make = [this](const QString& aCaption, auto aSlot) {
    auto* action = new QAction(aCaption, this);
    connect(action, &QAction::triggered, this, aSlot);
    addAction(action);
    return action;
  };
  // Remembers the child's name before climbing so BrowseTo can select the folder just left; going
  // up from /usr/share/doc shows /usr/share with doc selected.
  FActGoUp = make(QStringLiteral("&Up"), [this] {
    // Nothing lies above the computer view.
    if (CurrentFolderIsMyComputer()) {
      return;
    }
    QDir dir(FCurrentFolder);
    const QString child = dir.dirName();
    // Above the root lies the computer, as it does in the desktop's file managers.
    Navigate(dir.cdUp() ? dir.absolutePath() : QString());
    BrowseTo(FCurrentFolder, child);
  });
  FActDesktop = make(QStringLiteral("Desk&top"), [this] { Navigate(DesktopFolder()); });
  FActComputer = make(QStringLiteral("&Computer"), [this] { Navigate(QString()); });
  FActNewFolder = make(QStringLiteral("&New Folder"), [this] { CreateNewFolder(); });
  FActOpen = make(QStringLiteral("&Open"), [this] { OpenSelected(); });
#ifdef Q_OS_WIN
  const QString showInFileManager = QStringLiteral("&Show In Windows Explorer");
#else
  const QString showInFileManager = QStringLiteral("&Show In File Manager");
#endif
  // Acts on the recent list's current item, not on the file list's selection.
  FActShowFolderInWinExplorer = make(showInFileManager, [this] {
    if (QListWidgetItem* item = FLvFolders->currentItem()) {
      platform::ShowInFileManager(item->text());
    }
  });
  FActShowShellMenu =
      make(QStringLiteral("Show &Shell Menu"), [this] { ShowShellMenu(QCursor::pos()); });

  // Keys that work while the focus is anywhere inside the browser.
  auto* focusPath = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_D), this);
  // WidgetWithChildrenShortcut fires only while focus is in the browser or its children, so the
  // same keys stay free elsewhere in the window.
  focusPath->setContext(Qt::WidgetWithChildrenShortcut);
  connect(focusPath, &QShortcut::activated, this, [this] { FPathBar->StartEditing(); });
  auto* newFolder = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this);
  newFolder->setContext(Qt::WidgetWithChildrenShortcut);
  // Ctrl+Shift+N goes through the action; CreateNewFolder itself does nothing in the computer
  // view.
  connect(newFolder, &QShortcut::activated, FActNewFolder, &QAction::trigger);
}

void TfraFileBrowser::BuildLayout() {
  // The rules are keyed by the object names set on the widgets below, so renaming one drops its
  // styling.
  setStyleSheet(QStringLiteral(
      "#lblRecentFolders { font-weight: 600; color: #333; padding: 2px 0 4px 2px; }"
      "#lblLoading { color: #808080; padding: 2px; }"
      "QListWidget#lvFolders, QTreeView#ShellList { border: 1px solid #D5DAE0; background: white; }"
      "#pnlButtons QToolButton { padding: 4px 10px; border: 1px solid #C8CDD4; border-radius: 3px;"
      " background: #FBFCFD; }"
      "#pnlButtons QToolButton:hover { background: #E5F1FB; border-color: #7EB4EA; }"
      "#pnlButtons QToolButton:disabled { color: #A0A0A0; }"));
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(2);
  auto* header = new QLabel(QStringLiteral("Recent &Folders"), left);
  header->setObjectName(QStringLiteral("lblRecentFolders"));
  // Visible from the start until ApplyRecentFolders hides it; LoadRecentFolderList shows it again
  // for each load.
  FLblLoading = new QLabel(QStringLiteral("Loading..."), left);
  FLblLoading->setObjectName(QStringLiteral("lblLoading"));
  FLvFolders = new QListWidget(left);
  FLvFolders->setObjectName(QStringLiteral("lvFolders"));
  FLvFolders->setAccessibleName(QStringLiteral("Recent folders"));
  FLvFolders->setItemDelegate(new TRecentFolderDelegate(FLvFolders));
  // Mouse tracking gives the delegate the hover state it paints.
  FLvFolders->setMouseTracking(true);
  FLvFolders->setSelectionMode(QAbstractItemView::SingleSelection);
  FLvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FLvFolders->setContextMenuPolicy(Qt::CustomContextMenu);
  // eventFilter gives Enter in this list its own meaning.
  FLvFolders->installEventFilter(this);
  // The header's &F mnemonic moves focus to the list.
  header->setBuddy(FLvFolders);
  leftLayout->addWidget(header);
  leftLayout->addWidget(FLblLoading);
  leftLayout->addWidget(FLvFolders, 1);
  left->setFixedWidth(260);
  // Selections made by code are fenced by FSuspendRecentSelection, so only the user's choices
  // browse, and they do so after the selection event through the delay queue.
  connect(FLvFolders, &QListWidget::itemSelectionChanged, this, [this] {
    if (!FSuspendRecentSelection) {
      PostDelayedProc(
          [self = QPointer<TfraFileBrowser>(this)] {
            if (self) {
              self->OnRecentFolderSelected();
            }
          },
          QStringLiteral("TfraFileBrowser.RecentFolderSelected"));
    }
  });
  connect(FLvFolders, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
    // Empty space in the list gets no menu.
    if (!FLvFolders->itemAt(aPos)) {
      return;
    }
    QMenu menu(this);
    menu.addAction(FActShowFolderInWinExplorer);
    menu.exec(FLvFolders->viewport()->mapToGlobal(aPos));
  });

  FPathBar = new TFolderPathBar(this);
  connect(FPathBar, &TFolderPathBar::pathChanged, this, &TfraFileBrowser::OnPathBarChanged);
  // Tab in the path bar moves focus on to the file list.
  connect(FPathBar, &TFolderPathBar::tabPressed, this, [this] { FocusShellListView(); });

  FShellList = new QTreeView(this);
  FShellList->setObjectName(QStringLiteral("ShellList"));
  FShellList->setAccessibleName(QStringLiteral("Files in the folder"));
  FShellList->setModel(FModel);
  FShellList->setRootIsDecorated(false);
  FShellList->setItemsExpandable(false);
  FShellList->setUniformRowHeights(true);  // keeps a folder of 100,000 entries smooth
  FShellList->setSortingEnabled(true);
  FShellList->sortByColumn(0, Qt::AscendingOrder);
  FShellList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FShellList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A name is edited with the platform's edit key or a click on an already selected row; since the
  // model is not read-only, the new name is written to disk.
  FShellList->setEditTriggers(QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
  FShellList->setContextMenuPolicy(Qt::CustomContextMenu);
  FShellList->setAlternatingRowColors(false);
  FShellList->header()->resizeSection(0, 250);
  FShellList->installEventFilter(this);
  connect(FShellList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& aPos) { ShowShellMenu(FShellList->viewport()->mapToGlobal(aPos)); });
  connect(FShellList, &QTreeView::activated, this, [this](const QModelIndex&) { OpenSelected(); });
  // Selection changes refresh Open's enabled state and are passed on to the owner.
  connect(FShellList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateActions();
    Q_EMIT selectionChanged();
  });
  // Root changes refresh the actions too, since they depend on which folder is shown.
  connect(FModel, &QFileSystemModel::rootPathChanged, this, [this] { UpdateActions(); });

  auto* buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("pnlButtons"));
  auto* buttonLayout = new QVBoxLayout(buttons);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->setSpacing(6);
  for (QAction* action : {FActGoUp, FActDesktop, FActComputer, FActNewFolder}) {
    buttonLayout->addWidget(MakeButton(action, buttons));
  }
  // The Open button is created but hidden here; the Open action is still reachable through Enter
  // and the file menu.
  FBtnOpen = MakeButton(FActOpen, buttons);
  FBtnOpen->hide();
  buttonLayout->addWidget(FBtnOpen);
  buttonLayout->addStretch(1);
  buttons->setFixedWidth(110);

  auto* right = new QVBoxLayout();
  right->setSpacing(6);
  right->addWidget(FPathBar);
  auto* listRow = new QHBoxLayout();
  listRow->setSpacing(8);
  listRow->addWidget(FShellList, 1);
  listRow->addWidget(buttons);
  right->addLayout(listRow, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(10);
  layout->addWidget(left);
  layout->addLayout(right, 1);
  // Starts at home so the model and path bar have a folder before InitFileBrowserFrame may move to
  // the remembered one.
  Navigate(QDir::homePath());
}

// Runs deferred from the constructor and moves to the last folder a visible browser showed, if it
// is still a folder.
void TfraFileBrowser::InitFileBrowserFrame() {
  if (!LastFolderStore().isEmpty() && QFileInfo(LastFolderStore()).isDir()) {
    Navigate(LastFolderStore());
  }
  // Navigate returns early when the folder is unchanged, so the path bar is written here as well.
  FPathBar->SetPath(FCurrentFolder);
}

void TfraFileBrowser::LoadRecentFolderList() {
  // Repeat calls are dropped while a load runs; the QPointer in the callback skips a browser
  // destroyed in the meantime.
  if (FRecentFoldersLoading) {
    return;
  }
  FRecentFoldersLoading = true;
  FLblLoading->show();
  LoadRecentFoldersAsync(TsApp().GlobalSettingsFileName(), this,
                         [self = QPointer<TfraFileBrowser>(this)](const QStringList& aFolders) {
                           if (self) {
                             self->ApplyRecentFolders(aFolders);
                           }
                         });
}

void TfraFileBrowser::ApplyRecentFolders(const QStringList& aFolders) {
  FRecentFoldersLoading = false;
  FRecentFolders = aFolders;
  // The fence keeps the selections made while refilling from browsing.
  FSuspendRecentSelection = true;
  FLvFolders->clear();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  for (const QString& folder : aFolders) {
    auto* item = new QListWidgetItem(folderIcon, folder, FLvFolders);
    // QFileInfo equality compares the locations on disk rather than the strings, so two spellings
    // of the same folder still match.
    if (QFileInfo(folder) == QFileInfo(FCurrentFolder)) {
      item->setSelected(true);
    }
  }
  FSuspendRecentSelection = false;
  FLblLoading->hide();
  Q_EMIT recentFoldersLoaded();
}

// Runs after the selection event; only the first selected entry counts, and a folder deleted since
// the list was saved gets a message while the browser stays where it is.
void TfraFileBrowser::OnRecentFolderSelected() {
  const QList<QListWidgetItem*> selected = FLvFolders->selectedItems();
  if (selected.isEmpty()) {
    return;
  }
  const QString folder = selected.first()->text();
  if (!QFileInfo(folder).isDir()) {
    ShowInfoBox(QStringLiteral("The folder no longer exists: %1").arg(folder));
    return;
  }
  BrowseTo(folder, QString());
}

void TfraFileBrowser::Navigate(const QString& aFolder) {
  // cleanPath turns /a/b/../c/ into /a/c, so equal folders compare equal as strings; an empty
  // request stays a null string, the computer view.
  const QString folder = aFolder.isEmpty() ? QString() : QDir::cleanPath(aFolder);
  // The computer view is a null string, so it never counts as unchanged and is always applied
  // again; any other folder returns early when it is already current.
  if (!FCurrentFolder.isNull() && folder == FCurrentFolder) {
    return;
  }
  FCurrentFolder = folder;
  // The model watches and fills the folder on its own thread, so a huge or slow folder never
  // blocks the window.
  FModel->setRootPath(folder);
  // The computer view uses the model's invisible root, which lists its top-level entries.
  FShellList->setRootIndex(folder.isEmpty() ? QModelIndex() : FModel->index(folder));
  FShellList->clearSelection();
  FPathBar->SetPath(folder);
  // Only a shown browser moves the process-wide last folder, so one that navigates while hidden
  // does not change where the next browser starts.
  if (isVisible()) {
    LastFolderStore() = folder;
  }
  // The recent folder that is this folder stays selected; any other selection goes.
  FSuspendRecentSelection = true;
  for (int i = 0; i < FLvFolders->count(); ++i) {
    QListWidgetItem* item = FLvFolders->item(i);
    // In the computer view no recent folder stays selected.
    item->setSelected(!folder.isEmpty() && QFileInfo(item->text()) == QFileInfo(folder));
  }
  FSuspendRecentSelection = false;
  UpdateActions();
  Q_EMIT currentFolderChanged(folder);
}

// Moves to aFolder when it differs, then selects aFile in it; without a file, or in the computer
// view, only the move happens.
void TfraFileBrowser::BrowseTo(const QString& aFolder, const QString& aFile) {
  if (aFolder != FCurrentFolder) {
    Navigate(aFolder);
  }
  if (aFile.isEmpty() || FCurrentFolder.isEmpty()) {
    return;
  }
  const QString path = QDir(FCurrentFolder).filePath(aFile);
  // The model may still be reading the folder: wait for the file's row, then select it.
  const auto select = [this, path] {
    const QModelIndex index = FModel->index(path);
    if (!index.isValid()) {
      return false;
    }
    FShellList->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FShellList->scrollTo(index);
    return true;
  };
  if (!select()) {
    // The connection lives on the heap so the lambda can disconnect and delete it after the first
    // directoryLoaded; that one call selects the row if it exists by then.
    auto* connection = new QMetaObject::Connection;
    *connection = connect(FModel, &QFileSystemModel::directoryLoaded, this,
                          [select, connection](const QString&) {
                            select();
                            QObject::disconnect(*connection);
                            delete connection;
                          });
  }
}

bool TfraFileBrowser::CurrentFolderIsDesktop() const {
  // The computer view is never the desktop; otherwise the folders are compared on disk, as in
  // Navigate.
  return !FCurrentFolder.isEmpty() && QFileInfo(FCurrentFolder) == QFileInfo(DesktopFolder());
}

bool TfraFileBrowser::CurrentFolderIsMyComputer() const {
  return FCurrentFolder.isEmpty();
}

// Focuses the file list and, when no row is current, makes the first row current so the arrow keys
// start at the top; an empty folder leaves none current.
void TfraFileBrowser::FocusShellListView() {
  FShellList->setFocus();
  if (!FShellList->currentIndex().isValid() && FModel->rowCount(FShellList->rootIndex()) > 0) {
    FShellList->setCurrentIndex(FModel->index(0, 0, FShellList->rootIndex()));
  }
}

QString TfraFileBrowser::GetCurrentFolder() const {
  return FCurrentFolder;
}

QString TfraFileBrowser::GetSelectedFile() const {
  // Only the first of the selected rows counts; with nothing selected the result is an empty
  // string.
  const QModelIndexList rows = FShellList->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    return {};
  }
  return FModel->filePath(rows.first());
}

void TfraFileBrowser::SetHideUnsupportedFile(bool aValue) {
  FHideUnsupportedFile = aValue;
  UpdateShellListFileFilter();
}

void TfraFileBrowser::SetSupportedFileFilter(const QString& aValue) {
  FSupportedFileFilter = aValue;
  UpdateShellListFileFilter();
}

// With hiding on, the supported-file mask is split into wildcard patterns for the model; with
// hiding off the list is empty and every file shows.
void TfraFileBrowser::UpdateShellListFileFilter() {
  QStringList patterns;
  if (FHideUnsupportedFile) {
    for (const std::string& pattern :
         tesselo::SplitFileMask(tesselo::SupportedFileMask(FSupportedFileFilter.toStdString()))) {
      patterns << QString::fromStdString(pattern);
    }
  }
  FModel->setNameFilters(patterns);
}

void TfraFileBrowser::OnPathBarChanged(const QString& aPath) {
  QString path = aPath;
  // "~" is the home folder, as in a shell; a name without a folder is one of this folder's.
  if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/"))) {
    // mid(1) drops only the tilde: "~/src" becomes the home path followed by "/src".
    path = QDir::homePath() + path.mid(1);
  } else if (!path.isEmpty() && QFileInfo(path).isRelative() && !FCurrentFolder.isEmpty()) {
    path = QDir(FCurrentFolder).absoluteFilePath(path);
  }
  // A typed file opens only when an open handler is set; otherwise it is treated like any path
  // that is not a folder, below.
  if (FOnOpenFileEvent && QFileInfo(path).isFile()) {
    // A typed file opens as a double-click on it would.
    const QFileInfo file(path);
    BrowseTo(file.absolutePath(), file.fileName());
    // The handler's answer is not used here; the browser has already moved to the file.
    bool handled = false;
    FOnOpenFileEvent(file.absoluteFilePath(), handled);
    return;
  }
  if (!path.isEmpty() && !QFileInfo(path).isDir()) {
    // A path that is no folder falls back to its parent when that exists.
    const QString parent = QFileInfo(path).absolutePath();
    // When the parent is not a folder either, the bar goes back to the current folder and nothing
    // moves.
    if (!QFileInfo(parent).isDir()) {
      FPathBar->SetPath(FCurrentFolder);
      return;
    }
    path = parent;
  }
  // Navigate writes the bar itself; when already there, only the bar is rewritten with the path.
  if (path != FCurrentFolder) {
    Navigate(path);
  } else {
    FPathBar->SetPath(path);
  }
  // Focus moves to the file list after the path bar's own handling is done.
  PostDelayedProc(
      [self = QPointer<TfraFileBrowser>(this)] {
        if (self) {
          self->FocusShellListView();
        }
      },
      QStringLiteral("TfraFileBrowser.FocusShellList"));
}

void TfraFileBrowser::OpenSelected() {
  const QModelIndex current = FShellList->currentIndex();
  const QModelIndexList rows = FShellList->selectionModel()->selectedRows();
  // Without a selection the current row's first column is used, so Enter on a focused row still
  // opens it.
  OpenIndex(rows.isEmpty() ? current.siblingAtColumn(0) : rows.first());
}

// A folder is entered and a file that no longer exists gets a message. Otherwise a set
// FOnOpenFileEvent decides, and only when none is set does the desktop open the file with its
// default application.
void TfraFileBrowser::OpenIndex(const QModelIndex& aIndex) {
  if (!aIndex.isValid()) {
    return;
  }
  const QString path = FModel->filePath(aIndex);
  const QFileInfo info(path);
  if (info.isDir()) {
    Navigate(path);
    return;
  }
  if (!info.exists()) {
    ShowInfoBox(QStringLiteral("File no longer exists: %1").arg(path));
    return;
  }
  bool handled = false;
  if (FOnOpenFileEvent) {
    FOnOpenFileEvent(path, handled);
  }
  // A handler that leaves handled false makes this open nothing.
  if (!handled && !FOnOpenFileEvent) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
}

void TfraFileBrowser::CreateNewFolder() {
  // The computer view has no folder to create in.
  if (FCurrentFolder.isEmpty()) {
    return;
  }
  const QDir dir(FCurrentFolder);
  QString name = QStringLiteral("New Folder");
  // Takes the first free name: with "New Folder" and "New Folder (2)" taken, the loop stops at
  // "New Folder (3)".
  for (int n = 2; dir.exists(name); ++n) {
    name = QStringLiteral("New Folder (%1)").arg(n);
  }
  // Creating through the model returns the new row's index at once for editing; an invalid index
  // means the folder could not be made.
  const QModelIndex index = FModel->mkdir(FShellList->rootIndex(), name);
  if (!index.isValid()) {
    ShowErrorBox(QStringLiteral("Cannot create a folder in %1.").arg(FCurrentFolder));
    return;
  }
  FShellList->setFocus();
  FShellList->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FShellList->scrollTo(index);
  FShellList->edit(index);
}

// Built afresh each time: the file entries appear only with a selection, and each captures the
// selected path as it was when the menu opened.
void TfraFileBrowser::ShowShellMenu(const QPoint& aGlobalPos) {
  const QString selected = GetSelectedFile();
  QMenu menu(this);
  if (!selected.isEmpty()) {
    menu.addAction(FActOpen);
    menu.addAction(QStringLiteral("Show In &File Manager"), this,
                   [selected] { platform::ShowInFileManager(selected); });
    menu.addAction(QStringLiteral("Copy &Path"), this, [selected] {
      QApplication::clipboard()->setText(QDir::toNativeSeparators(selected));
    });
    menu.addAction(QStringLiteral("&Rename"), this,
                   [this] { FShellList->edit(FShellList->currentIndex().siblingAtColumn(0)); });
    menu.addSeparator();
  }
  menu.addAction(FActNewFolder);
  menu.exec(aGlobalPos);
}

// Called after navigation, selection and root changes: the folder actions depend on whether the
// view is the computer or the desktop, Open on a selection.
void TfraFileBrowser::UpdateActions() {
  FActGoUp->setEnabled(!CurrentFolderIsMyComputer());
  FActDesktop->setEnabled(!CurrentFolderIsDesktop());
  FActComputer->setEnabled(!CurrentFolderIsMyComputer());
  FActNewFolder->setEnabled(!CurrentFolderIsMyComputer());
  FActOpen->setEnabled(!GetSelectedFile().isEmpty());
  // The file-manager entry is hidden, not disabled, while the recent list has no current item.
  FActShowFolderInWinExplorer->setVisible(FLvFolders->currentItem() != nullptr);
}

bool TfraFileBrowser::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(aEvent);
    // The keypad flag alone still counts as plain, so the keypad's Enter behaves like Return.
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (aWatched == FShellList) {
      // In the file list, Enter opens through FActOpen and Backspace or Alt+Up goes up; both keys
      // are consumed so the view does not act on them too.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
        FActOpen->trigger();
        return true;
      }
      if ((key->key() == Qt::Key_Backspace && plain) ||
          (key->key() == Qt::Key_Up && key->modifiers() == Qt::AltModifier)) {
        FActGoUp->trigger();
        return true;
      }
    } else if (aWatched == FLvFolders &&
               (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Enter in the recent list is consumed, and focus moves to the file list after the event;
      // browsing itself is left to the selection handler.
      PostDelayedProc(
          [self = QPointer<TfraFileBrowser>(this)] {
            if (self) {
              self->FocusShellListView();
            }
          },
          QStringLiteral("TfraFileBrowser.RecentFolderEnter"));
      return true;
    }
  }
  // Every other event is left to the base class, which lets the watched widget handle it.
  return QWidget::eventFilter(aWatched, aEvent);
}
