#pragma once

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "commands/menu_data_provider_intf.h"
#include "shell/nu_cmd.h"

class QKeyEvent;
class QWidget;

// The program's commands (one list, sorted by caption, with a list per category), the
// application-wide keyboard shortcuts and the searchable menu's data. One per process, made
// shortly after start-up; it registers its list with TTsApp so other parts run commands by name.
class TdmAppMainMenuDataProvider final : public QObject, public IMenuDataProvider {
  Q_OBJECT
 public:
  static const QString kSearchCatName;

  explicit TdmAppMainMenuDataProvider(QObject* aParent = nullptr);
  ~TdmAppMainMenuDataProvider() override;
  // The live instance, or null.
  static TdmAppMainMenuDataProvider* Inst();

  TNuCmdList& CmdList() { return *FCmdList; }
  const QStringList& CatNames() const { return FCatNames; }
  // The first command, in list order, whose shortcut is that key with those modifiers.
  TNuCmd* GetMenuItemByShortcut(int aKey, Qt::KeyboardModifiers aShift) const;
  // The application-wide shortcut: runs the command bound to the key and answers true (the key
  // is used up). A command runs only where its target is the focused window's own: nothing
  // while a modal window or a pop-up menu is up, nothing from another window of the program
  // (the find window, the searchable menu), and an editor command only while the keyboard is in
  // the active editor's frame and not in a text box there. A text box keeps every key it uses
  // itself (Ctrl+K and Ctrl+U under X11 too), and keys without Ctrl or Alt (Home, Shift+End)
  // that are not function keys run their command only from the code editor control itself.
  bool DispatchShortcut(const QKeyEvent& aEvent, QWidget* aFocusWidget);
  // Whether DispatchShortcut would take the key (asked before Qt's own shortcuts run).
  bool WouldDispatchShortcut(const QKeyEvent& aEvent, QWidget* aFocusWidget) const;
  // Whether aWidget is the active editor's frame or inside it.
  static bool IsInActiveEditor(const QWidget* aWidget);

  // IMenuDataProvider
  int GetCategoryCount() const override { return static_cast<int>(FCatNames.size()); }
  QString GetCategoryName(int aCatIdx) const override;
  int GetMenuItemCount(const QString& aCatName) const override;
  int GetMenuItemCount(int aCatIdx) const override;
  QString GetMenuItemName(const QString& aCatName, int aMenuIdx) const override;
  QString GetMenuShortcutText(const QString& aCatName, int aMenuIdx) const override;
  QVariant ExecMenuItem(const QString& aCatName, int aMenuIdx) override;
  QString GetCatNameForSearchResult() const override { return kSearchCatName; }
  TNuCmd* GetMenuItem(const QString& aCatName, int aMenuIdx) const override;
  void SearchMenuItems(const QString& aStr, TCallBackSearchDone aCallBack) override;
  void SearchMenuItemsNow(const QString& aStr) override;

 private:
  struct TSearchHit {
    int Index;
    QString Highlighted;
  };
  std::vector<std::string> CaptionsCopy() const;
  static std::vector<TSearchHit> Search(const std::vector<std::string>& aCaptions,
                                        const std::string& aSearch,
                                        const std::vector<std::size_t>& aRecent);
  // The recently run commands' places in the command list, most recent first.
  std::vector<std::size_t> RecentIndices() const;
  void BuildCmdList();
  const TNuCmdList* ListOf(const QString& aCatName) const;
  TNuCmd* ShortcutCommandFor(const QKeyEvent& aEvent, QWidget* aFocusWidget) const;
  void SwapInSearchResults(quint64 aGeneration, const std::vector<TSearchHit>& aHits,
                           const TCallBackSearchDone& aCallBack);

  std::unique_ptr<TNuCmdList> FCmdList;
  // The commands that act on the active editor (the table's editor target).
  std::set<const TNuCmd*> FEditorCmds;
  QStringList FCatNames;
  std::map<QString, std::unique_ptr<TNuCmdList>> FCatInfos;
  TNuCmdList FSearchResults{false};
  // The commands last run from the menu, most recent first; the search lists them first.
  static constexpr std::size_t kRecentCmdCount = 5;
  std::vector<const TNuCmd*> FRecentCmds;
  quint64 FSearchGeneration = 0;
};
