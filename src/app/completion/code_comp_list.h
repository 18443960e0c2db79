#pragma once

#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "completion/code_comp_client.h"
#include "core/completion/code_comp_context.h"
#include "core/completion/code_comp_item.h"

class QLabel;
class QListView;
class TCodeCompListModel;

// The completion list: one small floating window shared by all editors. It never takes the
// keyboard focus; the editor offers it keys first (HandleShortcut, IsEatenKey). While it is up
// it filters itself as the token under the caret grows or shrinks, and on acceptance hands the
// chosen item back to the editor that opened it. Beside the list a short description of the
// selected item is shown when the data has one.
class TfrmCodeCompList final : public QWidget {
  Q_OBJECT
 public:
  // The process's list, created on first use and destroyed when the application object goes.
  static TfrmCodeCompList& Inst();
  // The list when it exists, without creating it.
  static TfrmCodeCompList* Existing();

  void HideListWindow();
  bool IsDisplaying() const { return isVisible(); }
  // Takes over every item of aItems (the list is left empty) and shows those that match the
  // context's match string at aScreenPos (the bottom of the caret line), or stays hidden when
  // the context is not valid or nothing matches.
  void ShowListWindow(const tesselo::TCodeCompContext& aToken, tesselo::TCodeCompItemList& aItems,
                      const QPoint& aScreenPos, ICodeCompClient* aClient);
  // The context at the caret changed: still the same token (same start) refilters, anything
  // else hides the list.
  void HandleNewCodeCompleteContext(const tesselo::TCodeCompContext& aNewToken);
  // A key while the list is displaying; true when the list used it (the editor must not see it).
  bool HandleShortcut(const QKeyEvent& aKey);
  // Navigation keys the editor must swallow while the list is displaying.
  bool IsEatenKey(int aKey) const;

  // The client the list was opened for (null when none or when it went away).
  ICodeCompClient* Client() const { return FClientWidget ? FCodeCompClient : nullptr; }
  const tesselo::TCodeCompContext& Token() const { return FToken; }
  // What the list shows, top to bottom (the item names).
  QStringList VisibleNames() const;
  QString SelectedName() const;
  // The description shown beside the list; empty when the selected item has none.
  QString DescriptionText() const;
  // Accepts the selected item as Enter does.
  void AcceptSelected();

 protected:
  bool event(QEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;

 private:
  TfrmCodeCompList();
  void Filter();
  void SelectRow(int aRow);
  void UpdateDescription();
  void PlaceAt(const QPoint& aScreenPos);
  void AcceptItem(int aRow);
  void OnFocusChanged(QWidget* aOld, QWidget* aNew);

  tesselo::TCodeCompContext FToken;
  tesselo::TCodeCompItemList FCodeCompItems;
  ICodeCompClient* FCodeCompClient = nullptr;
  QPointer<QWidget> FClientWidget;
  QString FKeyQueue;  // the last keys handled, for diagnostics
  QListView* FTreeList;
  TCodeCompListModel* FModel;
  QLabel* FDescription;
  QPoint FCaretLineBottom;
  int FBestRow = 0;  // the row Filter found best for what was typed
};
