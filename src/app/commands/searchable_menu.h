#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class IMenuDataProvider;
class QLineEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The searchable menu's content: a search box across the top, the categories on the left and
// the commands of the current category (or the search results) on the right, with their keys.
// Typing anywhere in it searches; Enter or a click runs a command.
class TfraSearchableMenu final : public QWidget {
  Q_OBJECT
 public:
  // Throws std::invalid_argument without a data provider.
  TfraSearchableMenu(IMenuDataProvider* aMenuDataProvider, QWidget* aParent = nullptr);

  void FocusSearchBox();
  void SelectFirstCategory();
  // The category listed, or the search results' pseudo category.
  QString CurrMenuCatName() const { return FCurrMenuCatName; }

  QLineEdit* SearchBox() const { return FEdtSearch; }
  QTreeWidget* CategoryList() const { return FTreeCat; }
  QTreeWidget* ItemList() const { return FTreeItems; }
  // Runs the selected command (hiding the window first); false when none is selected.
  bool ExecSelectedItem();

 Q_SIGNALS:
  // A command is about to run; the menu window hides itself.
  void beforeExecute();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void BuildLayout();
  void FillCategories();
  void ShowCategory(const QString& aCatName);
  void FillItems(const QString& aCatName);
  void OnSearchTextChanged();
  void OnSearchDone(const QString& aCatName);
  void ExecSelectedItemForTypedText();
  void ExecItem(QTreeWidgetItem* aItem);
  bool SearchResultsShown() const;
  void FocusItemList();
  void FocusCategoryList();
  bool HandleSearchBoxKey(QKeyEvent* aKey);
  bool HandleListKey(QTreeWidget* aList, QKeyEvent* aKey);
  void CheckHotCategory();

  IMenuDataProvider* FMenuDataProvider;
  QString FCurrMenuCatName;
  QLineEdit* FEdtSearch;
  QTreeWidget* FTreeCat;
  QTreeWidget* FTreeItems;
  QTimer* FTimerCheckHotMenuCat;
  QTreeWidgetItem* FHotCategory = nullptr;
  // The text of the newest search asked for, and the one whose results are listed (none while
  // a category is listed).
  QString FRequestedSearch;
  std::optional<QString> FListedSearch;
};
