#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QModelIndex;
class QToolButton;
class QTreeView;
class TFolderPathBar;

// Raised when the user opens a file; set aHandled when the file was taken care of.
using TOpenFileEvent = std::function<void(const QString& aFileName, bool& aHandled)>;

// A folder browser pane: recent folders on the left, a breadcrumb path bar, the folder's list
// and a small column of buttons on the right. The start page and the program's own open and
// save windows embed it.
class TfraFileBrowser final : public QWidget {
  Q_OBJECT
 public:
  explicit TfraFileBrowser(QWidget* aParent = nullptr);
  ~TfraFileBrowser() override;

  // Goes to aFolder ("" is the computer) and selects aFile (a name) there when given.
  void BrowseTo(const QString& aFolder, const QString& aFile);
  bool CurrentFolderIsDesktop() const;
  bool CurrentFolderIsMyComputer() const;
  void FocusShellListView();
  QString GetCurrentFolder() const;
  // The selected item's path, empty when none.
  QString GetSelectedFile() const;
  void InitFileBrowserFrame();
  // Reads the recent folders on a worker with its own settings connection.
  void LoadRecentFolderList();
  void UpdateShellListFileFilter();

  bool HideUnsupportedFile() const { return FHideUnsupportedFile; }
  void SetHideUnsupportedFile(bool aValue);
  QString SupportedFileFilter() const { return FSupportedFileFilter; }
  void SetSupportedFileFilter(const QString& aValue);
  void SetOnOpenFileEvent(TOpenFileEvent aEvent) { FOnOpenFileEvent = std::move(aEvent); }

  // The folder the last visible browser showed; new browsers start there.
  static QString LastFolder();

  // For the windows built on the browser and for tests.
  QTreeView* ShellList() const { return FShellList; }
  QListWidget* RecentFolderList() const { return FLvFolders; }
  TFolderPathBar* PathBar() const { return FPathBar; }
  QLabel* LoadingLabel() const { return FLblLoading; }
  const QStringList& RecentFolders() const { return FRecentFolders; }
  QAction* ActionOpen() const { return FActOpen; }
  QAction* ActionGoUp() const { return FActGoUp; }
  QAction* ActionNewFolder() const { return FActNewFolder; }
  QToolButton* OpenButton() const { return FBtnOpen; }

 Q_SIGNALS:
  // The list moved to another folder.
  void currentFolderChanged(const QString& aFolder);
  // The selection of the list changed.
  void selectionChanged();
  // Recent folders have been loaded and shown.
  void recentFoldersLoaded();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void BuildActions();
  void BuildLayout();
  void Navigate(const QString& aFolder);
  void ApplyRecentFolders(const QStringList& aFolders);
  void OnPathBarChanged(const QString& aPath);
  void OnRecentFolderSelected();
  void OpenSelected();
  void OpenIndex(const QModelIndex& aIndex);
  void CreateNewFolder();
  void ShowShellMenu(const QPoint& aGlobalPos);
  void UpdateActions();

  QStringList FRecentFolders;
  bool FHideUnsupportedFile = false;
  QString FSupportedFileFilter;
  TOpenFileEvent FOnOpenFileEvent;
  QString FCurrentFolder;
  bool FRecentFoldersLoading = false;
  bool FSuspendRecentSelection = false;

  QFileSystemModel* FModel;
  QTreeView* FShellList;
  QListWidget* FLvFolders;
  QLabel* FLblLoading;
  TFolderPathBar* FPathBar;
  QAction* FActGoUp;
  QAction* FActDesktop;
  QAction* FActComputer;
  QAction* FActNewFolder;
  QAction* FActOpen;
  QAction* FActShowFolderInWinExplorer;
  QAction* FActShowShellMenu;
  QToolButton* FBtnOpen = nullptr;
};
