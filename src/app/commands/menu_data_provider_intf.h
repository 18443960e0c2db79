#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class TNuCmd;

// Called on the main thread with the pseudo category of the search results once a search has
// finished.
using TCallBackSearchDone = std::function<void(const QString& aCatName)>;

// What the searchable menu asks of its data: categories, their commands, running one, and the
// search. Indices count from 0; an invalid index or an unknown category reads as empty.
class IMenuDataProvider {
 public:
  virtual ~IMenuDataProvider() = default;
  virtual int GetCategoryCount() const = 0;
  // The category at that index of the sorted category list.
  virtual QString GetCategoryName(int aCatIdx) const = 0;
  // The search results for GetCatNameForSearchResult().
  virtual int GetMenuItemCount(const QString& aCatName) const = 0;
  virtual int GetMenuItemCount(int aCatIdx) const = 0;
  virtual QString GetMenuItemName(const QString& aCatName, int aMenuIdx) const = 0;
  virtual QString GetMenuShortcutText(const QString& aCatName, int aMenuIdx) const = 0;
  virtual QVariant ExecMenuItem(const QString& aCatName, int aMenuIdx) = 0;
  virtual QString GetCatNameForSearchResult() const = 0;
  virtual TNuCmd* GetMenuItem(const QString& aCatName, int aMenuIdx) const = 0;
  // Starts a search in the background; aCallBack runs on the main thread when it is done. A
  // newer search supersedes one still running, whose results are dropped.
  virtual void SearchMenuItems(const QString& aStr, TCallBackSearchDone aCallBack) = 0;
  // The same search done at once, for a key that must act on its answer; a search still running
  // is superseded.
  virtual void SearchMenuItemsNow(const QString& aStr) = 0;
};
