#pragma once

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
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
  // is used up). Nothing runs while a modal window or a pop-up menu is up, so a key never
  // reaches a command behind a dialog; keys without Ctrl or Alt (Home, Shift+End) that are not
  // function keys run their command only while a code editor has the keyboard focus, so they
  // keep working in text boxes and web pages.
  bool DispatchShortcut(const QKeyEvent& aEvent, QWidget* aFocusWidget);
  // Whether DispatchShortcut would take the key (asked before Qt's own shortcuts run).
  bool WouldDispatchShortcut(const QKeyEvent& aEvent, QWidget* aFocusWidget) const;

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

 private:
  struct TSearchHit {
    int Index;
    QString Highlighted;
  };
  void BuildCmdList();
  const TNuCmdList* ListOf(const QString& aCatName) const;
  TNuCmd* ShortcutCommandFor(const QKeyEvent& aEvent, QWidget* aFocusWidget) const;
  void SwapInSearchResults(quint64 aGeneration, const std::vector<TSearchHit>& aHits,
                           const TCallBackSearchDone& aCallBack);

  std::unique_ptr<TNuCmdList> FCmdList;
  QStringList FCatNames;
  std::map<QString, std::unique_ptr<TNuCmdList>> FCatInfos;
  TNuCmdList FSearchResults{false};
  quint64 FSearchGeneration = 0;
};
