#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "core/settings/app_settings.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVariantAnimation;
class TRecentFilesListView;
class TfraFileBrowser;
class ICodeEditors;
class IMainForm;

// What the "Start Page" tabs show (one frame per main window): an address box for previewing a
// remote page, new-file buttons, the searchable list of recent files and URLs, and a browser of
// the local computer.
class TfraStartPage final : public QWidget {
  Q_OBJECT
 public:
  TfraStartPage(ICodeEditors* aCodeEditors, IMainForm* aMainForm, QWidget* aParent);
  ~TfraStartPage() override;

  // Clears the address box and reloads what the active view shows.
  void RefreshData();
  bool RefreshEditorFileAndWebPreviewHistory();
  void BrowseFileInBuiltInFileBrowser(const QString& aFolder, const QString& aFile);
  void SwitchToFileBrowser();
  void SwitchToRecentFileView();
  void SwitchToNextTab(bool aLoop);
  // The search box when there is history, else the address box; the file list on the
  // "Local Computer" view.
  void SetFocus();
  // Shows the clipboard button when the clipboard names an existing file.
  void UpdateClipboardFileButton();
  // Asks for a file in the program's open window and opens it.
  void OpenFileUsingDialog();

  // The controls, for the main window's commands and for tests.
  QLineEdit* AddressBox() const { return FEdtAddr; }
  QLineEdit* SearchBox() const { return FEdtSearch; }
  TRecentFilesListView* RecentFilesList() const { return FLvRecentFiles; }
  QLabel* EmptyListHint() const { return FLblEmptyHint; }
  QPushButton* ClipboardFileButton() const { return FBtnClipboardFile; }
  QTabBar* CenterTabs() const { return FTabsCenter; }
  TfraFileBrowser* FileBrowser() const { return FFileBrowser; }
  QMenu* RecentFilesMenu() const { return FPmRecentFiles; }
  bool IsFileBrowserActive() const;
  // The actions of the list's pop-up menu, by their captions.
  void RemoveSelectedFromHistory();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void focusInEvent(QFocusEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;

 private:
  void BuildLayout();
  void BuildRecentFilesMenu();
  void EnsureFileBrowser();
  void ActivatePage(int aIndex);
  void OnSearchTextChanged();
  void UpdateEmptyListHint();
  void AnimateHint();
  void RunEntryAction(const QString& aText);
  void OpenEntry(int aRow);
  void OnEntryChosen(int aRow, bool aFolderColumn);
  void ShowEntryInFileBrowser(int aRow);
  void AttachUrlCompletion();
  void OpenAddress();
  void OpenFileChecked(const QString& aFile, bool aAllowReadOnly);
  QString CurrentFilter() const;
  int SelectedRow() const;

  ICodeEditors* FCodeEditors;
  IMainForm* FMainForm;
  std::vector<tesselo::TFileInfoRec> FRecentFiles;
  TfraFileBrowser* FFileBrowser = nullptr;
  QCompleter* FAutoCompleteAddr = nullptr;
  bool FSuspendSearchChange = false;

  QLineEdit* FEdtAddr;
  QPushButton* FBtnClipboardFile;
  QTabBar* FTabsCenter;
  QStackedWidget* FPcOpen;
  QWidget* FTabRecentFiles;
  QWidget* FTabFileBrowser;
  QLineEdit* FEdtSearch;
  QLabel* FLblEmptyHint;
  TRecentFilesListView* FLvRecentFiles;
  QMenu* FPmRecentFiles;
  QVariantAnimation* FHintAnimation = nullptr;
};
